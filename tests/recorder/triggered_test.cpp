// Triggered recording against the simulated sensor's automatic sending over each line:
// every frame the sensor sent is a line of the record file, in the order sent, and
// nothing else is.

#include "tests/recorder/recorderfixture.h"

#include "link/autosend.h"
#include "link/frame.h"
#include "panels/chartbuffers.h"
#include "panels/parthistory.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "ui/chartctrl.h"

namespace {

using namespace recordertest;
using Requests_t = QList<std::pair<int, int>>;

const Requests_t startThenStop = {{link::ORD_AUTOSEND, 1}, {link::ORD_AUTOSEND, 0}};

// A data frame of automatic sending with the given NORM and word 0.
QByteArray DataFrame(uint16_t norm, uint16_t head = link::ECHO_HEAD) {
    return AutoSentFrame(sim::DATA_NORM, norm, head);
}

class TriggeredRecording : public RecorderTest, public testing::WithParamInterface<SimLine> {
protected:
    // The sensor in continuous mode, sending as fast as the line allows, numbering its
    // frames; with noise, so that the frames differ.
    void SetUpSensor(SimLine line) {
        sim::SensorSettings settings;
        settings.noise = true;
        settings.sequenceWords = true;
        settings.autoSendRate = line == SimLine::Pty ? 320.0 : 1000.0;
        settings.baudIndex = 4; // 115200
        opener.reset();
        sensor = std::make_unique<sim::Sensor>(settings);
        opener = std::make_unique<SimOpener>(sensor.get());
        sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_CONT;
        if (line == SimLine::Pty) {
            link::linkState.baudrate = 4;
        }
        ConnectOver(line);
        sensor->ResetCounters();
    }

    // Starts the triggered recording with its button and stops it with STOP once the
    // file holds `lines` data lines.
    void RecordUntil(int lines) {
        Choose(Rec(), R::EditSelectDataRec, recorder::MODE_TRIGGERED);
        const WhileBusy duringLoop(
            [&] {
                if (Number(Rec(), R::DispFrameCount) < lines) {
                    return false;
                }
                Click(Rec(), R::ButtonStopTrigRec);
                return true;
            },
            20.0);
        popups.QueueConfirm(1);
        Click(Rec(), R::ButtonStartTrigRec);
        Flush(); // the recording runs in here
        WaitForRequests(2);
        ASSERT_TRUE(ui::WaitUntil([&] { return !sensor->AutoSending(); }, 5.0));
    }

