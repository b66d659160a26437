// The recorder panel on the program's panel file against the simulated sensor: the
// controls of each mode, the record file's selection and header, timed and manual
// recordings, a record file that cannot be written, and the recorder graphs.

#include "tests/recorder/recorderfixture.h"

#include "panels/valuestate.h"

#include "recorder/graphpanel.h"
#include "sim/framelog.h"
#include "tests/fulldisk.h"
#include "ui/paneldesc.h"
#include "ui/timer.h"
#include "ui/widgetpopups.h"

#include <QDir>
#include <QRegularExpression>

#include <set>

namespace {

using namespace recordertest;

const QString attention = QStringLiteral("ATTENTION!");
// Popup texts are compared for equality in the tests below, so the space before the line break and
// the one-sided wording belong to the expected value as much as the words do.
const QString existsQuestion =
    QStringLiteral("File already exist! \nDo you want to select existing file?");
// The 36 spaces between the two sentences are part of the message. The lists from messageTexts()
// are compared whole, so a change in the padding fails the tests just as a changed word would.
const QString notOpenWarning =
    QStringLiteral(" Make sure, that the file is not opened by any other program.") +
    QString(36, QLatin1Char(' ')) + QStringLiteral("\n Otherwise it can not be saved.");
const QString noFileName =
    QStringLiteral("No filename was choosen! \nRecording will not be done! ");

// The tests drive the panel through Click, Type and Choose, and read back what it shows, what the
// file holds and what the sensor was asked. SetUp only names RecordFile.dat in the test's
// directory and does not create it, so a test that finds the file knows that the recorder wrote
// it.
class RecorderPanel : public RecorderTest {
protected:
    // A timed recording started with its button, both questions answered yes.
    void StartTimed(int mode, int interval, int count = 1) {
        // The mode comes first because it decides which fields are on show: the interval belongs
        // to both timed modes, the number of values only to the one with a fixed count. That is
        // also why count is ignored for the other modes.
        Choose(Rec(), R::EditSelectDataRec, mode);
        Type(Rec(), R::EditInterval, QString::number(interval));
        if (mode == recorder::MODE_TIMED_COUNT) {
            Type(Rec(), R::EditRecVal, QString::number(count));
        }
        // The answer has to be waiting before the click, since the question comes up while the
        // click is being handled and nobody is there to answer it later.
        popups.QueueConfirm(1);
        Click(Rec(), R::ButtonStartRecord);
        Flush(); // the recording runs in here
    }
    // After a timed recording its controls are as before it.
    void ExpectIdleAgain() {
        // Grey is the resting colour of the start button; while a recording runs it is 0xFF0000,
        // as the time-out test reads from inside the loop.
        EXPECT_EQ(Attribute(R::ButtonStartRecord, ui::attr::CmdButtonColor), 0xE0E0E0);
        // The interval field is an indicator during a recording and must accept input again
        // afterwards. The mode ring is locked by dimming instead, so it is checked separately
        // below.
        for (int c : {R::EditInterval, R::EditRecVal, R::ButtonStartRecord}) {
            EXPECT_EQ(Attribute(c, ui::attr::CtrlMode), ui::MODE_NORMAL) << "control " << c;
        }
        EXPECT_EQ(Dimmed(Rec(), R::EditSelectDataRec), 0);
    }
};

TEST_F(RecorderPanel, EachModeShowsItsControls) {
    OpenRecorder();
    const int recordTime[] = {R::DispRecordTimeDays, R::DispRecordTimeHours,
                              R::DispRecordTimeMinutes, R::DispRecordTimeSeconds,
                              R::DispRecordTimeFrame};
    // This set does double duty: it is the expectation for mode 0 and the start of the union of
    // mode-dependent controls further down.
    std::set<int> timedCount = {R::DispRecordedValues, R::EditInterval,      R::EditRecVal,
                                R::DispRemaining,      R::ButtonStartRecord, R::ButtonStopRecord};
    timedCount.insert(std::begin(recordTime), std::end(recordTime));
    // The position in this array is the mode number, so the rows must stay in the order of the
    // entries of the mode ring.
    const std::set<int> shownIn[] = {
        timedCount,
        {R::ButtonStartRecord, R::ButtonStopRecord, R::DispFrameCount, R::EditInterval},
        {R::DispRecordedValues, R::ButtonManualRecord},
        {R::ButtonStartTrigRec, R::ButtonStopTrigRec, R::DispFrameCount},
    };
    // The union of all four rows lets each mode be checked for what it hides as well as for what
    // it shows. A control added to a row above but not here would never be checked for being
    // hidden.
    std::set<int> modeControls = timedCount;
    for (int c :
         {R::DispFrameCount, R::ButtonStartTrigRec, R::ButtonStopTrigRec, R::ButtonManualRecord}) {
        modeControls.insert(c);
    }
    // Every mode, reached from each side, and back to the first.
    for (int mode : {1, 2, 3, 2, 0}) {
        Choose(Rec(), R::EditSelectDataRec, mode);
        for (int c : modeControls) {
            // count() is 1 for a control that belongs to the mode and 0 for one that does not, so
            // one comparison covers both directions. In mode 2, for example, ButtonManualRecord
            // must be visible and EditInterval must not.
            EXPECT_EQ(Visible(Rec(), c), shownIn[mode].count(c) == 1)
                << "mode " << mode << ", control " << c;
        }
        // Shown in every mode.
        for (int c : {R::EditSelectDataRec, R::ButtonSelRecFile, R::DispRecFile}) {
            EXPECT_TRUE(Visible(Rec(), c)) << "mode " << mode << ", control " << c;
        }
    }
}

TEST_F(RecorderPanel, ChangingTheModeResetsWhatTheNewModeCounts) {
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, 1);
    // The counter, its display, a trace and the polling flag are given leftovers by hand, after
    // mode 1 is in place. The change to mode 2 is then the one step that can have cleared them.
    recorder::recorderState.otcrec = 7;
    ui::SetCtrlVal(Rec(), R::DispRecordedValues, 7);
    recorder::recorderGraphs.traces[recorder::SIGNAL_GF].Add(50.0);
    link::transfer.poll = 1; // a live loop that runs ends
    Choose(Rec(), R::EditSelectDataRec, 2);
    EXPECT_EQ(recorder::recorderState.otcrec, 0);
    EXPECT_EQ(Number(Rec(), R::DispRecordedValues), 0.0);
    EXPECT_EQ(recorder::recorderGraphs.traces[recorder::SIGNAL_GF].Count(), 0u);
    EXPECT_EQ(link::transfer.poll, 0);
}

