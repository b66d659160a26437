#pragma once

// One publishing sensor as the plant overview keeps it: its last status, its last n
// gloss values, how fast frames come and what was wrong with the messages that were not
// taken. Pure: messages and clock readings in, state out.

#include "dashboard/alarmoutbox.h"
#include "dashboard/figures.h"
#include "dashboard/historybatch.h"
#include "dashboard/messages.h"
#include "dashboard/rulewatch.h"
#include "dashboard/secondaggregate.h"

#include <QDateTime>
#include <QString>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace dashboard {

// How the overview judges each sensor's parts by the run rules, and whether it tells the
// broker of the alarms.
struct RuleOptions {
    int baselineParts = 100; // first parts taken for limits without a message; 0: none
    spc::RuleSet rules = spc::RuleSet::Default(); // judged with those limits
    bool publish = true; // alarms and the alarm state on the broker
};

class Sensor {
public:
    Sensor(QString name, int trendLength, const RuleOptions& ruleOptions = {});

    // A status: the state, since when it holds (the message's time, else the moment it
    // came; unchanged by a repeat of the same state), identification, line, reason, band.
    void ApplyStatus(const StatusMessage& status, const QDateTime& arrived);

    // A frame: its gloss value joins the trend unless (run, seq) names a frame already
    // taken (a publisher delivers at least once, so a restart may send a frame twice).
    // Returns false for such a repeat.
    bool ApplyData(const DataMessage& frame, const QDateTime& arrived);

    // For the history: the seconds that ended before cutoffMs, and the events since the
    // last take (at most eventLimit of them; beyond that the oldest are dropped and
    // counted, so that a flapping status cannot fill the memory between two takes).
    void FinishSeconds(qint64 cutoffMs) { seconds.FinishBefore(cutoffMs); }
    std::vector<SecondAggregate> TakeSeconds() { return seconds.TakeFinished(); }
    std::vector<HistoryEvent> TakeEvents();
    long long EventsDropped() const { return eventsDropped; }
    static constexpr size_t eventLimit = 1000;
    // How far a frame's own time may lie ahead of its arrival before the arrival is
    // taken instead (the publisher's clock is wrong).
    static constexpr qint64 aheadLimitMs = 60000;

    // The sensor's limits message (PREFIX/NAME/limits): limits in force, or removed.
    void TakeLimits(const spc::PublishedLimits& published, const QDateTime& arrived);
    void ClearLimits(const QDateTime& arrived);
    // Limits an earlier run of the overview took from the sensor's first parts.
    void RestoreLimits(const spc::PublishedLimits& earlier, const QDateTime& arrived);
    const RuleWatch& Rules() const { return rules; }
    // The run rules' part of the page changed since the last MarkPushed.
    bool RulesChanged() const { return rulesChanged; }
    // What the rules have for the broker since the last take: each alarm as it started
    // and the newest alarm state (retained); their topic is the level under PREFIX/NAME
    // ("alarm", "alarm/state").
    std::vector<OutgoingMessage> TakeOutgoing();
    bool HasOutgoing() const { return !outgoing.empty(); }

    // A message on one of the sensor's topics that could not be taken.
    void CountBad(const QString& why);

    // A message taken that the broker sent just now, not one it kept from before (a
    // retained status): sign says that the sensor showed itself online (an online or
    // quiet status, a frame). The plant picks by these who gives way to a new sensor.
    void HeardLive(const QDateTime& arrived, bool sign);
    // Online in this run by a live message.
    bool SeenOnline() const { return seenOnline; }
    // The arrival of the last live message, and of the status that made it offline.
    const QDateTime& LastLive() const { return lastLive; }
    const QDateTime& OfflineSince() const { return offlineSince; }

    // Once per update, on a steady clock in seconds: frames per second over the last two
    // seconds, and the figures of every sensor that changed.
    void Tick(double now);

    const QString& Name() const { return name; }
    SensorState State() const { return state; }
    const QDateTime& Since() const { return since; }
    const QString& Identification() const { return id; }
    const QString& Line() const { return line; }
    const QString& Reason() const { return reason; }
    const std::optional<cli::GlossBand>& GlossBand() const { return band; }
    std::optional<double> LastGf() const;
    const QString& LastFrameTime() const { return lastFrameTime; }
    double FramesPerSecond() const { return fps; }
    long long Frames() const { return frames; }
    long long Repeats() const { return repeats; }
    long long BadMessages() const { return bad; }
    const QString& LastBadReason() const { return lastBad; }
    const Figures& CurrentFigures() const { return figures; }

    // The last n values, oldest first.
    std::vector<double> Values() const;
    // The values taken since the last MarkPushed (at most n), oldest first.
    std::vector<double> NewValues() const;
    void MarkPushed();
    bool Changed() const { return changed; }

private:
    void Record(HistoryEvent event);
    // After the rules took a part or limits: alarms into the history's events, to the
    // broker, and the page told.
    void NoteRules(qint64 nowMs);

    QString name;
    size_t capacity;
    SensorState state = SensorState::Unknown;
    QDateTime since;
    QDateTime lastLive;
    QDateTime offlineSince;
    bool seenOnline = false;
    QString id;
    QString line;
    QString reason;
    std::optional<cli::GlossBand> band;
    std::vector<double> ring; // the last values, oldest at head once full
    size_t head = 0;
    long long taken = 0;  // values ever taken
    long long pushed = 0; // taken at the last MarkPushed
    QString lastFrameTime;
    long long frames = 0;
    long long repeats = 0;
    long long bad = 0;
    QString lastBad;
    // The highest seq taken of the latest runs, newest first.
    std::vector<std::pair<QString, qint64>> runs;
    std::deque<std::pair<double, long long>> rateSamples; // (time, frames)
    double fps = 0.0;
    Figures figures;
    SecondAccumulator seconds;
    std::vector<HistoryEvent> events;
    long long eventsDropped = 0;
    RuleWatch rules;
    bool publishAlarms;
    bool rulesChanged = true;
    std::vector<OutgoingMessage> outgoing; // topics under PREFIX/NAME

    bool changed = true;
    bool figuresStale = true;
};

} // namespace dashboard
