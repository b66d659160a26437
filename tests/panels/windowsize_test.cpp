// The windows on the screens they meet: the main window and the monitor on a line-side
// laptop, shown smaller with every control inside; on a large screen as the panel file has
// them; the big displays growing with their windows, digits included.

#include "tests/programfixture.h"

#include "monitor/monitorpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace programtest;

class WindowSizes : public ProgramTest {};

// 1366 x 768 less a taskbar of 40 and a title bar of 30; 1280 x 1024 less the same.
const QSize laptop(1366, 768 - 40 - 30);
const QSize desktop(1280, 1024 - 40 - 30);

TEST_F(WindowSizes, MainWindowAndMonitorFitALaptopScreen) {
    for (int panel : {h().mainpanel, h().monitorpanel}) {
        SCOPED_TRACE(panel == h().mainpanel ? "main window" : "monitor");
        QWidget* window = ui::PanelWidget(panel);
        ASSERT_EQ(ui::FitPanelInto(panel, laptop), 0);
        EXPECT_LE(window->width(), laptop.width());
        EXPECT_LE(window->height(), laptop.height());
        EXPECT_LT(ui::PanelScale(panel), 1.0);
        // Everything on it (the child panels with what they hold) lies inside the window.
        int inside = 0;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isHidden() || child->isWindow()) {
                continue;
            }
            EXPECT_TRUE(window->rect().contains(child->geometry()))
                << child->objectName().toStdString();
            ++inside;
        }
        EXPECT_GT(inside, 5);

        ASSERT_EQ(ui::FitPanelInto(panel, desktop), 0);
        EXPECT_EQ(window->size(), QSize(1020, 720));
        EXPECT_DOUBLE_EQ(ui::PanelScale(panel), 1.0);
    }
    // The bottom row in particular, which the laptop's taskbar would otherwise cover.
    ui::FitPanelInto(h().mainpanel, laptop);
    QWidget* main = ui::PanelWidget(h().mainpanel);
    for (int button : {uir::MAINP::ButtonSend, uir::MAINP::ButtonGet, uir::MAINP::ButtonGo,
                       uir::MAINP::ButtonStop}) {
        EXPECT_LE(ui::ControlWidget(h().mainpanel, button)->geometry().bottom(), main->height())
            << "button " << button;
    }
}

// The texts of the main window and its panels at the file's size, by where they are.
struct TextSizes {
    QMap<QWidget*, double> points;
};

void CollectTexts(QWidget* window, TextSizes* sizes) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if ((qobject_cast<QPushButton*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr ||
             qobject_cast<QLabel*>(w) != nullptr) &&
            w->isVisibleTo(window)) {
            sizes->points.insert(w, w->font().pointSizeF());
        }
    }
}

