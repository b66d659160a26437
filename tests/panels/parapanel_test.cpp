// The parameter panel as the operator works it: range notices, how the panels follow the
// trigger mode, the evaluation mode, external teach and PMODE.

#include "tests/programfixture.h"

#include "panels/parachecks.h"
#include "tests/qtprint.h"

namespace {

using namespace programtest;
namespace PARAP = uir::PARAP;

class ParameterPanel : public ProgramTest {
protected:
    int Para() const { return h().parapanel; }
    QList<int> TriggerValues() const {
        QList<int> values;
        int n = 0;
        ui::GetNumListItems(Para(), PARAP::EditTrigger, &n);
        for (int i = 0; i < n; ++i) {
            int v = -1;
            ui::GetValueFromIndex(Para(), PARAP::EditTrigger, i, &v);
            values << v;
        }
        return values;
    }
    // The notices shown since the last clear, as "title|text".
    QStringList Notices() const {
        QStringList out;
        for (const auto& s : popups.shown()) {
            out << s.title + "|" + s.text;
        }
        return out;
    }
};

// The range notices as the operator reads them, spelled out.
constexpr char maxvecNotice[] =
    " ATTENTION! \n \n MAXVEC-No. IS TOO HIGH \n DECREASE MAXVEC-No. OR SWITCH TO OUTMODE=BINARY";
constexpr char analogRangeNotice[] =
    "Notice:  \n Analog output range must be higher than 10 units.";
constexpr char profileRangeNotice[] = " Notice:  \n The Profile range must be at least 25%.";

QString Notice(const char* text) {
    return QStringLiteral("INFO!|") + QString::fromLatin1(text);
}

TEST_F(ParameterPanel, RangeNoticesWarnOnlyWhenTheRangeFails) {
    Choose(Para(), PARAP::EditTrigger, 1); // SELF: the profile range can be entered
    struct Case {
        const char* name;
        int begControl, endControl;
        const char* beg;
        const char* end;
        const char* notice; // nullptr: none
    } cases[] = {
        {"profile 10-35", PARAP::ProfileBeg, PARAP::ProfileEnd, "10", "35", nullptr},
        {"profile 10-34", PARAP::ProfileBeg, PARAP::ProfileEnd, "10", "34", profileRangeNotice},
        {"profile 50-40", PARAP::ProfileBeg, PARAP::ProfileEnd, "50", "40", profileRangeNotice},
        {"analog 0-10", PARAP::AnaOutBeg, PARAP::AnaOutEnd, "0", "10", nullptr},
        {"analog 0-9", PARAP::AnaOutBeg, PARAP::AnaOutEnd, "0", "9", analogRangeNotice},
        {"analog 100-100", PARAP::AnaOutBeg, PARAP::AnaOutEnd, "100", "100", analogRangeNotice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first field is entered where the pair passes, so only the second one's
        // commit can raise the notice.
        Type(Para(), c.endControl, c.endControl == PARAP::ProfileEnd ? "100" : "1000");
        Type(Para(), c.begControl, c.beg);
        popups.clear();
        Type(Para(), c.endControl, c.end);
        EXPECT_EQ(Notices(), c.notice ? QStringList{Notice(c.notice)} : QStringList{});
        // The values stay as entered.
        EXPECT_EQ(Value(Para(), c.begControl), QString(c.beg).toInt());
        EXPECT_EQ(Value(Para(), c.endControl), QString(c.end).toInt());
    }
}

TEST_F(ParameterPanel, MaxvecNoticeWithTheDirectOutputModes) {
    struct Case {
        int outmode; // 1 BINARY, 2 DIRECT LO, 3 DIRECT HI
        const char* maxno;
        bool notice;
    } cases[] = {
        {1, "6", false}, {2, "6", true},   {3, "6", true},  {2, "5", false},
        {3, "5", false}, {1, "31", false}, {3, "31", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "OUTMODE " << c.outmode << " MAXVEC " << c.maxno);
        Type(Para(), PARAP::EditMaxNo, "1");
        Choose(Para(), PARAP::EditDigitalOutmode, c.outmode);
        popups.clear();
        Type(Para(), PARAP::EditMaxNo, c.maxno);
        EXPECT_EQ(Notices(), c.notice ? QStringList{Notice(maxvecNotice)} : QStringList{});
        EXPECT_EQ(Value(Para(), PARAP::EditMaxNo), QString(c.maxno).toInt());
    }
    // Changing OUTMODE checks too; and with MAXVEC-No. 8 and DIRECT HI every change of the
    // trigger mode repeats the warning.
    Type(Para(), PARAP::EditMaxNo, "8");
    Choose(Para(), PARAP::EditDigitalOutmode, 2);
    popups.clear();
    Choose(Para(), PARAP::EditDigitalOutmode, 1); // one step on the ring each
    EXPECT_EQ(Notices(), QStringList{});
    Choose(Para(), PARAP::EditDigitalOutmode, 2);
    Choose(Para(), PARAP::EditDigitalOutmode, 3);
    EXPECT_EQ(Notices(), QStringList(2, Notice(maxvecNotice)));
    popups.clear();
    Choose(Para(), PARAP::EditTrigger, 1);
    EXPECT_EQ(Notices(), QStringList{Notice(maxvecNotice)});
}

TEST_F(ParameterPanel, TriggerModeDecidesWhatIsUsableAndShown) {
    const program::PanelHandles& hh = h();
    struct Row {
        int trigger;
        int externTeachDimmed, averageDimmed, stTrshDimmed, profileDimmed;
        int profileShown; // PROFILE button and PP display
        int ledShown;
    } rows[] = {
        {0, 0, 0, 1, 1, 0, 0}, // CONT
        {1, 0, 1, 0, 0, 1, 1}, // SELF
        {2, 1, 0, 1, 1, 0, 1}, // EXT1
        {3, 1, 0, 1, 1, 0, 1}, // EXT2
        {4, 1, 1, 1, 0, 1, 1}, // EXT3
        {5, 1, 0, 1, 1, 0, 1}, // EXT4
    };
    for (int evalmode : {0, 1}) {
        Choose(Para(), PARAP::Evalmode, evalmode);
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "evalmode " << evalmode << " trigger " << r.trigger);
            Choose(Para(), PARAP::EditTrigger, 0);
            // External teach switched on without its list being adjusted yet: an
            // external trigger mode switches it off again.
            ui::SetCtrlVal(Para(), PARAP::ExternTeach, 1);
            Choose(Para(), PARAP::EditTrigger, r.trigger);
            EXPECT_EQ(Value(Para(), PARAP::ExternTeach), r.externTeachDimmed ? 0 : 1);
            EXPECT_EQ(Dimmed(Para(), PARAP::ExternTeach), r.externTeachDimmed);
            EXPECT_EQ(Dimmed(Para(), PARAP::EditAverage), r.averageDimmed);
            EXPECT_EQ(Dimmed(Para(), PARAP::EditStTrsh), r.stTrshDimmed);
            EXPECT_EQ(Dimmed(Para(), PARAP::ProfileBeg), r.profileDimmed);
            EXPECT_EQ(Dimmed(Para(), PARAP::ProfileEnd), r.profileDimmed);
            EXPECT_EQ(Visible(hh.datapanel, uir::DATAP::ButtonProfile), r.profileShown);
            EXPECT_EQ(Visible(hh.datapanel, uir::DATAP::DispPP), r.profileShown);
            EXPECT_EQ(Visible(hh.datapanel, uir::DATAP::LedTrig), r.ledShown);
            // The monitor watches triggered parts' gloss: GF evaluation with a trigger.
            EXPECT_EQ(Visible(hh.mainpanel, uir::MAINP::ButtonMonitor),
                      evalmode == 1 && r.trigger != 0 ? 1 : 0);
        }
    }
}

