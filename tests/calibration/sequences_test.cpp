// The calibration's exchanges end to end against the simulated sensor, over real TCP on
// loopback and over a real pseudo-terminal: the power search and its confirmation, the
// table transfer, and how each failure ends.

#include "calibration/calibhistory.h"
#include "calibration/calibpanels.h"
#include "calibration/calibstate.h"
#include "calibration/calibtable.h"
#include "calibration/powersearch.h"
#include "calibration/refcalib.h"
#include "calibration/tabletransfer.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "params/sensorparameters.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "tests/calibration/calibtexts.h"
#include "tests/frames.h"
#include "tests/link/simfixture.h"
#include "tests/qtprint.h"
#include "ui/timer.h"

#include <algorithm>

namespace {

using namespace calibration;

// Records what the sequences hand to the panels.
class RecordingCalibPanels final : public CalibPanels {
public:
    // The object registers itself for as long as it lives, and the destructor takes the
    // registration back, so the sequences are not left holding a pointer to a destroyed recorder.
    // There is one registration, so a second recorder alive at the same time would replace the
    // first.
    RecordingCalibPanels() { SetCalibPanels(this); }
    ~RecordingCalibPanels() override { SetCalibPanels(nullptr); }
    void SetPanelValues() override { ++panelValues; }
    void ShowChannels(uint16_t chDir, uint16_t chRef) override {
        channels << qMakePair(chDir, chRef);
    }
    void ShowPower(uint16_t power) override { powers << power; }
    void ShowSearchProgress(const QString& text) override { search << text; }
    void ShowTransferProgress(const QString& text) override { transfer << text; }

    int panelValues = 0;
    // One entry per call, in order of arrival, so an index stands for a step: entry 9 is the tenth
    // reading of a search. Nothing here empties the lists between runs; a test that counts entries
    // after several runs has to clear them itself.
    QList<QPair<uint16_t, uint16_t>> channels;
    QList<int> powers;
    QStringList search;
    QStringList transfer;
};

// Runs each of its tests once per kind of line, as GetParam() gives it, with the settling times
// shortened and a known set of operator settings saved.
class CalibrationLine : public LinkLineTest {
protected:
    void SetUp() override {
        LinkLineTest::SetUp();
        // The calibration state is global and outlives a test, so it is reset here before the
        // test's own values go in, and again in TearDown.
        ResetCalibrationState();
        // Settling times in seconds. With the real ones each successful run would last the 10.5 s
        // or more that RealTimeCalibration checks for.
        calibrationState.times = {0.02, 0.01, 0.02};
        Start(GetParam());
        Connect();
        // The operator's settings when entering the calibration.
        params::SensorParameters& v = params::sensorParameters;
        // The tests look for just these values, 1, 64, 1 and 2, to tell whether the operator's
        // settings came back after a run. Whoever changes one has to change those expectations
        // too.
        v.pmod = 1;
        v.average = 64;
        v.evalmode = 1;
        v.trigger = 2;
        // Has to follow the assignments: what is saved here is what a reference calibration puts
        // back when it ends.
        SaveOperatorSettings();
    }
    void TearDown() override {
        LinkLineTest::TearDown();
        ResetCalibrationState();
    }

    // The requests of one order, in order.
    QList<QByteArray> RequestsOf(int order) const {
        // Word 1 of a frame is its order number: a frame that starts 0055 001E has order 30. The
        // frames are returned whole, so callers index them by word with the two header words
        // counted.
        QList<QByteArray> frames;
        for (const QByteArray& r : sensor->Log().Requests()) {
            if (Word(r, 1) == order) {
                frames << r;
            }
        }
        return frames;
    }
    // The power each data request was measured at: word 2 of the parameter frame before it.
    QList<int> MeasuredPowers() const {
        QList<int> powers;
        // Stays -1 until a parameter frame is seen, so a data request sent before any settings
        // shows up as a power no test expects. The value carries over: two data requests after one
        // parameter frame give the same power twice.
        int power = -1;
        for (const QByteArray& r : sensor->Log().Requests()) {
            if (Word(r, 1) == link::ORD_SENDPARA) {
                power = Word(r, 2);
            } else if (Word(r, 1) == link::ORD_GETDATA) {
                powers << power;
            }
        }
        return powers;
    }
    // Lets one test make several runs on the same connection, each judged by its own log and
    // popups. Fault rules, the recorded panel texts and the history file are not touched, so a
    // test that repeats runs has to deal with those itself.
    void NewRun() {
        sensor->Log().Clear();
        sensor->ClearPins();
        popups.clear();
        // Cleared so that a 1 after the run can only come from that run, and a 0 is not hidden by
        // an earlier success.
        calibrationState.calibok = 0;
    }