// The days, hours, minutes and seconds shown are the product of interval and count split up, and
// the remaining count starts at the full count because nothing has been recorded yet.
TEST_F(RecorderPanel, RecordTimeFollowsIntervalAndCount) {
    struct Case {
        int interval, count;
        double days, hours, minutes, seconds;
    };
    // 10 x 8640 is 86400 s, exactly one day. 5 x 745 is 3725 s, or 1 h 2 min 5 s. 32767 x 65535 is
    // 2147385345 s, just under the largest signed 32-bit number 2147483647: 24853 days leave 86145
    // s, which is 23 h 55 min 45 s.
    const Case cases[] = {
        {10, 8640, 1, 0, 0, 0}, {5, 745, 0, 1, 2, 5}, {32767, 65535, 24853, 23, 55, 45}};
    OpenRecorder();
    for (const Case& c : cases) {
        Type(Rec(), R::EditInterval, QString::number(c.interval));
        Type(Rec(), R::EditRecVal, QString::number(c.count));
        EXPECT_EQ(Number(Rec(), R::DispRecordTimeDays), c.days) << c.interval << " x " << c.count;
        EXPECT_EQ(Number(Rec(), R::DispRecordTimeHours), c.hours) << c.interval << " x " << c.count;
        EXPECT_EQ(Number(Rec(), R::DispRecordTimeMinutes), c.minutes)
            << c.interval << " x " << c.count;
        EXPECT_EQ(Number(Rec(), R::DispRecordTimeSeconds), c.seconds)
            << c.interval << " x " << c.count;
        EXPECT_EQ(Number(Rec(), R::DispRemaining), c.count);
    }
}

