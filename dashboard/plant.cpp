#include "dashboard/plant.h"

#include <algorithm>
#include <tuple>

namespace dashboard {

namespace {

int StateRank(SensorState state) {
    switch (state) {
    case SensorState::Offline:
        return 0;
    case SensorState::LineLost:
        return 1;
    default:
        return 2;
    }
}

} // namespace

Plant::Plant(QString topicPrefix, int trendLength_, size_t limit_)
    : prefix(topicPrefix.toUtf8() + '/'), trendLength(trendLength_), limit(limit_) {}

QByteArray Plant::StatusFilter() const {
    return prefix + "+/status";
}

QByteArray Plant::DataFilter() const {
    return prefix + "+/data";
}

Sensor* Plant::SensorFor(const QString& name, const QDateTime& arrived) {
    if (auto it = sensors.find(name); it != sensors.end()) {
        return it->second.get();
    }
    if (sensors.size() >= limit && !MakeRoom(arrived)) {
        return nullptr;
    }
    plantChanged = true;
    Sensor* sensor =
        sensors.emplace(name, std::make_unique<Sensor>(name, trendLength)).first->second.get();
    firstHeard[sensor] = arrived;
    return sensor;
}

bool Plant::MakeRoom(const QDateTime& arrived) {
    const QDateTime longAgo = arrived.addSecs(-giveWaySeconds);
    auto chosen = sensors.end();
    std::pair<int, QDateTime> chosenKey;
    for (auto it = sensors.begin(); it != sensors.end(); ++it) {
        const Sensor& s = *it->second;
        std::pair<int, QDateTime> key;
        if (!s.SeenOnline()) {
            key = {0, firstHeard[&s]};
        } else if (s.State() == SensorState::Offline && s.OfflineSince() < longAgo) {
            key = {1, s.OfflineSince()};
        } else if (s.LastLive() < longAgo) {
            key = {1, s.LastLive()};
        } else {
            continue;
        }
        if (chosen == sensors.end() || key < chosenKey) {
            chosen = it;
            chosenKey = key;
        }
    }
    if (chosen == sensors.end()) {
        return false;
    }
    firstHeard.erase(chosen->second.get());
    sensors.erase(chosen);
    ++setAside;
    plantChanged = true;
    return true;
}

void Plant::Handle(const QByteArray& topic, const QByteArray& payload, const QDateTime& arrived,
                   bool retained) {
    // PREFIX/NAME/status or PREFIX/NAME/data, NAME one level the broker matched for "+".
    const qsizetype slash = topic.lastIndexOf('/');
    if (!topic.startsWith(prefix) || slash < prefix.size()) {
        Ignore();
        return;
    }
    const QByteArray level = topic.mid(prefix.size(), slash - prefix.size());
    const QByteArray kind = topic.mid(slash + 1);
    const bool status = kind == "status";
    if ((!status && kind != "data") || level.isEmpty() || level.contains('/') ||
        level.size() > textLimit) {
        Ignore();
        return;
    }
    Sensor* sensor = SensorFor(QString::fromUtf8(level), arrived);
    if (sensor == nullptr) {
        Ignore();
        return;
    }
    QString why;
    if (status) {
        if (const std::optional<StatusMessage> m = ParseStatus(payload, &why)) {
            sensor->ApplyStatus(*m, arrived);
            if (!retained) {
                sensor->HeardLive(arrived, m->state == SensorState::Online ||
                                               m->state == SensorState::Quiet);
            }
        } else {
            sensor->CountBad(QStringLiteral("status: %1").arg(why));
        }
    } else if (const std::optional<DataMessage> m = ParseData(payload, &why)) {
        if (sensor->ApplyData(*m, arrived) && !retained) {
            sensor->HeardLive(arrived, true);
        }
    } else {
        sensor->CountBad(QStringLiteral("data: %1").arg(why));
    }
}

void Plant::Ignore() {
    ++ignored;
    plantChanged = true;
}

void Plant::Tick(double now) {
    for (auto& [name, sensor] : sensors) {
        sensor->Tick(now);
    }
}

HistoryBatch Plant::TakeHistory(qint64 nowMs, qint64 lateMs) {
    HistoryBatch batch;
    for (auto& [name, sensor] : sensors) {
        sensor->FinishSeconds(nowMs - lateMs);
        for (const SecondAggregate& a : sensor->TakeSeconds()) {
            batch.seconds.push_back({name, a});
        }
        for (HistoryEvent& e : sensor->TakeEvents()) {
            batch.events.push_back({name, std::move(e)});
        }
    }
    return batch;
}

std::vector<const Sensor*> Plant::WorstFirst() const {
    std::vector<const Sensor*> order;
    order.reserve(sensors.size());
    for (const auto& [name, sensor] : sensors) {
        order.push_back(sensor.get());
    }
    // The map hands them out by name, and the sort keeps that order among equals.
    std::stable_sort(order.begin(), order.end(), [](const Sensor* a, const Sensor* b) {
        const std::optional<double>& ca = a->CurrentFigures().cpk;
        const std::optional<double>& cb = b->CurrentFigures().cpk;
        return std::tuple(StateRank(a->State()), !ca.has_value(), ca.value_or(0.0)) <
               std::tuple(StateRank(b->State()), !cb.has_value(), cb.value_or(0.0));
    });
    return order;
}

std::vector<Sensor*> Plant::ChangedSensors() {
    std::vector<Sensor*> changed;
    for (auto& [name, sensor] : sensors) {
        if (sensor->Changed()) {
            changed.push_back(sensor.get());
        }
    }
    return changed;
}

const Sensor* Plant::Find(const QString& name) const {
    const auto it = sensors.find(name);
    return it == sensors.end() ? nullptr : it->second.get();
}

void Plant::SetLeftOut(long long tooLarge_, long long dropped_) {
    if (tooLarge_ != tooLarge || dropped_ != dropped) {
        tooLarge = tooLarge_;
        dropped = dropped_;
        plantChanged = true;
    }
}

void Plant::SetBroker(bool connected, const QString& text) {
    if (connected != brokerConnected || text != brokerText) {
        brokerConnected = connected;
        brokerText = text;
        plantChanged = true;
    }
}

void Plant::SetHistory(bool kept, int keepDays, const QString& text) {
    if (kept != historyKept || keepDays != historyDays || text != historyText) {
        historyKept = kept;
        historyDays = keepDays;
        historyText = text;
        plantChanged = true;
    }
}

bool Plant::TakeChanged() {
    return std::exchange(plantChanged, false);
}

} // namespace dashboard