    // The frames the sensor sent by itself, whole, in order.
    QList<QByteArray> SentFrames() const {
        const QByteArray stream = SentStream();
        QList<QByteArray> frames;
        for (qsizetype at = 0; at + 36 <= stream.size(); at += 36) {
            frames.append(stream.mid(at, 36));
        }
        return frames;
    }
};

TEST_P(TriggeredRecording, EveryFrameSentIsALineInOrder) {
    SetUpSensor(GetParam());
    OpenRecorder();
    popups.QueueFile(ui::FILE_SELECT_NEW, program::programPaths.recFileName);
    Click(Rec(), R::ButtonSelRecFile);
    Flush();
    RecordUntil(150);

    EXPECT_EQ(Requests(), startThenStop);
    const sim::AutoSendCounters sent = sensor->Counters();
    const QList<QByteArray> frames = SentFrames();
    ASSERT_EQ(frames.size(), sent.sent) << "the log holds every frame sent";
    EXPECT_EQ(sent.dropped, 0);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QByteArray& f = frames[i];
        const uint32_t number = Word(f, 13) | static_cast<uint32_t>(Word(f, 14)) << 16;
        ASSERT_EQ(number, static_cast<uint32_t>(i)) << "frame " << i << " is out of sequence";
    }
    QList<QByteArray> expected;
    for (const QByteArray& f : frames) {
        expected.append(RecordValues(f));
    }
    const QList<QByteArray> recorded = RecordedValues();
    EXPECT_GE(recorded.size(), 150);
    EXPECT_EQ(recorded.size(), frames.size()) << "frames sent and lines recorded";
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(HeaderLines(), 1);
    EXPECT_EQ(Number(Rec(), R::DispFrameCount), static_cast<double>(recorded.size()));
    const QString warning =
        QStringLiteral(" Make sure, that the file is not opened by any other program.") +
        QString(42, QLatin1Char(' ')) + QStringLiteral("\n Otherwise it can not be saved.");
    EXPECT_EQ(popups.messageTexts(), (QList<QString>{warning, fileSaved}));
    EXPECT_EQ(Attribute(R::ButtonStartTrigRec, ui::attr::CmdButtonColor), 0xE0E0E0);
    EXPECT_EQ(Dimmed(Rec(), R::ButtonStartTrigRec), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, TriggeredRecording,
                         testing::Values(SimLine::InProcess, SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// A stream as a line may deliver it: frames split across reads, several at once, bytes
// between them that are no frame, a frame whose word 0 is not the header. The file holds
// exactly the good frames, in order.
TEST_F(RecorderTest, TriggeredRecordingKeepsTheGoodFramesOfAMessyStream) {
    Connect();
    sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_EXT1; // nothing of its own
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_TRIGGERED);
    const QByteArray first = DataFrame(601) + DataFrame(602) + QByteArray("\xDE\xAD\x00", 3) +
                             DataFrame(603) + DataFrame(999, 0x00BB) + DataFrame(604) +
                             DataFrame(605).left(20);
    const QByteArray rest = DataFrame(605).mid(20) + DataFrame(606);
    int step = 0;
    const WhileBusy duringLoop([&] {
        if (step == 0 && sensor->AutoSending()) {
            sensor->InjectBytes(first);
            step = 1;
        } else if (step == 1 && Number(Rec(), R::DispFrameCount) >= 4) {
            sensor->InjectBytes(rest);
            step = 2;
        } else if (step == 2 && Number(Rec(), R::DispFrameCount) >= 6) {
            Click(Rec(), R::ButtonStopTrigRec);
            return true;
        }
        return false;
    });
    popups.QueueConfirm(1);
    Click(Rec(), R::ButtonStartTrigRec);
    Flush();

    QList<QByteArray> norms;
    for (const QByteArray& v : RecordedValues()) {
        norms.append(v.split('\t').value(3));
    }
    EXPECT_EQ(norms, (QList<QByteArray>{"601", "602", "603", "604", "605", "606"}));
}

// On a trigger the sensor sends one frame per part, and each is a part of the gloss
// monitor's; with TRIGGER CONT it sends all the time, and those frames are no parts.
TEST_F(RecorderTest, TriggeredRecordingOnATriggerAddsItsFramesToTheMonitorsParts) {
    const struct {
        int trigger; // on the parameter panel
        bool parts;
    } cases[] = {{1 /* SELF */, true}, {0 /* CONT */, false}};
    Connect();
    sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_EXT1; // nothing of its own
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_TRIGGERED);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        panels::ResetPartHistory();
        ui::SetCtrlVal(h().parapanel, uir::PARAP::EditTrigger, c.trigger);
        const QByteArray frames = AutoSentFrame(sim::DATA_GF, 1001) + AutoSentFrame(sim::DATA_GF, 995);
        const qsizetype linesBefore = RecordedValues().size();
        bool injected = false;
        const WhileBusy duringLoop([&] {
            if (!injected && sensor->AutoSending()) {
                sensor->InjectBytes(frames);
                injected = true;
            } else if (injected && RecordedValues().size() >= linesBefore + 2) {
                Click(Rec(), R::ButtonStopTrigRec);
                return true;
            }
            return false;
        });
        popups.QueueConfirm(1);
        Click(Rec(), R::ButtonStartTrigRec);
        Flush();
        ASSERT_TRUE(ui::WaitUntil([&] { return !sensor->AutoSending(); }, 5.0));
        if (c.parts) {
            EXPECT_EQ(panels::partHistory.count, 2);
            EXPECT_EQ(QList<double>(panels::LastPartGlossFactors(10).begin(),
                                    panels::LastPartGlossFactors(10).end()),
                      QList<double>({100.1, 99.5}));
        } else {
            EXPECT_EQ(panels::partHistory.count, 0);
        }
    }
}

