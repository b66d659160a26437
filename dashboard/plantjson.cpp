/*
 * Writes the plant and its sensors as JSON text by appending to one byte array. Both FullJson and
 * UpdateJson start with Head, which leaves the "sensors" array open, add one object for each
 * sensor and close with "]}". FullJson changes nothing; UpdateJson clears the plant's change flag
 * and marks the sensors it wrote, so its text has to reach all pages that follow. A caller that
 * sends both makes the update first, since values not yet marked would otherwise come in the full
 * text and again in the next update.
 */
#include "dashboard/plantjson.h"

#include "cli/framejson.h"
#include "dashboard/alarmjson.h"

#include <cmath>
#include <vector>

namespace dashboard {

namespace {

// JSON has no NaN or infinity, so these become null.
QByteArray Number(double v) {
    return std::isfinite(v) ? QByteArray::number(v, 'g', 10) : QByteArray("null");
}

QByteArray Number(const std::optional<double>& v) {
    return v ? Number(*v) : QByteArray("null");
}

QByteArray Text(const QString& text) {
    return cli::JsonString(text);
}

QByteArray Time(const QDateTime& time) {
    return time.isValid() ? Text(time.toUTC().toString(Qt::ISODateWithMs)) : QByteArray("null");
}

// Writes no comma before itself: the caller has to end the field before it with one, whether or
// not the rules are written.
void Values(QByteArray& json, const std::vector<double>& values) {
    json += "\"values\":[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            json += ',';
        }
        json += Number(values[i]);
    }
    json += ']';
}

void SensorJson(QByteArray& json, const Sensor& s, const std::vector<double>& values,
                bool withRules) {
    const Figures& f = s.CurrentFigures();
    const std::optional<double> gf = s.LastGf();
    json += "{\"name\":" + Text(s.Name());
    json += ",\"state\":" + Text(StateWord(s.State()));
    json += ",\"since\":" + Time(s.Since());
    json += ",\"id\":" + Text(s.Identification());
    json += ",\"line\":" + Text(s.Line());
    json += ",\"reason\":" + Text(s.Reason());
    if (const std::optional<cli::GlossBand>& band = s.GlossBand()) {
        json += ",\"band\":{\"gf\":" + Number(band->gf) + ",\"tol\":" + Number(band->tol) + '}';
    } else {
        json += ",\"band\":null";
    }
    json += ",\"gf\":" + Number(gf);
    json += ",\"inBand\":";
    // Three outcomes: null when the gloss value or the band is missing, and InBand is asked only
    // when both are there.
    json += gf && s.GlossBand() ? (InBand(*gf, *s.GlossBand()) ? "true" : "false") : "null";
    json += ",\"lastFrame\":" + Text(s.LastFrameTime());
    json += ",\"fps\":" + QByteArray::number(s.FramesPerSecond(), 'f', 1);
    json += ",\"frames\":" + QByteArray::number(s.Frames());
    json += ",\"repeats\":" + QByteArray::number(s.Repeats());
    json += ",\"bad\":" + QByteArray::number(s.BadMessages());
    json += ",\"badReason\":" + Text(s.LastBadReason());
    json += ",\"count\":" + QByteArray::number(f.count);
    json += ",\"mean\":" + Number(f.mean);
    json += ",\"sd\":" + Number(f.stdDev);
    json += ",\"badPercent\":" + Number(f.badPercent);
    json += ",\"cp\":" + Number(f.cp);
    json += ",\"cpk\":" + Number(f.cpk);
    // Goes in without Text because NoCapabilityText returns only fixed words that need no
    // escaping.
    json += ",\"noCapability\":\"" + NoCapabilityText(f.noCapability) + "\",";
    if (withRules) {
        json += "\"rules\":{" + WatchFields(s.Name(), s.Rules(), false) + "},";
    }
    Values(json, values);
    json += '}';
}

QByteArray Head(const Plant& plant, const char* type, const QDateTime& now) {
    QByteArray json = "{\"type\":\"";
    // The type goes in unescaped, so it must be a plain word.
    json += type;
    json += "\",\"time\":" + Time(now);
    json += ",\"trend\":" + QByteArray::number(plant.TrendLength());
    json += ",\"ignored\":" + QByteArray::number(plant.Ignored());
    json += ",\"setAside\":" + QByteArray::number(plant.SetAside());
    json += ",\"tooLarge\":" + QByteArray::number(plant.TooLarge());
    json += ",\"dropped\":" + QByteArray::number(plant.Dropped());
    json += ",\"broker\":{\"connected\":";
    json += plant.BrokerConnected() ? "true" : "false";
    json += ",\"text\":" + Text(plant.BrokerText()) + '}';
    json += ",\"history\":{\"kept\":";
    json += plant.HistoryKept() ? "true" : "false";
    json += ",\"days\":" + QByteArray::number(plant.HistoryDays());
    json += ",\"text\":" + Text(plant.HistoryText()) + '}';
    json += ",\"alarmTopic\":{\"publish\":";
    json += plant.Rules().publish ? "true" : "false";
    json += ",\"baselineParts\":" + QByteArray::number(plant.Rules().baselineParts);
    json += ",\"waiting\":" + QByteArray::number(plant.AlarmsWaiting());
    json += ",\"dropped\":" + QByteArray::number(plant.AlarmsDropped());
    json += ",\"problem\":" + Text(plant.AlarmsProblem()) + "},\"order\":[";
    bool first = true;
    // Updates carry the full order too, as a sensor's place can move when only another one
    // changed.
    for (const Sensor* s : plant.WorstFirst()) {
        json += (first ? "" : ",") + Text(s->Name());
        first = false;
    }
    return json + "],\"sensors\":[";
}

} // namespace

QByteArray NoCapabilityText(NoCapability why) {
    switch (why) {
    case NoCapability::NoBand:
        return "no band";
    case NoCapability::TooFewValues:
        return "fewer than two values";
    case NoCapability::NoSpread:
        return "no spread";
    case NoCapability::None:
        break;
    }
    // None ends here with an empty text, as does a value outside the enumeration.
    return {};
}

QByteArray FullJson(const Plant& plant, const QDateTime& now) {
    QByteArray json = Head(plant, "full", now);
    bool first = true;
    for (const Sensor* s : plant.WorstFirst()) {
        json += first ? "" : ",";
        SensorJson(json, *s, s->Values(), true);
        first = false;
    }
    return json + "]}";
}

QByteArray UpdateJson(Plant& plant, const QDateTime& now) {
    const std::vector<Sensor*> changed = plant.ChangedSensors();
    // TakeChanged stands first so that it clears the flag even when sensors changed; the other way
    // round the flag would stay set and the next call could send a text without sensors.
    if (!plant.TakeChanged() && changed.empty()) {
        return {};
    }
    QByteArray json = Head(plant, "update", now);
    // Only a size hint that spares repeated growing; a longer text still fits.
    json.reserve(json.size() + static_cast<qsizetype>(changed.size()) * 600);
    bool first = true;
    for (Sensor* s : changed) {
        json += first ? "" : ",";
        // The new values and the rules' change are read before MarkPushed, which ends what counts
        // as new for this sensor.
        SensorJson(json, *s, s->NewValues(), s->RulesChanged());
        s->MarkPushed();
        first = false;
    }
    return json + "]}";
}

} // namespace dashboard
