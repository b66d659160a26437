#pragma once

// Every sensor that publishes under one topic prefix, as the plant overview keeps them:
// messages of PREFIX/NAME/status, PREFIX/NAME/data and PREFIX/NAME/limits in, sensors
// worst first out, and the alarms of the run rules for the broker. Pure: no broker, no
// network; the caller hands in each message with the time it came.

#include "dashboard/sensor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dashboard {

class Plant {
public:
    Plant(QString topicPrefix, int trendLength, size_t limit = sensorLimit,
          RuleOptions ruleOptions = {});

    // The topic filters to subscribe to: PREFIX/+/status, PREFIX/+/data, the limits
    // messages PREFIX/+/limits, and the retained alarm states PREFIX/+/alarm/state (which
    // hold the limits an earlier run took from the sensors' first parts).
    QByteArray StatusFilter() const;
    QByteArray DataFilter() const;
    QByteArray LimitsFilter() const;
    QByteArray AlarmStateFilter() const;

    // One message from the broker (retained: one it kept from before, not sent just now).
    // A message that is not a sensor's status or data, or that is refused, is counted on
    // its sensor (or, without one, on the plant).
    void Handle(const QByteArray& topic, const QByteArray& payload, const QDateTime& arrived,
                bool retained = false);

    // What the rules have for the broker since the last take, in order: the alarms on
    // PREFIX/NAME/alarm and the alarm states, retained, on PREFIX/NAME/alarm/state.
    std::vector<OutgoingMessage> TakeOutgoing() { return std::exchange(outgoing, {}); }
    bool HasOutgoing() const { return !outgoing.empty(); }

    // Once per update (steady clock, seconds): frames per second and figures.
    void Tick(double now);

    // For the history: every sensor's seconds that ended lateMs before nowMs (frames up
    // to that late still join their second) and the events since the last take.
    HistoryBatch TakeHistory(qint64 nowMs, qint64 lateMs = 2000);

    // The sensors, worst first: offline, then line-lost, then those with an alarm going
    // (the gravest rule first, RuleSeverity), then the lowest Cpk; sensors without a Cpk
    // after those with one; by name where all that is equal.
    std::vector<const Sensor*> WorstFirst() const;
    std::vector<Sensor*> ChangedSensors();
    const Sensor* Find(const QString& name) const;

    int TrendLength() const { return trendLength; }
    // Messages on none of the sensors' topics or for a sensor beyond the limit.
    long long Ignored() const { return ignored; }
    // Sensors set aside to make room for new ones.
    long long SetAside() const { return setAside; }
    // Messages the broker connection left out: larger than it takes, or beyond what may
    // wait for the overview.
    void SetLeftOut(long long tooLarge, long long dropped);
    long long TooLarge() const { return tooLarge; }
    long long Dropped() const { return dropped; }
    // How the alarms for the broker stand: waiting, dropped beyond the bound, and why
    // the last could not be handed over.
    void SetAlarmOutbox(long long waiting, long long dropped, const QString& problem);
    long long AlarmsWaiting() const { return alarmsWaiting; }
    long long AlarmsDropped() const { return alarmsDropped; }
    const QString& AlarmsProblem() const { return alarmsProblem; }
    const RuleOptions& Rules() const { return ruleOptions; }

    // How the broker connection stands, for the page.
    void SetBroker(bool connected, const QString& text);
    bool BrokerConnected() const { return brokerConnected; }
    const QString& BrokerText() const { return brokerText; }
    // Whether a history is kept, for how many days, and how it stands, for the page.
    void SetHistory(bool kept, int keepDays, const QString& text);
    bool HistoryKept() const { return historyKept; }
    int HistoryDays() const { return historyDays; }
    const QString& HistoryText() const { return historyText; }
    // Something the page shows beside the sensors changed since the last TakeChanged.
    bool TakeChanged();

    // Sensors kept at most, so that a client on the broker cannot make the overview grow
    // without end. When all are taken, a sensor that has not been online in this run by
    // a live message (only a status the broker kept, or none), or that has been offline
    // or silent for longer than giveWaySeconds, gives way to a new one: the one never
    // online first, else the one gone the longest. Where none does, messages of further
    // names are ignored and counted.
    static constexpr size_t sensorLimit = 1000;
    static constexpr qint64 giveWaySeconds = 3600;

private:
    // Limits known for a name without a sensor (yet, or any more): a limits message
    // comes once when it is retained, so it is kept for the sensor that comes.
    struct LimitsAside {
        std::optional<spc::PublishedLimits> message;
        std::optional<spc::PublishedLimits> earlier; // an earlier run's first parts
    };

    Sensor* SensorFor(const QString& name, const QDateTime& arrived);
    bool MakeRoom(const QDateTime& arrived);
    void Ignore();
    void HandleLimits(const QString& name, const QByteArray& payload, const QDateTime& arrived);
    void HandleAlarmState(const QString& name, const QByteArray& payload,
                          const QDateTime& arrived);
    // Room for limits of a name without a sensor; null when all of it is taken.
    LimitsAside* AsideFor(const QString& name);
    // What the sensor has for the broker, under its topics.
    void Collect(Sensor& sensor);

    QByteArray prefix; // with its trailing '/'
    int trendLength;
    size_t limit;
    RuleOptions ruleOptions;
    std::map<QString, std::unique_ptr<Sensor>> sensors;
    std::map<QString, LimitsAside> limitsAside; // at most `limit` names
    std::vector<OutgoingMessage> outgoing;
    std::map<const Sensor*, QDateTime> firstHeard;
    long long ignored = 0;
    long long setAside = 0;
    long long tooLarge = 0;
    long long dropped = 0;
    bool brokerConnected = false;
    QString brokerText;
    long long alarmsWaiting = 0;
    long long alarmsDropped = 0;
    QString alarmsProblem;
    bool historyKept = false;
    int historyDays = 0;
    QString historyText;
    bool plantChanged = true;
};

} // namespace dashboard