TEST_F(ParameterPanel, ExternalTeachTakesTheExternalTriggersOffTheList) {
    Choose(Para(), PARAP::EditTrigger, 1);
    Choose(Para(), PARAP::ExternTeach, 1);
    EXPECT_EQ(TriggerValues(), QList<int>({0, 1}));
    EXPECT_EQ(Value(Para(), PARAP::EditTrigger), 1);
    Choose(Para(), PARAP::ExternTeach, 0);
    EXPECT_EQ(TriggerValues(), QList<int>({0, 1, 2, 3, 4, 5}));
    QString label;
    ui::GetLabelFromIndex(Para(), PARAP::EditTrigger, 5, &label);
    EXPECT_EQ(label, "EXT4");

    // An external trigger mode switches external teach off and keeps it there.
    Choose(Para(), PARAP::EditTrigger, 2);
    EXPECT_EQ(Value(Para(), PARAP::ExternTeach), 0);
    EXPECT_EQ(Dimmed(Para(), PARAP::ExternTeach), 1);
    EXPECT_EQ(TriggerValues(), QList<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(ParameterPanel, PmodeAndEvaluationModeAdaptThePanels) {
    Choose(Para(), PARAP::EditPmode, 1);
    EXPECT_EQ(Dimmed(Para(), PARAP::SlidePower), 1);
    Choose(Para(), PARAP::EditPmode, 0);
    EXPECT_EQ(Dimmed(Para(), PARAP::SlidePower), 0);

    Choose(Para(), PARAP::Evalmode, 1);
    EXPECT_EQ(Value(h().datapanel, uir::DATAP::SelectSource), 2);
    EXPECT_EQ(Visible(h().mainpanel, uir::MAINP::ButtonCalibrate), 1);
    EXPECT_EQ(Dimmed(Para(), PARAP::EditIntlim), 1);
    EXPECT_EQ(Dimmed(Para(), PARAP::EditBias), 0);
    int precision = -1;
    ui::GetTableCellAttribute(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(3, 17),
                              ui::attr::CellPrecision, &precision);
    EXPECT_EQ(precision, 1);
    // The scope shows the GF chart for the SOURCE set.
    EXPECT_EQ(Visible(h().datapanel, uir::DATAP::GraphGF), 1);
    EXPECT_EQ(Visible(h().datapanel, uir::DATAP::GraphNorm), 0);

    Choose(Para(), PARAP::Evalmode, 0);
    EXPECT_EQ(Value(h().datapanel, uir::DATAP::SelectSource), 0);
    EXPECT_EQ(Visible(h().mainpanel, uir::MAINP::ButtonCalibrate), 0);
    EXPECT_EQ(Dimmed(Para(), PARAP::EditIntlim), 0);
    EXPECT_EQ(Dimmed(Para(), PARAP::EditBias), 1);
    ui::GetTableCellAttribute(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(3, 17),
                              ui::attr::CellPrecision, &precision);
    EXPECT_EQ(precision, 0);
    EXPECT_EQ(Visible(h().datapanel, uir::DATAP::GraphGF), 0);
    EXPECT_EQ(Visible(h().datapanel, uir::DATAP::GraphNorm), 1);
}

} // namespace
