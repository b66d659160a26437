// Panels: loading by resource, failures, contracts, child placement, showing, hiding,
// discarding and the modal popup.

#include "uitest.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

namespace {

using namespace uitest;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own. Load
// hands back a panel handle, which the ui functions then take. Passing false as its third argument
// leaves the panel loaded but not shown, while the default shows it.
class Panels : public UiTest {};

// Loading and showing are separate steps: the handle already resolves to a complete top-level
// widget, with title and size set, before DisplayPanel is called.
TEST_F(Panels, LoadsByResourceAsAHiddenWindow) {
    const int main = Load(MAINF::Resource, 0, false);
    QWidget* w = ui::PanelWidget(main);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle(), "Fixture Main");
    EXPECT_EQ(w->size(), QSize(640, 420));
    EXPECT_FALSE(ui::IsPanelVisible(main)); // loaded, not yet displayed
    EXPECT_EQ(ui::DisplayPanel(main), 0);
    EXPECT_TRUE(ui::IsPanelVisible(main));
    EXPECT_EQ(ui::HidePanel(main), 0);
    EXPECT_FALSE(ui::IsPanelVisible(main));
    EXPECT_EQ(ui::SetPanelTitle(main, "Other"), 0);
    EXPECT_EQ(w->windowTitle(), "Other");
}

// The parent is shown on purpose and the child is not: Qt reports a child widget as visible only
// while its ancestors are, so the last check would fail under a hidden parent.
TEST_F(Panels, ChildPanelLiesInsideItsParentWhereTheProgramPutsIt) {
    const int main = Load(MAINF::Resource);
    const int child = Load(CHILDF::Resource, main, false);
    QWidget* w = ui::PanelWidget(child);
    EXPECT_FALSE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), ui::PanelWidget(main));
    // The top comes first here, whereas QPoint takes x first, so 119 ends up as the y coordinate.
    // Moving the panel must not show it.
    EXPECT_EQ(ui::SetPanelPos(child, 119, 8), 0);
    EXPECT_EQ(w->pos(), QPoint(8, 119)); // (top, left)
    EXPECT_FALSE(ui::IsPanelVisible(child));
    ui::DisplayPanel(child);
    EXPECT_TRUE(w->isVisible());
}

// A scalable window's content fills it: places and sizes follow its width and its height,
// each by its own factor to the file's, and the texts the smaller of the two, so that they
// fit; what the program reads stays in the file's units.
TEST_F(Panels, AScalableWindowScalesItsContentWithIt) {
    const int p = Load(SCALEF::Resource);
    QWidget* w = ui::PanelWidget(p);
    ASSERT_EQ(w->size(), QSize(200, 100));
    QWidget* big = ui::ControlWidget(p, SCALEF::DispBig);
    auto* digits = big->findChild<QLabel*>("field");
    ASSERT_NE(digits, nullptr);
    // Taken before the first resize, because every case is measured against the unscaled geometry
    // and not against the previous case.
    const QRect design = big->geometry();
    const struct {
        QSize window;
        // The factors are the window size over 200 x 100: 400 x 300 gives 2.0 and 3.0. The last
        // case returns to the start size, so rounding left over from earlier resizes would show.
        double sx, sy;
    } cases[] = {{{400, 300}, 2.0, 3.0}, {{100, 80}, 0.5, 0.8}, {{400, 200}, 2.0, 2.0},
                 {{200, 100}, 1.0, 1.0}};
    // Positions and sizes are each scaled and then rounded to the nearest pixel; a width of 180 at
    // 0.5 becomes 90.
    const auto px = [](int v, double s) { return static_cast<int>(std::lround(v * s)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.sx).arg(c.sy).toStdString());
        w->resize(c.window);
        // Lets pending resize and layout events run before anything is measured.
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(ui::PanelScaleX(p), c.sx);
        EXPECT_DOUBLE_EQ(ui::PanelScaleY(p), c.sy);
        EXPECT_DOUBLE_EQ(ui::PanelScale(p), std::min(c.sx, c.sy));
        EXPECT_EQ(big->geometry(), QRect(px(design.x(), c.sx), px(design.y(), c.sy),
                                         px(design.width(), c.sx), px(design.height(), c.sy)));
        // The unscaled text is 20 points. At 400 x 300 the smaller factor is 2, giving 40 points;
        // at 100 x 80 it is 0.5, giving 10.
        EXPECT_DOUBLE_EQ(digits->font().pointSizeF(), 20 * std::min(c.sx, c.sy));
        // Starts at a value no width can have, so a read that stores nothing cannot pass. The
        // attribute must stay 180 however large the widget has become.
        int width = -1;
        ui::GetCtrlAttribute(p, SCALEF::DispBig, ui::attr::Width, &width);
        EXPECT_EQ(width, 180);
    }
}

