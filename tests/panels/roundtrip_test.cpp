// A set read from the sensor or loaded from a file is shown exactly and goes back as it
// came: over every trigger mode, with external teach off and on, in both evaluation modes,
// whatever the panel showed before. A set with external teach on and an external trigger
// mode cannot be shown (the TRIGGER list then holds CONT and SELF only): the list keeps
// its selection, CONT when that was an external mode, and that is what goes back.

#include "tests/panels/paramsetfixture.h"
#include "tests/programfixture.h"

#include "panels/paneltransfer.h"
#include "params/conversions.h"
#include "params/paramfile.h"
#include "sim/memory.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>

namespace {

using namespace programtest;
using P = params::SensorParameters;
using Words = std::array<uint16_t, params::anzpara>;

// A set in block layout, every value apart from the panel file's defaults.
Words SetWords(uint16_t evalmode, uint16_t trigger, uint16_t extteach) {
    uint16_t pp[512] = {};
    params::CopyVarsToPP(paneltest::SetForMode(evalmode, trigger, extteach), pp);
    Words words{};
    std::copy(pp, pp + params::anzpara, words.begin());
    return words;
}

struct Case {
    uint16_t evalmode, trigger, extteach;
    uint16_t before; // the trigger mode on show before, with external teach off
    // The trigger mode the set is shown with (and goes back with).
    uint16_t Shown() const {
        if (extteach == 1 && trigger >= 2) {
            return before >= 2 ? 0 : before;
        }
        return trigger;
    }
};

std::string Name(const Case& c) {
    return "evalmode " + std::to_string(c.evalmode) + ", trigger " + std::to_string(c.trigger) +
           ", extern teach " + std::to_string(c.extteach) + ", before " + std::to_string(c.before);
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (uint16_t evalmode : {0, 1}) {
        for (uint16_t trigger = 0; trigger <= 5; ++trigger) {
            for (uint16_t extteach : {0, 1}) {
                for (uint16_t before : {sim::TRIG_CONT, sim::TRIG_SELF, sim::TRIG_EXT2}) {
                    cases.push_back({evalmode, trigger, extteach, before});
                }
            }
        }
    }
    return cases;
}

class RoundTrip : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        program::programPaths.paraFileName = dir.path();
        Connect();
    }

    // The panels' set in block layout, as SEND takes it.
    static Words PanelWords() {
        panels::GetPanelValues();
        uint16_t pp[512] = {};
        params::CopyVarsToPP(params::sensorParameters, pp);
        Words words{};
        std::copy(pp, pp + params::anzpara, words.begin());
        return words;
    }
    // What the panel showed before: a set of the other evaluation mode, external teach off.
    static void ShowBefore(const Case& c) {
        const Words words = SetWords(1 - c.evalmode, c.before, 0);
        params::CopyFileParatoVars(words.data(), params::sensorParameters);
        link::Panels().ShowReceivedSet();
        ASSERT_EQ(PanelWords(), words);
    }
    static void Target(int button) {
        Click(h().mainpanel, button);
        Flush();
    }
    Words SensorWords() const {
        const sim::SensorMemory& ram = sensor->Model().ram;
        Words words{};
        std::copy(ram.para.begin(), ram.para.end(), words.begin());
        std::copy(ram.teach.begin(), ram.teach.end(), words.begin() + sim::PARA_COUNT);
        return words;
    }
    void SetSensorWords(const Words& words) {
        sim::SensorMemory& ram = sensor->Model().ram;
        std::copy(words.begin(), words.begin() + sim::PARA_COUNT, ram.para.begin());
        std::copy(words.begin() + sim::PARA_COUNT, words.end(), ram.teach.begin());
    }
    // The panels show the set: every value, the TRIGGER and EXTERN TEACH controls included.
    static void ExpectShown(const Words& expected, const Case& c) {
        EXPECT_EQ(PanelWords(), expected);
        EXPECT_EQ(Value(h().parapanel, uir::PARAP::EditTrigger), c.Shown());
        EXPECT_EQ(Value(h().parapanel, uir::PARAP::ExternTeach), c.extteach);
        EXPECT_EQ(Value(h().parapanel, uir::PARAP::Evalmode), c.evalmode);
        // The panels are adapted to the set on show.
        EXPECT_EQ(Visible(h().datapanel, uir::DATAP::LedTrig), c.Shown() != 0 ? 1 : 0);
    }

    QTemporaryDir dir;
    paneltest::FileDialog dialog{&popups};
};

// GET from the sensor's RAM, then SEND to it: the sensor gets its set back unchanged.
TEST_F(RoundTrip, SetFromTheSensorIsShownExactlyAndGoesBackUnchanged) {
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(Name(c));
        Target(uir::MAINP::SelectRAM);
        ASSERT_NO_FATAL_FAILURE(ShowBefore(c));
        const Words set = SetWords(c.evalmode, c.trigger, c.extteach);
        Words expected = set;
        expected[8] = c.Shown();
        SetSensorWords(set);

        Target(uir::MAINP::ButtonGet);
        ASSERT_EQ(link::transfer.comecho, 1);
        ExpectShown(expected, c);

        SetSensorWords(Words{}); // what SEND writes must come from the panels
        Target(uir::MAINP::ButtonSend);
        ASSERT_EQ(link::transfer.comecho, 1);
        EXPECT_EQ(SensorWords(), expected);
    }
    EXPECT_TRUE(popups.shown().isEmpty());
}

// GET from a parameter file, then SEND to another: the file is written back word for word.
TEST_F(RoundTrip, SetFromAFileIsShownExactlyAndIsSavedUnchanged) {
    Target(uir::MAINP::SelectFILE);
    ASSERT_EQ(link::transfer.target, link::DATFILE);
    int n = 0;
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(Name(c));
        ASSERT_NO_FATAL_FAILURE(ShowBefore(c));
        const Words set = SetWords(c.evalmode, c.trigger, c.extteach);
        Words expected = set;
        expected[8] = c.Shown();
        const QString loaded = dir.filePath(QStringLiteral("in%1.ini").arg(n));
        const QString saved = dir.filePath(QStringLiteral("out%1.ini").arg(n++));
        ASSERT_TRUE(params::WriteParaFile(loaded, set.data()).ok);

        dialog.answers = {{ui::FILE_SELECT_EXISTING, loaded}};
        Target(uir::MAINP::ButtonGet);
        ExpectShown(expected, c);

        dialog.answers = {{ui::FILE_SELECT_NEW, saved}};
        Target(uir::MAINP::ButtonSend);
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), params::FormatParaFile(expected.data()));
    }
    EXPECT_TRUE(popups.shown().isEmpty());
}

} // namespace
