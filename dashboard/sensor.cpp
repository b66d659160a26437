/*
 * Holds what is known of one sensor: its state, its latest values in a ring, its history and its
 * run rules. A frame first passes the check for repeats, then goes to the ring, the seconds and
 * the rules; NoteRules turns what the rules report into history events and outgoing messages. Tick
 * works out the rate and the figures from what has gathered, and MarkPushed closes a round for the
 * page, after which NewValues counts afresh.
 */
#include "dashboard/sensor.h"

#include "cli/framejson.h"
#include "dashboard/alarmjson.h"

#include <algorithm>
#include <cmath>

namespace dashboard {

namespace {

// Runs whose frames are still told apart from repeats: a publisher restarted a few times
// in a row sends its queue of the run before first.
constexpr size_t runsKept = 4;
// Seconds over which frames per second are counted.
constexpr double rateWindow = 2.0;

} // namespace

// At least one place is kept, as the ring's positions are taken modulo the capacity.
Sensor::Sensor(QString name_, int trendLength, const RuleOptions& ruleOptions)
    : name(std::move(name_)), capacity(static_cast<size_t>(std::max(trendLength, 1))),
      rules(ruleOptions.baselineParts, ruleOptions.rules), publishAlarms(ruleOptions.publish) {
    ring.reserve(capacity);
}

void Sensor::ApplyStatus(const StatusMessage& status, const QDateTime& arrived) {
    // A repeated status of the same state keeps the earlier time, so since tells when the state
    // began. This and the tests below need the old state, which is why state is assigned only
    // after them.
    if (status.state != state || !since.isValid()) {
        since = status.time.isValid() ? status.time : arrived;
    }
    if (status.state != state) {
        Record({since.toMSecsSinceEpoch(), "status",
                "{\"state\":" + cli::JsonString(StateWord(status.state)) +
                    ",\"reason\":" + cli::JsonString(status.reason) + '}'});
    }
    // By the overview's own clock: the time in the message is the sensor's word.
    if (status.state == SensorState::Offline &&
        (state != SensorState::Offline || !offlineSince.isValid())) {
        offlineSince = arrived;
    }
    state = status.state;
    // Only a sensor whose line answers tells its set: the last will and a lost line
    // leave what was known of the sensor on its tile.
    if (status.state == SensorState::Online || status.state == SensorState::Quiet) {
        if (band != status.band) {
            figuresStale = true;
        }
        band = status.band;
    }
    if (!status.id.isEmpty()) {
        id = status.id;
    }
    if (!status.line.isEmpty()) {
        line = status.line;
    }
    if (lastFrameTime.isEmpty()) {
        lastFrameTime = status.lastFrame; // frames came before the overview started
    }
    reason = status.reason;
    changed = true;
}

bool Sensor::ApplyData(const DataMessage& frame, const QDateTime& arrived) {
    // With seq 5 noted for a run, 5 and 4 are repeats and 6 is taken. Frames without a run skip
    // the check. A fifth run pushes out the one added longest ago.
    if (!frame.run.isEmpty()) {
        auto known = std::find_if(runs.begin(), runs.end(),
                                  [&](const auto& r) { return r.first == frame.run; });
        if (known != runs.end() && frame.seq <= known->second) {
            ++repeats;
            changed = true;
            return false;
        }
        if (known == runs.end()) {
            runs.insert(runs.begin(), {frame.run, frame.seq});
            if (runs.size() > runsKept) {
                runs.pop_back();
            }
        } else {
            known->second = frame.seq;
        }
    }
    // While the ring fills, head stays 0; once full, head is the oldest value, which the new one
    // replaces.
    if (ring.size() < capacity) {
        ring.push_back(frame.gf);
    } else {
        ring[head] = frame.gf;
        head = (head + 1) % capacity;
    }
    const qint64 arrivedMs = arrived.toMSecsSinceEpoch();
    const std::optional<qint64> sent = FrameTimeMs(frame.time);
    // The sender's time counts unless it is missing, unreadable or more than aheadLimitMs ahead of
    // the arrival; a late time is kept, so queued frames land in their own seconds.
    const qint64 partMs = sent && *sent <= arrivedMs + aheadLimitMs ? *sent : arrivedMs;
    seconds.Add(partMs, frame.gf, band && !InBand(frame.gf, *band));
    rules.AddPart({frame.gf, frame.run, frame.seq, partMs});
    NoteRules(arrivedMs);
    ++taken;
    ++frames;
    lastFrameTime = frame.time.isEmpty() ? arrived.toUTC().toString(Qt::ISODateWithMs) : frame.time;
    changed = true;
    figuresStale = true;
    return true;
}

void Sensor::TakeLimits(const spc::PublishedLimits& published, const QDateTime& arrived) {
    rules.TakeMessage(published, arrived.toMSecsSinceEpoch());
    NoteRules(arrived.toMSecsSinceEpoch());
}

void Sensor::ClearLimits(const QDateTime& arrived) {
    rules.ClearMessage(arrived.toMSecsSinceEpoch());
    NoteRules(arrived.toMSecsSinceEpoch());
}

void Sensor::RestoreLimits(const spc::PublishedLimits& earlier, const QDateTime& arrived) {
    rules.Restore(earlier);
    NoteRules(arrived.toMSecsSinceEpoch());
}

// Has to follow every call that changes the rules, or their alarms stay waiting in the watch.
void Sensor::NoteRules(qint64 nowMs) {
    for (const AlarmChange& c : rules.TakeChanges()) {
        const QByteArray json = AlarmJson(name, c.alarm);
        Record({c.started ? c.alarm.ms : c.alarm.clearedMs, c.started ? "alarm" : "cleared", json});
        // A cleared alarm sends no message of its own; it reaches the broker through the alarm
        // state below.
        if (c.started && publishAlarms) {
            outgoing.push_back({alarmTopicLevel, json, false});
        }
    }
    // The flag is taken first, so it is reset even when nothing is published.
    if (rules.TakeStateChanged() && publishAlarms) {
        // Only the newest state matters: one still waiting here gives way to it.
        const QByteArray alarmState = AlarmStateJson(name, rules, nowMs);
        // Only the state is queued with retain set, so the flag finds it. The new one goes to the
        // end, behind the alarms it reflects.
        const auto old = std::find_if(outgoing.begin(), outgoing.end(),
                                      [](const OutgoingMessage& m) { return m.retain; });
        if (old != outgoing.end()) {
            outgoing.erase(old);
        }
        outgoing.push_back({alarmStateTopicLevel, alarmState, true});
    }
    if (rules.TakeShownChanged()) {
        rulesChanged = true;
        changed = true;
    }
}

std::vector<OutgoingMessage> Sensor::TakeOutgoing() {
    return std::exchange(outgoing, {});
}

void Sensor::Record(HistoryEvent event) {
    // When full, the oldest event gives way and is counted.
    if (events.size() >= eventLimit) {
        events.erase(events.begin());
        ++eventsDropped;
    }
    events.push_back(std::move(event));
}

std::vector<HistoryEvent> Sensor::TakeEvents() {
    return std::exchange(events, {});
}

void Sensor::HeardLive(const QDateTime& arrived, bool sign) {
    lastLive = arrived;
    seenOnline = seenOnline || sign;
}

void Sensor::CountBad(const QString& why) {
    ++bad;
    lastBad = why.left(textLimit);
    changed = true;
}

void Sensor::Tick(double now) {
    rateSamples.emplace_back(now, frames);
    // The second sample decides, so the front one stays until another is at least rateWindow old.
    // Called at 0, 1, 2 and 3 s, the last call drops 0 and counts from 1; 10 frames then and 16
    // now give 3 per second.
    while (rateSamples.size() > 2 && now - rateSamples[1].first >= rateWindow) {
        rateSamples.pop_front();
    }
    const auto& [then, framesThen] = rateSamples.front();
    const double span = now - then;
    const double rate = span > 0.0 ? static_cast<double>(frames - framesThen) / span : 0.0;
    // Compared with the rate last shown, so small steps add up until they count.
    if (std::abs(rate - fps) >= 0.05) {
        fps = rate;
        changed = true;
    }
    // However many frames came since the last tick, the figures are computed once.
    if (figuresStale) {
        const std::vector<double> values = Values();
        figures = ComputeFigures(values, band);
        figuresStale = false;
    }
}

std::optional<double> Sensor::LastGf() const {
    if (ring.empty()) {
        return std::nullopt;
    }
    // Adding the capacity before taking 1 off keeps the unsigned index from wrapping when head is
    // 0.
    return ring.size() < capacity ? ring.back() : ring[(head + capacity - 1) % capacity];
}

std::vector<double> Sensor::Values() const {
    std::vector<double> values;
    values.reserve(ring.size());
    // Oldest first: from head to the end, then the part before head, which is empty until the ring
    // has wrapped.
    values.insert(values.end(), ring.begin() + static_cast<std::ptrdiff_t>(head), ring.end());
    values.insert(values.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(head));
    return values;
}

std::vector<double> Sensor::NewValues() const {
    // With 120 taken and 100 pushed, the last 20 are new; if more came than the ring holds, all it
    // has is returned.
    const auto fresh = static_cast<size_t>(
        std::min<long long>(taken - pushed, static_cast<long long>(ring.size())));
    std::vector<double> values = Values();
    values.erase(values.begin(), values.end() - static_cast<std::ptrdiff_t>(fresh));
    return values;
}

// Call it after NewValues has been read, since it makes every value count as sent.
void Sensor::MarkPushed() {
    pushed = taken;
    changed = false;
    rulesChanged = false;
}

} // namespace dashboard