// Opened on a screen of other proportions than the file's (1920 x 1080 less the title
// bar), the main window's content fills it to its right and bottom edges, and every text
// grows by the smaller of the two scales: the buttons' labels (GO, STOP, SEND, GET, RAM,
// EEPROM, FILE, TEACH DATA TO, RESET TABLE), AUTO INC's and every other label too.
TEST_F(WindowSizes, TheMainWindowsContentFillsItAndEveryTextGrows) {
    panels::ShowChildPanel(panels::PANEL_TEACHTABLE);
    QWidget* main = ui::PanelWidget(h().mainpanel);
    TextSizes before;
    CollectTexts(main, &before);
    ASSERT_GT(before.points.size(), 40);
    const QSize full(1920, 1050);
    main->resize(full);
    QApplication::processEvents();
    const double sx = 1920.0 / 1020.0;
    const double sy = 1050.0 / 720.0;
    EXPECT_DOUBLE_EQ(ui::PanelScaleX(h().mainpanel), sx);
    EXPECT_DOUBLE_EQ(ui::PanelScaleY(h().mainpanel), sy);

    // To the edges: the scope's right edge and the bottom row's, as in the file (8 px
    // margins, scaled).
    const QRect scope = ui::PanelWidget(h().datapanel)->geometry();
    EXPECT_GE(scope.right(), full.width() - 1 - static_cast<int>(std::lround(8 * sx)) - 1);
    const QRect stop = ui::ControlWidget(h().mainpanel, uir::MAINP::ButtonStop)->geometry();
    EXPECT_GE(stop.right(), full.width() - 1 - static_cast<int>(std::lround(8 * sx)) - 2);
    EXPECT_GE(stop.bottom(), full.height() - 1 - static_cast<int>(std::lround(14 * sy)) - 2);
    EXPECT_LE(stop.bottom(), full.height());

    for (auto it = before.points.cbegin(); it != before.points.cend(); ++it) {
        EXPECT_NEAR(it.key()->font().pointSizeF(), it.value() * sy, 1e-6)
            << it.key()->parentWidget()->objectName().toStdString();
    }
    const struct {
        int panel, control;
    } named[] = {{h().mainpanel, uir::MAINP::ButtonGo},       {h().mainpanel, uir::MAINP::ButtonStop},
                 {h().mainpanel, uir::MAINP::ButtonSend},     {h().mainpanel, uir::MAINP::ButtonGet},
                 {h().mainpanel, uir::MAINP::SelectRAM},      {h().mainpanel, uir::MAINP::SelectEEPROM},
                 {h().mainpanel, uir::MAINP::SelectFILE},     {h().ttpanel, uir::TTP::ButtonTeachDataTo},
                 {h().ttpanel, uir::TTP::ButtonResetTable},   {h().ttpanel, uir::TTP::RadioInc}};
    const double applicationPoints = QApplication::font().pointSizeF();
    for (const auto& n : named) {
        QWidget* field = Field(n.panel, n.control);
        ASSERT_NE(field, nullptr);
        EXPECT_GE(field->font().pointSizeF(), applicationPoints * sy * 0.99) << n.control;
        // and it still fits its control
        EXPECT_LE(field->sizeHint().width(), field->width()) << n.control;
    }
}

// The monitor replaces the main window in its place and size, and the main window comes
// back in the monitor's.
TEST_F(WindowSizes, TheMonitorOpensAsLargeAsTheMainWindow) {
    QWidget* main = ui::PanelWidget(h().mainpanel);
    QWidget* monitorWindow = ui::PanelWidget(h().monitorpanel);
    main->resize(1500, 1000);
    main->move(40, 30);
    QApplication::processEvents();
    monitor::OpenMonitor();
    QApplication::processEvents();
    EXPECT_EQ(monitorWindow->size(), QSize(1500, 1000));
    EXPECT_EQ(monitorWindow->pos(), main->pos());
    EXPECT_DOUBLE_EQ(ui::PanelScale(h().monitorpanel), ui::PanelScale(h().mainpanel));

    monitorWindow->resize(1300, 900);
    QApplication::processEvents();
    monitor::ChangePanelMonitor();
    QApplication::processEvents();
    EXPECT_EQ(main->size(), QSize(1300, 900));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(monitorWindow->isVisible());
}

TEST_F(WindowSizes, BigDisplaysGrowWithTheirWindowsDigitsIncluded) {
    const struct {
        int panel, display, caption;
    } bigs[] = {{h().gfpanel, uir::GFPANEL::DispGFBig, uir::GFPANEL::DispGFBigCaption},
                {h().vecpanel, uir::VECPANEL::DispVecBig, uir::VECPANEL::DispVecBigCaption}};
    for (const auto& b : bigs) {
        ui::DisplayPanel(b.panel);
        QWidget* window = ui::PanelWidget(b.panel);
        const QSize design = window->size();
        auto* digits = ui::ControlWidget(b.panel, b.display)->findChild<QLabel*>("field");
        ASSERT_NE(digits, nullptr);
        const double before = digits->font().pointSizeF();
        window->resize(design * 2);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(digits->font().pointSizeF(), 2 * before);
        EXPECT_TRUE(window->rect().contains(ui::ControlWidget(b.panel, b.caption)->geometry()));
        window->resize(design);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(digits->font().pointSizeF(), before);
    }
}

} // namespace