// The file dialog's four outcomes. "Old" is the record file named before; "chosen" the
// one the operator picks.
TEST_F(RecorderPanel, ChoosingTheRecordFile) {
    struct Case {
        const char* name;
        bool chosenExists;
        int dialogResult;
        int answer; // to "File already exist!", -1 when not asked
        QList<QString> messages;
        bool chosenInForce;
    };
    const Case cases[] = {
        {"cancelled", false, ui::FILE_SELECT_NONE, -1, {noFileName}, false},
        {"existing file, no", true, ui::FILE_SELECT_EXISTING, 0, {}, false},
        {"existing file, yes", true, ui::FILE_SELECT_EXISTING, 1, {notOpenWarning}, true},
        {"new file", false, ui::FILE_SELECT_NEW, -1, {}, true},
    };
    OpenRecorder();
    const QString old = program::programPaths.recFileName;
    const QString chosen = dir.filePath(QStringLiteral("chosen.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program::programPaths.recFileName = old;
        ui::ResetTextBox(Rec(), R::DispRecFile, old);
        QFile::remove(chosen);
        if (c.chosenExists) {
            QFile f(chosen);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier recording\r\n");
        }
        popups.clear();
        popups.QueueFile(c.dialogResult,
                         c.dialogResult == ui::FILE_SELECT_NONE ? QString() : chosen);
        if (c.answer >= 0) {
            popups.QueueConfirm(c.answer);
        }
        Click(Rec(), R::ButtonSelRecFile);
        Flush();

        ASSERT_FALSE(popups.shown().isEmpty());
        EXPECT_EQ(popups.shown().first().title, QStringLiteral("FILENAME!"));
        EXPECT_EQ(popups.shown().first().text, QStringLiteral("RecordFile.dat"));
        // A file to be written: a save dialog whose filter says what the files are.
        ASSERT_EQ(popups.fileRequests().size(), 1);
        const ui::FileSelectRequest& dialog = popups.fileRequests().first();
        EXPECT_TRUE(dialog.forWriting);
        EXPECT_EQ(dialog.buttonLabel, QStringLiteral("Save"));
        EXPECT_EQ(ui::NameFilters(dialog).first(), QStringLiteral("Record files (*.dat)"));
        const bool asked = popups.shown().size() > 1 &&
                           popups.shown()[1].kind == ui::ScriptedPopups::Kind::Confirm;
        EXPECT_EQ(asked, c.answer >= 0);
        if (asked) {
            EXPECT_EQ(popups.shown()[1].title, attention);
            EXPECT_EQ(popups.shown()[1].text, existsQuestion);
        }
        EXPECT_EQ(popups.messageTexts(), c.messages);
        const QString inForce = c.chosenInForce ? chosen : old;
        EXPECT_EQ(program::programPaths.recFileName, inForce);
        EXPECT_EQ(Text(Rec(), R::DispRecFile), inForce);
        EXPECT_FALSE(QFile::exists(old)) << "no header for the file named before";
        const QByteArray header =
            "DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\r\n";
        if (c.chosenInForce) {
            EXPECT_EQ(FileBytes(chosen), header) << "the file starts afresh with its header";
        } else if (c.chosenExists) {
            EXPECT_EQ(FileBytes(chosen), QByteArray("earlier recording\r\n"));
        }
    }
}

// A chosen file whose header cannot be written (the disk is full) does not take over: the
// file named before stays in force and on view, and the next line goes on into it rather
// than into a file without a header. An existing chosen file keeps what it held.
TEST_F(RecorderPanel, AFileThatCouldNotBeStartedDoesNotTakeOver) {
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_MANUAL);
    const QString old = program::programPaths.recFileName;
    ui::ResetTextBox(Rec(), R::DispRecFile, old);
    const QString chosen = dir.filePath(QStringLiteral("chosen.dat"));
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "existing file, yes" : "new file");
        QFile::remove(chosen);
        if (exists) {
            QFile f(chosen);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier recording\r\n");
        }
        popups.clear();
        popups.QueueFile(exists ? ui::FILE_SELECT_EXISTING : ui::FILE_SELECT_NEW, chosen);
        popups.QueueConfirm(1);
        {
            const testfs::FullDisk full;
            Click(Rec(), R::ButtonSelRecFile);
            Flush();
        }
        ASSERT_FALSE(popups.shown().isEmpty());
        EXPECT_EQ(popups.shown().last().title, attention);
        EXPECT_TRUE(popups.shown().last().text.contains(chosen))
            << popups.shown().last().text.toStdString();
        EXPECT_EQ(program::programPaths.recFileName, old);
        EXPECT_EQ(Text(Rec(), R::DispRecFile), old);
        EXPECT_EQ(FileBytes(chosen), exists ? QByteArray("earlier recording\r\n") : QByteArray());

        // The next line goes where the display says.
        const QByteArray before = FileBytes(old);
        Click(Rec(), R::ButtonManualRecord);
        Flush();
        EXPECT_GT(FileBytes(old).size(), before.size());
        EXPECT_EQ(FileBytes(chosen), exists ? QByteArray("earlier recording\r\n") : QByteArray());
    }
}

TEST_F(RecorderPanel, TheHeaderIsWrittenOnlyWhenTheFileIsChosen) {
    Connect();
    OpenRecorder();
    popups.QueueFile(ui::FILE_SELECT_NEW, program::programPaths.recFileName);
    Click(Rec(), R::ButtonSelRecFile);
    StartTimed(recorder::MODE_TIMED_COUNT, 0, 2);
    StartTimed(recorder::MODE_TIMED_COUNT, 0, 2);
    EXPECT_EQ(HeaderLines(), 1);
    EXPECT_EQ(FileLines().size(), 5);
    EXPECT_TRUE(FileLines().first().startsWith("DATE"));

    // Chosen again and kept: it starts afresh.
    popups.QueueFile(ui::FILE_SELECT_EXISTING, program::programPaths.recFileName);
    popups.QueueConfirm(1);
    Click(Rec(), R::ButtonSelRecFile);
    Flush();
    EXPECT_EQ(FileLines().size(), 1);
    EXPECT_EQ(HeaderLines(), 1);
}