    // Being a member, it is registered before SetUp connects and is destroyed before the base
    // fixture's own members.
    RecordingCalibPanels calibPanels;
};

// The orders of so many measurements, each one settings first and then the data request: 3 steps
// give 6 orders. The final measurement has the same shape, which is why a full run is written as
// 11 steps.
QList<int> SearchOrders(int steps) {
    QList<int> orders;
    for (int i = 0; i < steps; ++i) {
        orders << link::ORD_SENDPARA << link::ORD_GETDATA;
    }
    return orders;
}

TEST_P(CalibrationLine, PowerSearchFindsThePowerAndTheSensorKeepsTheFactors) {
    // The answer is queued before the run because the question comes up inside
    // RunReferenceCalibration.
    popups.QueueConfirm(1);
    RunReferenceCalibration();

    // Ten search steps and the final measurement make the 11 pairs. After them the operator's
    // settings go back to the sensor first, and the confirmation comes last.
    EXPECT_EQ(Orders(), SearchOrders(11) + QList<int>({link::ORD_SENDPARA, link::ORD_CALIBREF}));
    // The step halves from 256 down to 1 and its sign follows the reading. At 768 CH_DIR is 3840,
    // too bright, so the power drops by 128 to 640; 3200 there is too dark, so it rises by 64 to
    // 704. Near the end 752 (3760) still goes down and 750 (3750) still goes up, which leaves 751.
    // The eleventh entry is the final measurement at that power.
    EXPECT_EQ(MeasuredPowers(),
              (QList<int>{512, 768, 640, 704, 736, 752, 744, 748, 750, 751, 751}));
    // The final measurement averages over 32768 scans.
    const QList<QByteArray> para = RequestsOf(link::ORD_SENDPARA);
    EXPECT_EQ(Word(para[10], 4), finalAverage);
    // Reference target without noise: CH_DIR = 5 x power, CH_REF = 4 x power.
    const QByteArray confirm = RequestsOf(link::ORD_CALIBREF).value(0);
    // The first five words, high byte first: header, order 30, then 02EF = 751, 0EAB = 3755 and
    // 0BBC = 3004, which are the power, CH_DIR and CH_REF of the final measurement.
    EXPECT_EQ(confirm.left(10), Hex("0055 001E 02EF 0EAB 0BBC"));
    EXPECT_EQ(sensor->Model().eeprom.calibPower, 751);
    EXPECT_EQ(sensor->Model().eeprom.calibDir, 3755);
    EXPECT_EQ(sensor->Model().eeprom.calibRef, 3004);

    // The operator's settings are back, with the power found, on the panel and in the sensor.
    const params::SensorParameters& v = params::sensorParameters;
    EXPECT_EQ((QList<int>{v.power, v.pmod, v.average, v.evalmode, v.trigger}),
              (QList<int>{751, 1, 64, 1, 2}));
    // Frame 11, counted from 0, is the one after the final measurement. Its words 2, 3, 4, 5 and
    // 10 carry power, pmod, average, evalmode and trigger.
    EXPECT_EQ((QList<int>{Word(para[11], 2), Word(para[11], 3), Word(para[11], 4),
                          Word(para[11], 5), Word(para[11], 10)}),
              (QList<int>{751, 1, 64, 1, 2}));
    EXPECT_EQ(calibrationState.calibok, 1);
    EXPECT_EQ(popups.messageTexts(),
              QList<QString>{QString::fromLatin1(calibtest::calibrationSuccessfulText)});

    // What the operator saw: each step with its power and readings.
    EXPECT_EQ(calibPanels.powers.last(), 751);
    EXPECT_EQ(calibPanels.channels.value(9), qMakePair(uint16_t{3755}, uint16_t{3004}));
    EXPECT_TRUE(calibPanels.search.contains("Step 1 of 10: power 512: CH_DIR 2560, CH_REF 2048"));
    EXPECT_TRUE(calibPanels.search.contains("Step 10 of 10: power 751: CH_DIR 3755, CH_REF 3004"));
}

// The brighter of the two channels decides, and it must lie in 2501 .. 3899. The cases stand on
// both sides of each edge, and one has CH_REF as the brighter channel.
TEST_P(CalibrationLine, ResultMustLieInTheAcceptanceWindow) {
    struct Case {
        uint16_t chDir;
        uint16_t chRef;
        bool accepted;
        QList<int> powers; // the ten steps
    };
    // The readings are pinned and do not follow the power, so the search moves one way to its end.
    // Upwards, 992 + 16 would be 1008 and is held at 1000, where the smaller steps leave it.
    const QList<int> rising = {512, 768, 896, 960, 992, 1000, 1000, 1000, 1000, 1000};
    // Downwards the steps 256, 128, ... 1 add up to 511, so the power ends at 1 and does not reach
    // 0.
    const QList<int> falling = {512, 256, 128, 64, 32, 16, 8, 4, 2, 1};
    const Case cases[] = {
        {2500, 1000, false, rising},
        {2501, 1000, true, rising},
        {3899, 1000, true, falling},
        {3900, 100, false, falling},
        {100, 100, false, rising},
        // CH_REF is the brighter one here.
        {1000, 3000, true, rising},
    };
    for (const Case& c : cases) {
        // Has to come before the pins are set, since it clears them.
        NewRun();
        sensor->PinDataWord(sim::DATA_CH_DIR, c.chDir);
        sensor->PinDataWord(sim::DATA_CH_REF, c.chRef);
        popups.QueueConfirm(1);
        RunReferenceCalibration();
        const std::string name =
            QStringLiteral("CH_DIR %1 CH_REF %2").arg(c.chDir).arg(c.chRef).toStdString();
        // Cut to ten because an accepted case has an eleventh measurement, the final one, and a
        // refused case has not.
        EXPECT_EQ(MeasuredPowers().mid(0, 10), c.powers) << name;
        if (c.accepted) {
            EXPECT_EQ(Orders().last(), link::ORD_CALIBREF) << name;
            EXPECT_EQ(popups.messageTexts(),
                      QList<QString>{QString::fromLatin1(calibtest::calibrationSuccessfulText)})
                << name;
        } else {
            // No final measurement and no confirmation; the settings are still put back.
            EXPECT_EQ(Orders(), SearchOrders(10) + QList<int>{link::ORD_SENDPARA}) << name;
            EXPECT_EQ(popups.messageTexts(),
                      QList<QString>{QString::fromLatin1(calibtest::noProperPowerText)})
                << name;
            EXPECT_EQ(calibrationState.calibok, 0) << name;
        }
        const params::SensorParameters& v = params::sensorParameters;
        EXPECT_EQ((QList<int>{v.pmod, v.average, v.evalmode, v.trigger}), (QList<int>{1, 64, 1, 2}))
            << name;
        // Unlike the other settings, the power does not go back to the operator's value, even when
        // the result is refused: it stays at the last step's, 1000 or 1.
        EXPECT_EQ(v.power, c.powers.last()) << name;
    }
}

// The third data request gets no answer, so the run stops at 640, the third power of the search.
// No further parameter frame is sent after the timeout, and the search's own settings therefore
// stay in force.
TEST_P(CalibrationLine, TimeoutDuringTheSearchLeavesTheSearchSettings) {
    ShortTimes(0.3);
    AddFault("no-reply,order=5,every=3");
    popups.QueueConfirm(1);
    RunReferenceCalibration();

    EXPECT_EQ(Orders(), SearchOrders(3));
    EXPECT_TRUE(panels.calls.contains("ShowStatus:TIMEOUT"));
    EXPECT_TRUE(panels.calls.contains("ShowChildPanel:1"));
    const params::SensorParameters& v = params::sensorParameters;
    EXPECT_EQ((QList<int>{v.pmod, v.average, v.evalmode, v.trigger}),
              (QList<int>{searchPmod, searchAverage, searchEvalmode, searchTrigger}));
    EXPECT_EQ(calibrationState.calibok, 0);
    EXPECT_TRUE(popups.messageTexts().isEmpty());
    EXPECT_EQ(calibPanels.search.last(), "Step 3 of 10: power 640: no data, stopped");
}

// The ten steps of the search are answered and the eleventh data request, the final measurement,
// is not. The settings still go back to the sensor, but without a final reading there is no
// CALIBREF.
TEST_P(CalibrationLine, FailedFinalMeasurementRestoresButDoesNotConfirm) {
    ShortTimes(0.3);
    AddFault("no-reply,order=5,every=11");
    popups.QueueConfirm(1);
    RunReferenceCalibration();

    EXPECT_EQ(Orders(), SearchOrders(11) + QList<int>{link::ORD_SENDPARA});
    EXPECT_TRUE(panels.calls.contains("ShowStatus:TIMEOUT"));
    EXPECT_EQ(calibrationState.calibok, 0);
    EXPECT_EQ(params::sensorParameters.pmod, 1);
    EXPECT_TRUE(popups.messageTexts().isEmpty());
}

TEST_P(CalibrationLine, DeclinedStartSendsNothing) {
    // Even after an earlier good run nothing is confirmed again.
    calibrationState.calibok = 1;
    // Set as if the last transfer had also succeeded, so that leftovers of a good run cannot
    // trigger a confirmation unnoticed.
    link::transfer.comecho = 1;
    popups.QueueConfirm(0);
    RunReferenceCalibration();
    EXPECT_TRUE(Orders().isEmpty());
    EXPECT_EQ(popups.shown().size(), 1); // the question only
    EXPECT_EQ(popups.shown()[0].title, "START CALIBRATION!");
    EXPECT_EQ(popups.shown()[0].text, QString::fromLatin1(calibtest::startCalibrationText));
    EXPECT_EQ(params::sensorParameters.average, 64);
}

// Every reference calibration that ran leaves one record, in turn: what each step measured,
// the final measurement and the CALIBREF words as sent, or how it ended short. A declined
// start sent nothing and leaves none.
TEST_P(CalibrationLine, EachRunLeavesItsRecord) {
    // Only the last run, which gets no answer in step 3, needs the short reply limit; it is set
    // once for all four.
    ShortTimes(0.3);
    popups.QueueConfirm(1);
    RunReferenceCalibration(); // success
    NewRun();
    sensor->PinDataWord(sim::DATA_CH_DIR, 2500);
    sensor->PinDataWord(sim::DATA_CH_REF, 1000);
    popups.QueueConfirm(1);
    RunReferenceCalibration(); // refused
    NewRun();
    popups.QueueConfirm(0);
    RunReferenceCalibration(); // declined
    NewRun();
    AddFault("no-reply,order=5,every=3");
    popups.QueueConfirm(1);
    RunReferenceCalibration(); // failed in step 3

    // Oldest first. Four runs give three records, and the declined one uses up no number: the
    // fourth run is No. 3.
    const QList<CalibrationRecord> records = ReadHistory(HistoryPath(dir.path())).records;
    ASSERT_EQ(records.size(), 3);
    const CalibrationRecord& good = records[0];
    EXPECT_EQ(good.number, 1);
    EXPECT_EQ(good.kind, RecordKind::Reference);
    EXPECT_EQ(good.outcome, RecordOutcome::Success);
    EXPECT_EQ(good.reason, QString());
    EXPECT_EQ(good.identification, QStringLiteral("PELKO GS-100 V4.7 SIM"));
    EXPECT_TRUE(good.connection.startsWith(GetParam() == SimLine::Tcp ? "TCP/IP 127.0.0.1 port "
                                                                      : "RS232 port "))
        << good.connection.toStdString();
    ASSERT_EQ(good.search.size(), 10);
    const int powers[] = {512, 768, 640, 704, 736, 752, 744, 748, 750, 751};
    for (int i = 0; i < 10; ++i) {
        // The reference target without noise: CH_DIR = 5 x power, CH_REF = 4 x power.
        EXPECT_EQ(good.search[i], (ChannelReading{static_cast<uint16_t>(powers[i]),
                                                  static_cast<uint16_t>(5 * powers[i]),
                                                  static_cast<uint16_t>(4 * powers[i])}))
            << "step " << i + 1;
    }
    EXPECT_EQ(good.final, (ChannelReading{751, 3755, 3004}));
    ASSERT_EQ(good.calibref.size(), 16);
    EXPECT_EQ(good.reference.value, 100.0) << "the tile's default when none was entered";

    EXPECT_EQ(records[1].outcome, RecordOutcome::Refused);
    // The reason names the brighter channel's reading at the power where the search ended, here
    // the upper limit of 1000.
    EXPECT_EQ(records[1].reason, QStringLiteral("power 1000 gives 2500 counts: outside 2501 .. 3899"));
    EXPECT_EQ(records[1].search.size(), 10);
    EXPECT_FALSE(records[1].final.has_value());
    EXPECT_TRUE(records[1].calibref.isEmpty());

    EXPECT_EQ(records[2].number, 3);
    EXPECT_EQ(records[2].outcome, RecordOutcome::Failed);
    EXPECT_EQ(records[2].reason, QStringLiteral("no data frame came in step 3"));
    // Only steps that brought a reading are kept, so a run that failed in step 3 holds two.
    EXPECT_EQ(records[2].search.size(), 2);
}

// The CALIBREF words of the record are those of the frame the sensor received.
TEST_P(CalibrationLine, TheRecordHoldsTheConfirmationAsSent) {
    popups.QueueConfirm(1);
    RunReferenceCalibration();
    const QByteArray confirm = RequestsOf(link::ORD_CALIBREF).value(0);
    // 36 bytes are 18 words: two of header and order, then the 16 that the record keeps. The loop
    // below reads up to the last of them, so a shorter frame has to end the test here.
    ASSERT_EQ(confirm.size(), 36);
    QList<uint16_t> words;
    for (int w = 2; w < 18; ++w) {
        words << static_cast<uint16_t>(Word(confirm, w));
    }
    const QList<CalibrationRecord> records = ReadHistory(HistoryPath(dir.path())).records;
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].calibref, words);
}