// Fitting into a smaller area makes a scalable window smaller; a window of fixed size is
// left as it is.
TEST_F(Panels, FittingIntoAnAreaShrinksOnlyScalableWindows) {
    const int scalable = Load(SCALEF::Resource);
    EXPECT_EQ(ui::FitPanelInto(scalable, QSize(150, 300)), 0);
    // The tighter side decides: 150/200 is 0.75 and 300/100 is 3, so both sides shrink by 0.75 to
    // 150 x 75.
    EXPECT_EQ(ui::PanelWidget(scalable)->size(), QSize(150, 75));
    EXPECT_DOUBLE_EQ(ui::PanelScale(scalable), 0.75);
    // The fit is worked out from the file's size, not the current one, so the shrunken window
    // grows back; the factor stops at 1 although 5 would fit.
    EXPECT_EQ(ui::FitPanelInto(scalable, QSize(1000, 1000)), 0);
    EXPECT_EQ(ui::PanelWidget(scalable)->size(), QSize(200, 100)); // never beyond the file's
    const int fixed = Load(MAINF::Resource);
    // Leaving a fixed window alone counts as success, so the result is 0 and not an error code.
    EXPECT_EQ(ui::FitPanelInto(fixed, QSize(100, 100)), 0);
    EXPECT_EQ(ui::PanelWidget(fixed)->size(), QSize(640, 420));
    EXPECT_EQ(ui::FitPanelInto(9999, QSize(100, 100)), ui::UIE_NO_PANEL);
}

TEST_F(Panels, ControlsSitAtTheirPlaces) {
    const int main = Load(MAINF::Resource);
    QWidget* go = ui::ControlWidget(main, MAINF::ButtonGo);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->geometry(), QRect(10, 360, 70, 28));
    // A numeric of 40 px keeps its label within its rectangle.
    EXPECT_EQ(ui::ControlWidget(main, MAINF::EditNo)->geometry(), QRect(10, 10, 90, 40));
    auto* label = ui::ControlWidget(main, MAINF::EditNo)->findChild<QLabel*>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "No.:");
    EXPECT_EQ(ui::ControlWidget(main, 99), nullptr);

    // Given only the field's height, the label goes above the rectangle; the field keeps
    // its place and size.
    QWidget* no = ui::ControlWidget(main, MAINF::EditNo);
    ASSERT_EQ(ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::Height, 22), 0);
    auto* field = no->findChild<QWidget*>("field");
    // The field's position is relative to the control's widget, so it is mapped into panel
    // coordinates before the comparison.
    EXPECT_EQ(QRect(no->mapToParent(field->pos()), field->size()), QRect(10, 10, 90, 22));
    // The widget itself now starts one label height above 10, yet the Top attribute read below
    // still gives 10: it describes the field's place, not the outer widget's.
    EXPECT_EQ(no->y() + label->height(), 10);
    int top = 0;
    ui::GetCtrlAttribute(main, MAINF::EditNo, ui::attr::Top, &top);
    EXPECT_EQ(top, 10);
}