TEST_F(RecorderPanel, FixedCountThreeAtIntervalZeroWritesThreeLinesAndEnds) {
    Connect();
    OpenRecorder();
    StartTimed(recorder::MODE_TIMED_COUNT, 0, 3);

    EXPECT_EQ(FileLines().size(), 3);
    EXPECT_EQ(HeaderLines(), 0) << "no header without a file selection";
    // Each line costs exactly one request: three lines, three orders for data, and no extra one
    // after the last line.
    EXPECT_EQ(sensor->Log().RequestOrders(), (QList<int>(3, link::ORD_GETDATA)));
    // The order matters too: the warning comes before the recording starts and the saved message
    // after it ends.
    EXPECT_EQ(popups.messageTexts(), (QList<QString>{notOpenWarning, fileSaved}));
    EXPECT_EQ(Number(Rec(), R::DispRecordedValues), 3.0);
    EXPECT_EQ(Number(Rec(), R::DispRemaining), 0.0);
    EXPECT_EQ(link::transfer.poll, 0);
    ExpectIdleAgain();
}

// Both start buttons first ask whether the file is the right one; no records nothing.
TEST_F(RecorderPanel, AnsweringNoToTheFileQuestionRecordsNothing) {
    Connect();
    OpenRecorder();
    const struct {
        int mode, button;
    } starts[] = {{recorder::MODE_TIMED_UNTIL_STOP, R::ButtonStartRecord},
                  {recorder::MODE_TRIGGERED, R::ButtonStartTrigRec}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.mode);
        popups.clear();
        Choose(Rec(), R::EditSelectDataRec, s.mode);
        popups.QueueConfirm(0);
        Click(Rec(), s.button);
        Flush();
        ASSERT_EQ(popups.shown().size(), 1);
        EXPECT_EQ(popups.shown()[0].kind, ui::ScriptedPopups::Kind::Confirm);
        EXPECT_EQ(popups.shown()[0].title, attention);
        // The question as it always was, and the file it means beneath it.
        EXPECT_EQ(popups.shown()[0].text,
                  QStringLiteral("Are you sure, that you have selected the right file name?") +
                      QStringLiteral("\n\n") +
                      QDir::toNativeSeparators(program::programPaths.recFileName));
        EXPECT_FALSE(QFile::exists(program::programPaths.recFileName));
        EXPECT_TRUE(Requests().isEmpty());
        EXPECT_EQ(Dimmed(Rec(), R::EditSelectDataRec), 0);
    }
}

// A timed recording with a pause between frames: each line holds the frame the sensor sent
// for it, and STOP pressed while the recording waits out its interval ends it there, not
// at the end of the interval.
TEST_F(RecorderPanel, StopInsideTheIntervalEndsATimedRecordingAtOnce) {
    Connect();
    sensor->SetNoise(true); // frames differ, so each line shows its own
    OpenRecorder();
    constexpr int interval = 1;
    // StartTimed does not return until the recording is over, so STOP has to be pressed from
    // within. The callback returns false until two frames are counted, then presses the button and
    // returns true.
    const WhileBusy duringRecording([&] {
        if (Number(Rec(), R::DispFrameCount) < 2.0) {
            return false;
        }
        Click(Rec(), R::ButtonStopRecord); // the second cycle now waits out its interval
        return true;
    });
    // A negative value means that the saved message never came, which the assertion below tells
    // apart from a message that came late.
    double intoTheCycle = -1.0;
    popups.onShow = [&](const ui::ScriptedPopups::Shown& s) {
        if (s.text == fileSaved) {
            // The time is taken at the moment the message appears, not after StartTimed returns,
            // so that the work of closing the recording does not count. Both it and the interval
            // are in seconds, so a value below 1 means the wait was cut short.
            intoTheCycle = ui::Timer() - recorder::recorderState.recstart;
        }
    };
    StartTimed(recorder::MODE_TIMED_UNTIL_STOP, interval);

    // The expected lines are built from the replies the simulated sensor logged, in the order
    // sent. The recorder is thus compared with what went over the line and not with its own
    // variables.
    QList<QByteArray> sent;
    for (const sim::LogEntry& e : sensor->Log().EntriesOf(sim::LogDirection::Reply)) {
        sent.append(RecordValues(e.bytes));
    }
    EXPECT_EQ(sensor->Log().RequestOrders(), (QList<int>(2, link::ORD_GETDATA)));
    EXPECT_EQ(RecordedValues(), sent);
    // value() yields an empty array when a reply is missing, so too few replies fail here instead
    // of reading past the end of the list.
    EXPECT_NE(sent.value(0), sent.value(1));
    ASSERT_GE(intoTheCycle, 0.0) << "the recording did not end with its message: "
                                 << popups.messageTexts().join(u'|').toStdString();
    EXPECT_LT(intoTheCycle, interval) << "the recording waited its interval out";
    ExpectIdleAgain();
}

