// The windows on the screens they meet: the main window and the monitor on a line-side
// laptop, shown smaller with every control inside; on a large screen as the panel file has
// them; the big displays growing with their windows, digits included.

#include "tests/programfixture.h"

#include <QApplication>
#include <QLabel>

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