TEST_P(CalibrationLine, ComparisonSettingsGoToTheSensor) {
    // Set beforehand so the last check can see that sending these settings clears it.
    calibrationState.gridok = 1;
    SendComparisonSettings();
    EXPECT_EQ(Orders(), QList<int>{link::ORD_SENDPARA});
    const QByteArray frame = RequestsOf(link::ORD_SENDPARA).value(0);
    EXPECT_EQ((QList<int>{Word(frame, 3), Word(frame, 4), Word(frame, 5), Word(frame, 10)}),
              (QList<int>{1, 4096, 1, 0}));
    EXPECT_EQ(calibrationState.gridok, 0);
}

// --- Table transfer --------------------------------------------------------------------

class TableTransfer : public CalibrationLine {
protected:
    // The table of the default grid with row 2 = 100.0, 110.0.
    void BendTable() {
        // Rows count from 0 here, so index 1 is the operator's row 2. Only biasBuf is filled; the
        // 1001 words that are sent stand in biasBuf1001, which the tests read after SaveCalibData.
        Grid grid = DefaultGrid();
        grid[1] = {100.0, 110.0};
        ASSERT_EQ(CalculateCalibrationTable(grid, calibrationState.biasBuf).fault, GridFault::None);
    }
    // Builds the expected start of a word frame: header, order 0xB6 (182), address, the count 13
    // and 13 table words, high byte first. That is 17 words or 34 bytes. It reads biasBuf1001 as
    // it stands, so it is called after the transfer, and first may be at most 988 (988 + 13 =
    // 1001).
    static QByteArray WordFrameStart(uint16_t address, int first) {
        QByteArray bytes = Hex("0055 00B6");
        for (uint16_t w : {address, uint16_t{13}}) {
            bytes += char(w >> 8);
            bytes += char(w & 0xFF);
        }
        for (int i = first; i < first + 13; ++i) {
            const uint16_t w = calibrationState.biasBuf1001[i];
            bytes += char(w >> 8);
            bytes += char(w & 0xFF);
        }
        return bytes; // words 0-16
    }
};