// The sensor stops answering during a recording until stopped: the cycle that timed out
// still writes its line, with the values of the frame before, and the recording ends.
TEST_F(RecorderPanel, ATimeOutEndsATimedRecordingAfterItsLine) {
    Connect();
    sensor->SetNoise(true); // frames differ, so the repeated line shows
    OpenRecorder();
    sensor->SetSilentAfterFrames(2);
    // While the recording waits for the third reply: the start button is red, the
    // settings and the mode cannot be changed.
    int colour = -1;
    int intervalMode = -1;
    int ringDimmed = -1;
    // At a frame count of 2 the sensor has given its last reply, so this looks at the panel in the
    // middle of the third cycle. The results are kept in variables and checked once the recording
    // is over; -1 there means that the moment never came.
    const WhileBusy duringLoop([&] {
        if (Number(Rec(), R::DispFrameCount) < 2.0) {
            return false;
        }
        colour = Attribute(R::ButtonStartRecord, ui::attr::CmdButtonColor);
        intervalMode = Attribute(R::EditInterval, ui::attr::CtrlMode);
        ringDimmed = Dimmed(Rec(), R::EditSelectDataRec);
        return true;
    });
    StartTimed(recorder::MODE_TIMED_UNTIL_STOP, 0);
    EXPECT_EQ(colour, 0xFF0000);
    EXPECT_EQ(intervalMode, ui::MODE_INDICATOR);
    EXPECT_EQ(ringDimmed, 1);

    const QList<QByteArray> values = RecordedValues();
    // Two answered cycles and the one that timed out make three lines. The third repeats the
    // second because no newer frame arrived, and noise makes sure that two different frames would
    // not look alike.
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[2], values[1]);
    // The cycle that timed out is counted as well, although only two frames came in.
    EXPECT_EQ(Number(Rec(), R::DispFrameCount), 3.0);
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_EQ(Text(h().datapanel, uir::DATAP::DispStatus), QStringLiteral("TIMEOUT"));
    EXPECT_TRUE(Shown(fileSaved));
    ExpectIdleAgain();
}

TEST_F(RecorderPanel, ManualRecordingBeforeAnyFrameWritesZeros) {
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_MANUAL);
    for (int press = 0; press < 2; ++press) {
        Click(Rec(), R::ButtonManualRecord);
        Flush();
    }
    const QList<QByteArray> lines = FileLines();
    ASSERT_EQ(lines.size(), 2);
    // After date and time come nine values, one for each header column from CH_REF to TEMP. GF and
    // PP carry one decimal even at zero, the others none. Unlike the header, a data line has no
    // tab at its end.
    const QRegularExpression zeros(
        QStringLiteral("^\\d\\d-\\d\\d-\\d{4}\\t\\d\\d:\\d\\d:\\d\\d\\t0\\t0\\t0\\t0\\t0\\t0\\."
                       "0\\t0\\.0\\t0\\t0$"));
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(zeros.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
    }
    EXPECT_EQ(Number(Rec(), R::DispRecordedValues), 2.0);
    EXPECT_EQ(Dimmed(Rec(), R::ButtonManualRecord), 0);
    // Nothing was asked of the sensor, and every press added a point to the graphs.
    EXPECT_TRUE(sensor->Log().Requests().isEmpty());
    EXPECT_EQ(recorder::recorderGraphs.traces[recorder::SIGNAL_CH_REF].Count(), 2u);
}