// Frames arrive far faster than lines are written: the recording still comes back to
// the user interface while received frames wait, so STOP is taken then, not after the
// backlog; and every frame received still goes into the file. Shown by two turns of the
// user interface in a row that both find frames waiting, with frames recorded between
// them. The sensor is kept ahead whatever the machine's speed: whenever the recording
// has taken every frame sent, twice as many as last time are sent.
TEST_F(RecorderTest, StopIsTakenWhileFramesWait) {
    Connect();
    sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_EXT1; // nothing of its own
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_TRIGGERED);
    // Far more than any machine records in two turns of 0.02 s; 4.7 MB of frames.
    constexpr int mostFramesSent = 1 << 17;
    int sent = 0;
    int nextBurst = 64;
    int sentAtStop = -1;
    double countAtLastTurn = -1.0;
    bool waitingAtLastTurn = false;
    const WhileBusy duringLoop(
        [&] {
            if (!sensor->AutoSending()) {
                return false;
            }
            const double count = Number(Rec(), R::DispFrameCount);
            const bool waiting = link::AutoSendFramesWaiting() > 0;
            if (waiting && waitingAtLastTurn && count > countAtLastTurn && count >= 10.0) {
                sentAtStop = sent;
                Click(Rec(), R::ButtonStopTrigRec);
                return true;
            }
            countAtLastTurn = count;
            waitingAtLastTurn = waiting;
            if (count >= sent && sent < mostFramesSent) {
                QByteArray frames;
                frames.reserve(nextBurst * link::frameSize);
                for (int i = 0; i < nextBurst; ++i) {
                    frames += DataFrame(static_cast<uint16_t>((sent + i) % 65536));
                }
                sensor->InjectBytes(frames);
                sent += nextBurst;
                nextBurst *= 2;
            }
            return false;
        },
        30.0);
    popups.QueueConfirm(1);
    Click(Rec(), R::ButtonStartTrigRec);
    Flush();

    ASSERT_GT(sentAtStop, 0) << "STOP was never pressed with frames waiting";
    const QList<QByteArray> recorded = RecordedValues();
    ASSERT_EQ(recorded.size(), sent) << "every frame received is in the file";
    for (int i = 0; i < recorded.size(); i += 997) {
        EXPECT_EQ(recorded[i].split('\t').value(3), QByteArray::number(i % 65536)) << i;
    }
    EXPECT_EQ(recorded.last().split('\t').value(3), QByteArray::number((sent - 1) % 65536));
    EXPECT_EQ(Number(Rec(), R::DispFrameCount), static_cast<double>(sent));
}

// A burst far faster than lines are written: every frame still goes into the scope's
// chart buffers, the gloss-factor history and the recorder graphs, not only into the
// file; and once the burst is over, the chart, the graph and the displays show its last
// frame.
TEST_F(RecorderTest, EveryFrameOfABurstReachesTheScopeAndTheGraphs) {
    Connect();
    sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_EXT1; // nothing of its own
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_TRIGGERED);
    Click(Rec(), R::ButtonShowGraph);
    Choose(Graphs(), G::EditSignal, recorder::SIGNAL_NORM);
    constexpr int burst = 1200;
    bool injected = false;
    const WhileBusy duringRecording(
        [&] {
            if (!injected && sensor->AutoSending()) {
                sensor->InjectBytes(BurstOfFrames(burst));
                injected = true;
            } else if (injected && Number(Rec(), R::DispFrameCount) >= burst) {
                Click(Rec(), R::ButtonStopTrigRec);
                return true;
            }
            return false;
        },
        20.0);
    popups.QueueConfirm(1);
    Click(Rec(), R::ButtonStartTrigRec);
    Flush();

    ASSERT_EQ(RecordedValues().size(), burst);
    ExpectScopeHoldsEveryFrameOfBurst(burst);
    EXPECT_EQ(recorder::recorderGraphs.graphcnt, static_cast<uint64_t>(burst));
    for (int s = 0; s < recorder::SIGNAL_COUNT; ++s) {
        EXPECT_EQ(recorder::recorderGraphs.traces[s].Count(), static_cast<uint64_t>(burst)) << s;
    }

    const double lastNorm = BurstNorm(burst - 1);
    EXPECT_EQ(Number(h().datapanel, uir::DATAP::DispNorm), lastNorm);
    EXPECT_EQ(Number(Graphs(), G::DispGpNorm), lastNorm);
    EXPECT_DOUBLE_EQ(Number(h().gfpanel, uir::GFPANEL::DispGFBig), BurstGf(burst - 1));
    // The scope's chart of the chosen SOURCE ends at the last frame.
    int source = -1;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::SelectSource, &source);
    ASSERT_EQ(source, static_cast<int>(panels::SOURCE_NORM));
    QList<double> trace;
    ui::GetStripChartTrace(h().datapanel, uir::DATAP::GraphNorm, 0, &trace);
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_EQ(trace.last(), lastNorm);
    // The recorder graph on view is drawn anew at its next turn and ends there too.
    auto* graph = dynamic_cast<ui::GraphControl*>(ui::ControlWidget(Graphs(), G::PanelGraphNorm));
    ASSERT_NE(graph, nullptr);
    const auto graphEnd = [graph] {
        const std::vector<QPointF>& points = graph->View()->data.Points();
        return points.empty() ? QPointF(-1, -1) : points.back();
    };
    EXPECT_TRUE(ui::WaitUntil([&] { return graphEnd() == QPointF(burst - 1, lastNorm); }, 5.0))
        << "the graph ends at " << graphEnd().x() << ", " << graphEnd().y();
}

} // namespace