// A table of 1001 words goes out as 4 page frames and 77 word frames of 13 words each (77 x 13 =
// 1001), 81 in all. The page frames all come first.
TEST_P(TableTransfer, BothTablesReachTheirMemoryFrameByFrame) {
    BendTable();
    const struct {
        int toFactory;
        uint16_t first;
        const char* firstPage;
    } tables[] = {{0, 0x1700, "0055 00B4 1700"}, {1, 0x1B00, "0055 00B4 1B00"}};
    for (const auto& t : tables) {
        NewRun();
        // NewRun leaves the recorded texts alone, and the count of 82 below holds for a single
        // transfer.
        calibPanels.transfer.clear();
        SaveCalibData(t.toFactory);
        EXPECT_EQ(link::transfer.comecho, 1);
        EXPECT_EQ(Orders(),
                  QList<int>(4, link::ORD_CALIBPAGE) + QList<int>(77, link::ORD_CALIBWRITE));
        const QList<QByteArray> pages = RequestsOf(link::ORD_CALIBPAGE);
        EXPECT_EQ(pages[0].left(6), Hex(t.firstPage));
        EXPECT_EQ(Word(pages[3], 2), t.first + 0x300);
        const QList<QByteArray> words = RequestsOf(link::ORD_CALIBWRITE);
        EXPECT_EQ(words[0].left(34), WordFrameStart(t.first, 0));
        // The last frame starts at word 76 x 13 = 988. For the first table that is address 0x1700
        // + 0x3DC = 0x1ADC, so its 13 words end below 0x1B00, where the factory table begins.
        EXPECT_EQ(words[76].left(34), WordFrameStart(t.first + 988, 988));

        const sim::SensorMemory& e = sensor->Model().eeprom;
        const sim::TableWords& table = t.toFactory == 1 ? e.tableFactory : e.tableOther;
        EXPECT_TRUE(std::equal(table.begin(), table.end(), calibrationState.biasBuf1001));
        EXPECT_EQ(calibrationState.biasBuf1001[501], 2130);
        // One text for each of the 81 frames and a closing one. Entry 4 belongs to the first word
        // frame, after the four pages.
        EXPECT_EQ(calibPanels.transfer.size(), 82);
        EXPECT_EQ(calibPanels.transfer.value(4), "Frame 5 of 81");
        EXPECT_EQ(calibPanels.transfer.last(), "81 of 81 frames sent");
    }
    // The first run replaced the table for another system, not only the factory one.
    EXPECT_NE(sensor->Model().eeprom.tableOther, sim::IdentityTable());
}