// RECORD ONE FRAME takes the values last received, whenever they came: while GO runs it
// says nothing; before any frame, and after STOP, it tells the operator what the line holds.
TEST_F(RecorderPanel, ManualRecordingSaysWhenTheValuesAreNotLive) {
    Connect();
    OpenRecorder();
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_MANUAL);
    const auto record = [&] {
        popups.clear();
        Click(Rec(), R::ButtonManualRecord);
        Flush();
        return popups.shown();
    };
    const auto before = record();
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before.first().title, attention);
    EXPECT_TRUE(before.first().text.startsWith("No values have been received yet"))
        << before.first().text.toStdString();

    QList<ui::ScriptedPopups::Shown> whileLive{{}};
    const WhileBusy duringGo([&] {
        if (sensor->Log().RequestOrders().size() < 3) {
            return false;
        }
        whileLive = record();
        Click(h().mainpanel, uir::MAINP::ButtonStop);
        return true;
    });
    Click(h().mainpanel, uir::MAINP::ButtonGo);
    Flush();
    EXPECT_TRUE(whileLive.isEmpty());

    const auto after = record();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after.first().text.startsWith(
        "The line holds the values received at " +
        panels::valueState.lastFrame.toString(QStringLiteral("HH:mm:ss"))))
        << after.first().text.toStdString();
    EXPECT_TRUE(after.first().text.contains("no values are coming in now"));
    EXPECT_EQ(FileLines().size(), 3); // each press wrote its line
}

TEST_F(RecorderPanel, TheGraphPanelShowsTheChosenSignal) {
    OpenRecorder();
    Click(Rec(), R::ButtonShowGraph);
    Flush();
    EXPECT_TRUE(ui::IsPanelVisible(Graphs()));
    EXPECT_FALSE(ui::IsPanelVisible(h().datapanel));
    EXPECT_FALSE(ui::IsPanelVisible(h().calibpanel3));

    const int graphs[] = {G::PanelGraphChRef, G::PanelGraphChDir, G::PanelGraphChDif,
                          G::PanelGraphNorm,  G::PanelGraphInt,   G::PanelGraphGf,
                          G::PanelGraphTemp,  G::PanelGraphPp};
    for (int signal : {5, 0, 7, 6, 3, 1, 4, 2}) {
        Choose(Graphs(), G::EditSignal, signal);
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(Visible(Graphs(), graphs[s]), s == signal)
                << "signal " << signal << ", graph " << s;
        }
    }

    // GF chosen; two frames recorded by hand after a reset: a point at x = 0, then a line
    // to x = 1, fractions kept.
    Choose(Graphs(), G::EditSignal, recorder::SIGNAL_GF);
    Choose(Rec(), R::EditSelectDataRec, recorder::MODE_MANUAL);
    for (double gf : {85.3, 86.7}) {
        params::measuredData.dataGfDouble = gf;
        params::measuredData.dataTemp = 33;
        params::measuredData.dataPPDouble = gf / 10;
        Click(Rec(), R::ButtonManualRecord);
        Flush();
        if (gf == 85.3) {
            std::vector<double> x, y;
            recorder::recorderGraphs.traces[recorder::SIGNAL_GF].Polyline(x, y);
            EXPECT_EQ(x, std::vector<double>{0.0});
            EXPECT_EQ(y, std::vector<double>{85.3});
        }
    }
    // The frame axis of two frames reads 0 and 1, nothing between.
    QList<double> ticks;
    ASSERT_EQ(ui::GetGraphXTicks(Graphs(), G::PanelGraphGf, &ticks), 0);
    EXPECT_EQ(ticks, QList<double>({0.0, 1.0}));
    // PP, which every line of the file holds, has its graph and display too.
    std::vector<double> ppX, ppY;
    recorder::recorderGraphs.traces[recorder::SIGNAL_PP].Polyline(ppX, ppY);
    EXPECT_EQ(ppY, (std::vector<double>{8.53, 8.67}));
    EXPECT_DOUBLE_EQ(Number(Graphs(), G::DispGpPp), 8.67);
    std::vector<double> x, y;
    recorder::recorderGraphs.traces[recorder::SIGNAL_GF].Polyline(x, y);
    EXPECT_EQ(x, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(y, (std::vector<double>{85.3, 86.7}));
    int plots = -1;
    ui::GetNumGraphPlots(Graphs(), G::PanelGraphGf, &plots);
    EXPECT_EQ(plots, 1) << "the visible graph draws its trace";
    EXPECT_DOUBLE_EQ(Number(Graphs(), G::DispGpGf), 86.7);
    EXPECT_EQ(Number(Graphs(), G::DispGpTemp), 33.0);
    EXPECT_DOUBLE_EQ(Number(h().gfpanel, uir::GFPANEL::DispGFBig), 86.7);

    Click(Graphs(), G::ButtonGpClose);
    Flush();
    EXPECT_FALSE(ui::IsPanelVisible(Graphs()));
    EXPECT_TRUE(ui::IsPanelVisible(h().datapanel));
    EXPECT_FALSE(ui::IsPanelVisible(h().calibpanel3));
}

