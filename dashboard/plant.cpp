/*
 * Sorts broker messages by topic into one Sensor for each name, at most `limit` of them, and hands
 * out what the page, the history and the broker need from them. Handle is the way in: it cuts the
 * topic, finds or makes the sensor through SensorFor and applies the payload; Collect then moves
 * the sensor's alarms into the plant's own queue. Limits for a name without a sensor wait in
 * limitsAside until SensorFor makes one. plantChanged notes changes beside the sensors, and
 * TakeChanged reads and clears it, so it serves a single reader.
 */
#include "dashboard/plant.h"

#include "dashboard/alarmjson.h"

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

// Sensors with an alarm going before the others, the gravest first.
int AlarmRank(const Sensor& s) {
    // WorstActive gives 0 when no alarm is going; ruleCount then sorts the sensor behind those
    // with an alarm, as the listed rules have the places 0 to ruleCount - 1.
    const int worst = s.Rules().WorstActive();
    return worst == 0 ? spc::ruleCount : RuleSeverity(worst);
}

spc::PublishedLimits Published(const LimitsInForce& l) {
    spc::PublishedLimits p;
    p.limits = l.limits;
    p.rules = l.rules;
    // A setMs of 0 means that the time is not known, so the time stays invalid rather than
    // becoming 1970; RuleWatch turns an invalid time back into 0.
    if (l.setMs != 0) {
        p.time = QDateTime::fromMSecsSinceEpoch(l.setMs, Qt::UTC);
    }
    return p;
}

} // namespace

Plant::Plant(QString topicPrefix, int trendLength_, size_t limit_, RuleOptions ruleOptions_)
    : prefix(topicPrefix.toUtf8() + '/'), trendLength(trendLength_), limit(limit_),
      ruleOptions(ruleOptions_) {}

QByteArray Plant::StatusFilter() const {
    return prefix + "+/status";
}

QByteArray Plant::DataFilter() const {
    return prefix + "+/data";
}

QByteArray Plant::LimitsFilter() const {
    return prefix + "+/" + spc::limitsTopicLevel;
}

QByteArray Plant::AlarmStateFilter() const {
    return prefix + "+/" + alarmStateTopicLevel;
}

// Null means that the name is new, all places are taken and no sensor gives way. Otherwise the
// sensor belongs to the map and lasts until MakeRoom drops it, so the pointer is not to be kept
// beyond the handling of one message.
Sensor* Plant::SensorFor(const QString& name, const QDateTime& arrived) {
    if (auto it = sensors.find(name); it != sensors.end()) {
        return it->second.get();
    }
    if (sensors.size() >= limit && !MakeRoom(arrived)) {
        return nullptr;
    }
    plantChanged = true;
    Sensor* sensor =
        sensors.emplace(name, std::make_unique<Sensor>(name, trendLength, ruleOptions))
            .first->second.get();
    firstHeard[sensor] = arrived;
    if (const auto aside = limitsAside.find(name); aside != limitsAside.end()) {
        // A limits message wins over an earlier run's limits. The entry is then erased with both,
        // since the sensor holds its limits itself from now on.
        if (aside->second.message) {
            sensor->TakeLimits(*aside->second.message, arrived);
        } else if (aside->second.earlier) {
            sensor->RestoreLimits(*aside->second.earlier, arrived);
        }
        limitsAside.erase(aside);
        Collect(*sensor);
    }
    return sensor;
}

Plant::LimitsAside* Plant::AsideFor(const QString& name) {
    const auto it = limitsAside.find(name);
    if (it != limitsAside.end()) {
        return &it->second;
    }
    if (limitsAside.size() >= limit) {
        return nullptr;
    }
    return &limitsAside[name];
}

void Plant::Collect(Sensor& sensor) {
    if (!sensor.HasOutgoing()) {
        return;
    }
    const QByteArray base = prefix + sensor.Name().toUtf8() + '/';
    // The sensor's queue is emptied even when publishing is off; its messages are then dropped
    // here and do not pile up.
    for (OutgoingMessage& m : sensor.TakeOutgoing()) {
        if (ruleOptions.publish) {
            m.topic = base + m.topic;
            outgoing.push_back(std::move(m));
        }
    }
}

// Keys compare by class first, then by time: {0, 11:30} goes before {1, 08:00}, so a sensor never
// seen online gives way before one gone since the morning. Within a class the earliest time goes,
// and the strict comparison leaves equal keys to the first name.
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
    // Its limits stay for when it comes again: the broker sends a retained message once.
    if (const std::optional<LimitsInForce>& l = chosen->second->Rules().InForce()) {
        // The source picks the slot, so that SensorFor later gives the limits back the way they
        // came. When AsideFor has no room, they are lost with the sensor.
        if (LimitsAside* aside = AsideFor(chosen->first)) {
            (l->source == LimitsSource::Message ? aside->message : aside->earlier) = Published(*l);
        }
    }
    // Erased first, while the sensor's address can still be read from the map; a key left behind
    // could match a new sensor at the same address.
    firstHeard.erase(chosen->second.get());
    sensors.erase(chosen);
    ++setAside;
    plantChanged = true;
    return true;
}