// Frames are numbered across both orders: the second page frame is frame 2, and the tenth word
// frame is 4 + 10 = 14. A missing reply and a wrong echo end the same way, with a timeout shown
// and nothing more sent.
TEST_P(TableTransfer, FailuresStopTheTransfer) {
    ShortTimes(0.3);
    const struct {
        const char* fault;
        QList<int> orders;
        const char* progress;
    } cases[] = {
        {"no-reply,order=180,every=2", QList<int>(2, link::ORD_CALIBPAGE),
         "Stopped at frame 2 of 81"},
        {"wrong-echo,order=182,every=10",
         QList<int>(4, link::ORD_CALIBPAGE) + QList<int>(10, link::ORD_CALIBWRITE),
         "Stopped at frame 14 of 81"},
    };
    for (const auto& c : cases) {
        NewRun();
        // Emptied so that the timeout shown in the first case cannot satisfy the checks of the
        // second.
        panels.calls.clear();
        // NewRun keeps fault rules. Without this the first case's rule would still be in force and
        // stop the second at a page frame, before any word frame.
        sensor->ClearFaults();
        AddFault(c.fault);
        SaveCalibData(0);
        EXPECT_EQ(link::transfer.comecho, 0) << c.fault;
        EXPECT_EQ(Orders(), c.orders) << c.fault;
        EXPECT_TRUE(panels.calls.contains("ShowStatus:TIMEOUT")) << c.fault;
        EXPECT_TRUE(panels.calls.contains("ShowChildPanel:1")) << c.fault;
        EXPECT_EQ(calibPanels.transfer.last(), c.progress) << c.fault;
    }
}

// A TEST_P suite runs only where it is instantiated, and a derived fixture does not take over its
// base's instantiation, so each of the two needs its own.
INSTANTIATE_TEST_SUITE_P(Lines, CalibrationLine, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);
INSTANTIATE_TEST_SUITE_P(Lines, TableTransfer, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// The real settling times: a successful calibration lasts at least 3.0 + 9 x 0.5 + 3.0 s.
class RealTimeCalibration : public SimLinkTest {};

TEST_F(RealTimeCalibration, SuccessfulCalibrationTakesTheSettlingTimes) {
    ResetCalibrationState();
    Start(SimLine::Tcp);
    Connect();
    params::sensorParameters.evalmode = 1;
    SaveOperatorSettings();
    popups.QueueConfirm(1);
    const double start = ui::Timer();
    RunReferenceCalibration();
    const double elapsed = ui::Timer() - start;
    EXPECT_EQ(Orders().last(), link::ORD_CALIBREF);
    EXPECT_GE(elapsed, 10.5);
    ResetCalibrationState();
}

} // namespace