TEST_F(Panels, ActiveControlAndWaitCursor) {
    const int main = Load(MAINF::Resource);
    EXPECT_EQ(ui::SetActiveCtrl(main, MAINF::StringName), 0);
    EXPECT_EQ(ui::GetActiveCtrl(main), MAINF::StringName);
    // The keyboard focus may rest on a widget inside the control, so ancestry is checked and not
    // equality.
    EXPECT_TRUE(ui::ControlWidget(main, MAINF::StringName)
                    ->isAncestorOf(ui::PanelWidget(main)->focusWidget()));
    EXPECT_EQ(ui::SetActiveCtrl(main, 99), ui::UIE_NO_CONTROL);
    EXPECT_EQ(ui::GetActiveCtrl(main + 9), ui::UIE_NO_PANEL);

    ui::SetWaitCursor(true);
    ui::SetWaitCursor(true); // not stacked: one "off" ends it
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui::SetWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A failed load returns its code in place of a handle, and the readable reason is fetched
// separately. The cases cover an unknown resource, an unreadable file, an unknown parent and a
// malformed panel.
TEST_F(Panels, LoadFailuresGiveTheirCodeAndSayWhy) {
    EXPECT_EQ(ui::LoadPanel(0, FixtureFile(), 77), ui::UIE_NO_RESOURCE);
    EXPECT_TRUE(ui::LastLoadPanelError().contains("no panel with resource number 77"));
    EXPECT_EQ(ui::LoadPanel(0, "/nonexistent/PelkoV47.uir", 1), ui::UIE_FILE);
    EXPECT_TRUE(ui::LastLoadPanelError().startsWith("PelkoV47.uir: cannot be read"));
    EXPECT_EQ(ui::LoadPanel(4711, FixtureFile(), CHILDF::Resource), ui::UIE_NO_PANEL);

    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.uir");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "pelko-panels", "version": 1, "panels": [{"resource": 1}]})");
    // Closing writes out the buffered text, so the loader sees the whole file.
    f.close();
    EXPECT_EQ(ui::LoadPanel(0, broken, 1), ui::UIE_FILE);
    EXPECT_TRUE(ui::LastLoadPanelError().contains("\"constant\" is missing"));
    // Handles start at 1 and no load in this test succeeded, so a panel found under 1 would be a
    // leftover of a failed attempt.
    EXPECT_EQ(ui::PanelWidget(1), nullptr); // nothing half-made
}

TEST_F(Panels, TheFileIsParsedOnceAndKept) {
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.uir");
    ASSERT_TRUE(QFile::copy(FixtureFile(), copy));
    EXPECT_GT(ui::LoadPanel(0, copy, MAINF::Resource), 0);
    QFile::remove(copy);
    // A different resource is asked for after the file is gone, which shows that the whole parsed
    // file is kept and not just the panel loaded first.
    EXPECT_GT(ui::LoadPanel(0, copy, CHARTF::Resource), 0);
    ui::ResetUserInterface(); // forgets the files
    EXPECT_EQ(ui::LoadPanel(0, copy, MAINF::Resource), ui::UIE_FILE);
}

// A contract may name only some of a panel's controls: these two rows pass although the panel
// holds many more.
constexpr ui::ControlContract kGood[] = {
    {MAINF::ButtonGo, "ButtonGo", ui::CtrlKind::Command},
    {MAINF::EditTrigger, "EditTrigger", ui::CtrlKind::Ring},
};
// The first row is correct, so the failure can only come from control 42.
constexpr ui::ControlContract kMissing[] = {
    {MAINF::ButtonGo, "ButtonGo", ui::CtrlKind::Command},
    {42, "ButtonMonitor", ui::CtrlKind::Command},
};
// Differs from the real name in the case of one letter, so names are compared case-sensitively.
constexpr ui::ControlContract kWrongName[] = {{MAINF::ButtonGo, "ButtonGO", ui::CtrlKind::Command}};
constexpr ui::ControlContract kWrongKind[] = {{MAINF::EditNo, "EditNo", ui::CtrlKind::Ring}};