// A signal has one colour wherever it is drawn: the recorder's graphs, the scope's charts
// and bars, and the monitor's trend.
TEST(SignalColours, OneColourPerSignalAcrossScopeRecorderAndMonitor) {
    ui::PanelFileDesc file;
    QString error;
    ASSERT_TRUE(ui::ReadPanelFile(QStringLiteral(PELKO_PANEL_FILE), &file, &error))
        << error.toStdString();
    const auto traceColour = [&](int resource, int control, int trace) {
        const ui::PanelDesc* panel = file.FindResource(resource);
        const ui::ControlDesc* chart = panel != nullptr ? panel->FindControl(control) : nullptr;
        return chart != nullptr && trace < chart->chart.traces.size()
                   ? chart->chart.traces[trace].color
                   : -1;
    };
    const struct {
        int signal, resource, chart, trace;
    } drawn[] = {
        {recorder::SIGNAL_CH_REF, uir::DATAP::Resource, uir::DATAP::GraphRaw1, 0},
        {recorder::SIGNAL_CH_DIR, uir::DATAP::Resource, uir::DATAP::GraphRaw1, 1},
        {recorder::SIGNAL_CH_DIF, uir::DATAP::Resource, uir::DATAP::GraphRaw1, 2},
        {recorder::SIGNAL_NORM, uir::DATAP::Resource, uir::DATAP::GraphNorm, 0},
        {recorder::SIGNAL_INT, uir::DATAP::Resource, uir::DATAP::GraphInt, 0},
        {recorder::SIGNAL_GF, uir::DATAP::Resource, uir::DATAP::GraphGF, 0},
        {recorder::SIGNAL_GF, uir::MONITORP::Resource, uir::MONITORP::GraphMonitor, 0},
        // The recorder's own legends name the colour it draws in.
        {recorder::SIGNAL_CH_REF, G::Resource, G::PanelGraphChRef, 0},
        {recorder::SIGNAL_CH_DIR, G::Resource, G::PanelGraphChDir, 0},
        {recorder::SIGNAL_CH_DIF, G::Resource, G::PanelGraphChDif, 0},
        {recorder::SIGNAL_NORM, G::Resource, G::PanelGraphNorm, 0},
        {recorder::SIGNAL_INT, G::Resource, G::PanelGraphInt, 0},
        {recorder::SIGNAL_GF, G::Resource, G::PanelGraphGf, 0},
        {recorder::SIGNAL_TEMP, G::Resource, G::PanelGraphTemp, 0},
    };
    for (const auto& d : drawn) {
        EXPECT_EQ(traceColour(d.resource, d.chart, d.trace), recorder::ColourOfSignal(d.signal))
            << "signal " << d.signal << ", chart " << d.chart;
    }
    // The scope's bars fill in their channel's colour too.
    const ui::PanelDesc* scope = file.FindResource(uir::DATAP::Resource);
    ASSERT_NE(scope, nullptr);
    const struct {
        int signal, bar;
    } bars[] = {{recorder::SIGNAL_CH_REF, uir::DATAP::BarChRef},
                {recorder::SIGNAL_CH_DIR, uir::DATAP::BarChDir},
                {recorder::SIGNAL_CH_DIF, uir::DATAP::BarChDif}};
    for (const auto& b : bars) {
        ASSERT_NE(scope->FindControl(b.bar), nullptr);
        EXPECT_EQ(scope->FindControl(b.bar)->color, recorder::ColourOfSignal(b.signal)) << "bar " << b.bar;
    }
}

// A record file that cannot be written, in every kind of recording: the operator is told
// which file and why, the recording stops, and nothing claims the file was saved.
TEST_F(RecorderPanel, AnUnwritableRecordFileStopsTheRecording) {
    struct Where {
        const char* name;
        QString path;
        QString reason;
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    const QString underGone = dir.filePath(QStringLiteral("gone/RecordFile.dat"));
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("gone")));
    QFile regular(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    const Where places[] = {
        {"directory removed", underGone, QStringLiteral("No such file or directory")},
        {"under a regular file", dir.filePath(QStringLiteral("plain/RecordFile.dat")),
         QStringLiteral("Not a directory")},
    };
    Connect();
    OpenRecorder();
    for (const Where& w : places) {
        for (int mode : {1, 2, 3}) {
            SCOPED_TRACE(std::string(w.name) + ", mode " + std::to_string(mode));
            program::programPaths.recFileName = w.path;
            popups.clear();
            sensor->Log().Clear();
            Choose(Rec(), R::EditSelectDataRec, mode);
            popups.QueueConfirm(1);
            const int button = mode == 1   ? R::ButtonStartRecord
                               : mode == 2 ? R::ButtonManualRecord
                                           : R::ButtonStartTrigRec;
            Click(Rec(), button);
            Flush();

            const QList<ui::ScriptedPopups::Shown>& shown = popups.shown();
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.last().title, attention);
            EXPECT_TRUE(shown.last().text.contains(w.path)) << shown.last().text.toStdString();
            EXPECT_TRUE(shown.last().text.contains(w.reason)) << shown.last().text.toStdString();
            EXPECT_FALSE(Shown(fileSaved));
            EXPECT_EQ(link::transfer.poll, 0);
            EXPECT_FALSE(QFile::exists(w.path));
            EXPECT_EQ(Dimmed(Rec(), R::EditSelectDataRec), 0);
            if (mode == 1) {
                EXPECT_EQ(Requests().size(), 1) << "no request after the line failed";
                EXPECT_EQ(Attribute(R::ButtonStartRecord, ui::attr::CmdButtonColor), 0xE0E0E0);
            } else if (mode == 2) {
                EXPECT_EQ(Number(Rec(), R::DispRecordedValues), 0.0);
            } else {
                WaitForRequests(2);
                EXPECT_EQ(Requests(), (QList<std::pair<int, int>>{{link::ORD_AUTOSEND, 1},
                                                                  {link::ORD_AUTOSEND, 0}}));
                EXPECT_TRUE(ui::WaitUntil([&] { return !sensor->AutoSending(); }, 5.0));
                EXPECT_EQ(Attribute(R::ButtonStartTrigRec, ui::attr::CmdButtonColor), 0xE0E0E0);
            }
        }
    }
}

