#pragma once

// Every sensor that publishes under one topic prefix, as the plant overview keeps them:
// messages of PREFIX/NAME/status and PREFIX/NAME/data in, sensors worst first out. Pure:
// no broker, no network; the caller hands in each message with the time it came.

#include "dashboard/sensor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace dashboard {

class Plant {
public:
    Plant(QString topicPrefix, int trendLength);

    // The topic filters to subscribe to: PREFIX/+/status and PREFIX/+/data.
    QByteArray StatusFilter() const;
    QByteArray DataFilter() const;

    // One message from the broker. A message that is not a sensor's status or data, or
    // that is refused, is counted on its sensor (or, without one, on the plant).
    void Handle(const QByteArray& topic, const QByteArray& payload, const QDateTime& arrived);

    // Once per update (steady clock, seconds): frames per second and figures.
    void Tick(double now);

    // For the history: every sensor's seconds that ended lateMs before nowMs (frames up
    // to that late still join their second) and the events since the last take.
    HistoryBatch TakeHistory(qint64 nowMs, qint64 lateMs = 2000);

    // The sensors, worst first: offline, then line-lost, then the lowest Cpk; sensors
    // without a Cpk after those with one; by name where all that is equal.
    std::vector<const Sensor*> WorstFirst() const;
    std::vector<Sensor*> ChangedSensors();
    const Sensor* Find(const QString& name) const;

    int TrendLength() const { return trendLength; }
    // Messages on none of the sensors' topics or for a sensor beyond the limit.
    long long Ignored() const { return ignored; }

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

    // Sensors kept at most; messages of further names are ignored and counted, so that a
    // client on the broker cannot make the overview grow without end.
    static constexpr size_t sensorLimit = 1000;

private:
    Sensor* SensorFor(const QString& name);
    void Ignore();

    QByteArray prefix; // with its trailing '/'
    int trendLength;
    std::map<QString, std::unique_ptr<Sensor>> sensors;
    long long ignored = 0;
    bool brokerConnected = false;
    QString brokerText;
    bool historyKept = false;
    int historyDays = 0;
    QString historyText;
    bool plantChanged = true;
};

} // namespace dashboard