TEST_F(Panels, ContractsCheckNumberNameAndKind) {
    const struct {
        // A span does not own its rows; the arrays above are constants of static lifetime and so
        // outlast every registration.
        std::span<const ui::ControlContract> contract;
        int result;
        const char* message;
    } cases[] = {
        {kGood, 1, ""},
        {kMissing, ui::UIE_CONTRACT, "control 42 \"ButtonMonitor\" (command) is missing"},
        {kWrongName, ui::UIE_CONTRACT,
         "control 1 \"ButtonGO\" (command) is \"ButtonGo\" (command)"},
        {kWrongKind, ui::UIE_CONTRACT, "control 4 \"EditNo\" (ring) is \"EditNo\" (numeric)"},
    };
    for (const auto& c : cases) {
        // Without this, a contract registered by an earlier case could still apply to the same
        // resource. Registration has to come before the load, which is when the contract is
        // checked.
        ui::ClearPanelContracts();
        ui::RegisterPanelContract(MAINF::Resource, c.contract);
        const int result = ui::LoadPanel(0, FixtureFile(), MAINF::Resource);
        // A positive expectation stands for any valid handle, since the number itself does not
        // matter here; failures must match their code exactly.
        if (c.result > 0) {
            EXPECT_GT(result, 0) << ui::LastLoadPanelError().toStdString();
            EXPECT_TRUE(ui::LastLoadPanelError().isEmpty());
        } else {
            EXPECT_EQ(result, c.result) << c.message;
            EXPECT_TRUE(ui::LastLoadPanelError().contains(c.message))
                << ui::LastLoadPanelError().toStdString();
        }
    }
    // A panel without a contract loads as it is.
    EXPECT_GT(ui::LoadPanel(0, FixtureFile(), CHARTF::Resource), 0);
}

TEST_F(Panels, UnregisteredCallbacksAreListedAndTheControlStillLoads) {
    const int main = Load(MAINF::Resource);
    // The whole list is compared, so a second unregistered name in the panel would fail this too.
    EXPECT_EQ(ui::UnboundCallbacks(), QStringList({"CBF_NotRegistered"}));
    EXPECT_NE(ui::ControlWidget(main, MAINF::ButtonUnbound), nullptr);
}

TEST_F(Panels, DiscardingAPanelTakesItsChildrenAlong) {
    const int main = Load(MAINF::Resource);
    const int child = Load(CHILDF::Resource, main);
    // QPointer turns null when its widget is destroyed, so the check below proves that the child
    // is already deleted when DiscardPanel returns, not merely hidden.
    QPointer<QWidget> childWidget = ui::PanelWidget(child);
    EXPECT_EQ(ui::DiscardPanel(main), 0);
    EXPECT_TRUE(childWidget.isNull());
    EXPECT_EQ(ui::PanelWidget(child), nullptr);
    EXPECT_EQ(ui::DisplayPanel(child), ui::UIE_NO_PANEL);
    // A handle that has been discarded yields an error code on further use, for the parent and the
    // child alike.
    EXPECT_EQ(ui::DiscardPanel(main), ui::UIE_NO_PANEL);
    EXPECT_EQ(ui::SetCtrlVal(child, CHILDF::ButtonChild, 1), ui::UIE_NO_PANEL);
}

TEST_F(Panels, InstalledPopupIsApplicationModalUntilRemoved) {
    const int main = Load(MAINF::Resource);
    const int popup = Load(POPUPF::Resource, 0, false);
    EXPECT_EQ(ui::InstallPopup(popup), 0); // returns at once
    QWidget* w = ui::PanelWidget(popup);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    // Removing a popup hides it and lifts the modality but keeps the panel, so its widget can
    // still be examined.
    EXPECT_EQ(ui::RemovePopup(popup), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    const int child = Load(CHILDF::Resource, main);
    EXPECT_EQ(ui::InstallPopup(child), ui::UIE_BAD_VALUE); // only windows can be popups
}

TEST_F(Panels, ResetDiscardsEveryPanel) {
    QPointer<QWidget> w = ui::PanelWidget(Load(MAINF::Resource));
    ui::ResetUserInterface();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(ui::PanelWidget(1), nullptr);
    // Numbering restarts after a reset, so a handle kept from before it may name a different,
    // newer panel.
    EXPECT_EQ(Load(MAINF::Resource), 1); // handles start again
}

} // namespace