// Right clicks through the real widgets: each control brings its help text under "INFO!",
// and nothing else happens.
TEST_F(RecorderPanel, RightClicksShowTheHelpTexts) {
    struct Help {
        int mode; // the recorder mode in which the control is on show
        int panel;
        int control;
        const char* text;
    };
    const int graphs = 1000; // stands for the graph panel, loaded later
    const Help cases[] = {
        {0, 0, uir::MAINP::ButtonRecorder, " Switch to data recorder."},
        {0, Rec(), R::EditSelectDataRec, " Select how to record data frame. "},
        {0, Rec(), R::EditInterval,
         " Choose a even interval for recording. \n Minimum interval is 1 second. "},
        {0, Rec(), R::EditRecVal, " Choose how many Data should be recorded. "},
        {0, Rec(), R::DispRecordTimeDays,
         " Displays the time for recording \n when all VALUES will be recorded."},
        {0, Rec(), R::DispRecordTimeSeconds,
         " Displays the time for recording \n when all VALUES will be recorded."},
        {0, Rec(), R::DispRecordedValues, " Displays how many values are already recorded."},
        {0, Rec(), R::DispRemaining, " Displays how many values remain to be recorded."},
        {0, Rec(), R::ButtonStartRecord, " Start data record."},
        {0, Rec(), R::ButtonStopRecord, " Stop data record."},
        {3, Rec(), R::ButtonStartTrigRec, " Start data record."},
        {3, Rec(), R::ButtonStopTrigRec, " Stop data record."},
        {2, Rec(), R::ButtonManualRecord,
         " Record one frame manually \n and append to existing file. "},
        {2, Rec(), R::ButtonSelRecFile, " Select a record file for data save. "},
        {2, Rec(), R::DispRecFile, " Shows the path of the record file. "},
        {2, Rec(), R::ButtonShowGraph, " Open panel with graphical display."},
        {2, graphs, G::ButtonGpClose, " Close PANEL and return to MAIN PANEL. "},
        {2, graphs, G::EditSignal, " Select Signal to be displayed in the graph. "},
        {2, graphs, G::PanelGraphChRef, " Displays the signals selected with SIGNAL. "},
    };
    OpenRecorder();
    ui::DisplayPanel(Graphs());
    for (const Help& c : cases) {
        const int panel = c.panel == 0 ? h().mainpanel : c.panel == graphs ? Graphs() : c.panel;
        SCOPED_TRACE(c.text);
        Choose(Rec(), R::EditSelectDataRec, c.mode);
        RightClickShowsHelp(popups, panel, c.control, c.text);
    }
    EXPECT_FALSE(QFile::exists(program::programPaths.recFileName));
    EXPECT_TRUE(ui::IsPanelVisible(Graphs())) << "CLOSE's right click closed the graphs";
}

// Closing the recorder panel stops the sensor's automatic sending, and nothing more.
TEST_F(RecorderPanel, ClosingThePanelStopsAutomaticSending) {
    Connect();
    OpenRecorder();
    // Closing the widget takes the same way as the window's own close button. Automatic sending
    // was never started here, so the order to stop it is sent regardless of the mode, and it must
    // be the only request.
    ui::PanelWidget(Rec())->close();
    WaitForRequests(1);
    EXPECT_EQ(Requests(), (QList<std::pair<int, int>>{{link::ORD_AUTOSEND, 0}}));
    EXPECT_TRUE(popups.shown().isEmpty());
}

} // namespace