void Plant::Handle(const QByteArray& topic, const QByteArray& payload, const QDateTime& arrived,
                   bool retained) {
    // PREFIX/NAME/KIND, NAME one level the broker matched for "+".
    const qsizetype slash = topic.startsWith(prefix) ? topic.indexOf('/', prefix.size()) : -1;
    // The first test catches a foreign prefix or a missing second slash (-1) as well as an empty
    // name. With the prefix "plant/" of 6 bytes, "plant/line3/data" has its slash at 11, so the
    // name is the 5 bytes from 6 and the kind is "data".
    if (slash <= prefix.size() || slash - prefix.size() > textLimit) {
        Ignore();
        return;
    }
    const QString name = QString::fromUtf8(topic.mid(prefix.size(), slash - prefix.size()));
    const QByteArray kind = topic.mid(slash + 1);
    if (kind == alarmStateTopicLevel) {
        // Only what the broker kept from before is an earlier run's; the states this
        // overview publishes come back to it live.
        if (retained) {
            HandleAlarmState(name, payload, arrived);
        }
        return;
    }
    if (kind == spc::limitsTopicLevel) {
        HandleLimits(name, payload, arrived);
        return;
    }
    const bool status = kind == "status";
    if (!status && kind != "data") {
        Ignore();
        return;
    }
    // The sensor is made before the payload is read, so a first message that is refused leaves a
    // sensor too, with the refusal counted on it.
    Sensor* sensor = SensorFor(name, arrived);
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
        // ApplyData stands first because it must run for retained data too; behind !retained it
        // would be skipped.
        if (sensor->ApplyData(*m, arrived) && !retained) {
            sensor->HeardLive(arrived, true);
        }
        Collect(*sensor);
    } else {
        sensor->CountBad(QStringLiteral("data: %1").arg(why));
    }
}

// A limits message makes no sensor of its own: it is kept aside for the name until the
// sensor's status or data come.
void Plant::HandleLimits(const QString& name, const QByteArray& payload, const QDateTime& arrived) {
    const spc::LimitsReading r = spc::ReadLimitsMessage(payload);
    const auto found = sensors.find(name);
    Sensor* sensor = found == sensors.end() ? nullptr : found->second.get();
    if (r.kind == spc::LimitsReading::Kind::Refused) {
        if (sensor != nullptr) {
            sensor->CountBad(QStringLiteral("limits: %1").arg(r.reason));
        } else {
            Ignore();
        }
        return;
    }
    const bool cleared = r.kind == spc::LimitsReading::Kind::Cleared;
    if (sensor != nullptr) {
        if (cleared) {
            sensor->ClearLimits(arrived);
        } else {
            sensor->TakeLimits(r.published, arrived);
        }
        Collect(*sensor);
    } else if (cleared) {
        if (const auto aside = limitsAside.find(name); aside != limitsAside.end()) {
            // An earlier run's limits stay in the entry and are used if the sensor comes without a
            // new message.
            aside->second.message.reset();
        }
    } else if (LimitsAside* aside = AsideFor(name)) {
        aside->message = r.published;
    } else {
        Ignore();
    }
}

void Plant::HandleAlarmState(const QString& name, const QByteArray& payload,
                             const QDateTime& arrived) {
    const std::optional<spc::PublishedLimits> earlier = FirstPartsLimitsOf(payload);
    if (!earlier) {
        return;
    }
    if (const auto found = sensors.find(name); found != sensors.end()) {
        found->second->RestoreLimits(*earlier, arrived);
        Collect(*found->second);
    } else if (LimitsAside* aside = AsideFor(name)) {
        aside->earlier = earlier;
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
        // TakeSeconds hands out what FinishSeconds has closed, so the order matters. With nowMs at
        // 10000 and lateMs at 2000 the bound is 8000.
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
        // The tuples compare from left to right. As false sorts before true, a missing Cpk comes
        // after a present one, and the 0.0 put in for it only meets another such 0.0: with equal
        // state and alarm, 0.8 goes before 1.5 and both before none.
        return std::tuple(StateRank(a->State()), AlarmRank(*a), !ca.has_value(),
                          ca.value_or(0.0)) <
               std::tuple(StateRank(b->State()), AlarmRank(*b), !cb.has_value(),
                          cb.value_or(0.0));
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

// Nothing is marked when the counts are the same, so a caller may report them again and again
// without causing an update. The three setters below work alike.
void Plant::SetLeftOut(long long tooLarge_, long long dropped_) {
    if (tooLarge_ != tooLarge || dropped_ != dropped) {
        tooLarge = tooLarge_;
        dropped = dropped_;
        plantChanged = true;
    }
}

void Plant::SetAlarmOutbox(long long waiting, long long dropped_, const QString& problem) {
    if (waiting != alarmsWaiting || dropped_ != alarmsDropped || problem != alarmsProblem) {
        alarmsWaiting = waiting;
        alarmsDropped = dropped_;
        alarmsProblem = problem;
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
