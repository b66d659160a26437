// The main window and the monitor on a real screen of the size under_xvfb.sh gives
// (PELKO_SCREEN, "1366x768" or "1920x1080"), with the system's fonts: opened as large as the
// screen allows in the panel file's proportions, every control within the window and the
// window on the screen; made as large as the screen, the content fills it, every text is
// larger and still fits its control; the monitor opens as large as the main window.

#include "tests/programfixture.h"

#include "monitor/monitorpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

using namespace programtest;

class Screen : public ProgramTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "runs on a real X screen (tests/screens/under_xvfb.sh)";
        const QStringList size = qEnvironmentVariable("PELKO_SCREEN").split(u'x');
        ASSERT_EQ(size.size(), 2) << "PELKO_SCREEN=WIDTHxHEIGHT";
        screen = QSize(size[0].toInt(), size[1].toInt());
        ProgramTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), screen);
    }
    QWidget* Main() const { return ui::PanelWidget(h().mainpanel); }
    QRect Area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Every control and child panel on show lies within the window.
    static void ExpectEverythingInside(QWidget* window) {
        int inside = 0;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isHidden() || child->isWindow()) {
                continue;
            }
            EXPECT_TRUE(window->rect().contains(child->geometry()))
                << child->objectName().toStdString() << " lies outside the window";
            ++inside;
        }
        EXPECT_GT(inside, 5);
    }
    // Every label of a button, check box or text message, measured in the real fonts,
    // fits the widget that shows it.
    static void ExpectTextsFit(QWidget* window, int least) {
        int measured = 0;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || w->objectName() != QStringLiteral("field")) {
                continue;
            }
            if (qobject_cast<QPushButton*>(w) == nullptr && qobject_cast<QCheckBox*>(w) == nullptr) {
                continue;
            }
            w->ensurePolished();
            EXPECT_LE(w->sizeHint().width(), w->width() + 1)
                << w->parentWidget()->objectName().toStdString() << " cut off";
            EXPECT_LE(w->sizeHint().height(), w->height() + 1)
                << w->parentWidget()->objectName().toStdString() << " cut off";
            ++measured;
        }
        EXPECT_GE(measured, least);
    }

    QSize screen;
};

TEST_F(Screen, TheMainWindowOpensAsLargeAsTheScreenAllows) {
    ASSERT_EQ(ui::FitPanelToScreen(h().mainpanel), 0);
    QApplication::processEvents();
    QWidget* main = Main();
    EXPECT_LE(main->width(), Area().width());
    EXPECT_LE(main->height(), Area().height());
    EXPECT_TRUE(Area().contains(QRect(main->pos(), main->size())));
    // The file's proportions, the window as large as the screen's height allows.
    EXPECT_NEAR(double(main->width()) / main->height(), 1020.0 / 720.0, 0.01);
    EXPECT_GE(main->height(), Area().height() - 80) << "not as large as the screen allows";
    if (screen.width() >= 1920) {
        EXPECT_GT(ui::PanelScale(h().mainpanel), 1.3) << "larger than the file where there is room";
    }
    ExpectEverythingInside(main);
    ExpectTextsFit(main, 12);
}

// Made as large as the screen (as a maximize does): no empty band beside the content,
// every text larger than at the file's size and still inside its control.
TEST_F(Screen, AtTheScreensFullSizeTheContentFillsItAndTheTextsGrowAndFit) {
    panels::ShowChildPanel(panels::PANEL_TEACHTABLE);
    QWidget* main = Main();
    QMap<QWidget*, double> before;
    for (QWidget* w : main->findChildren<QWidget*>()) {
        if (w->objectName() == QStringLiteral("field") && w->isVisibleTo(main)) {
            before.insert(w, QFontInfo(w->font()).pixelSize());
        }
    }
    main->setGeometry(Area());
    ASSERT_TRUE(ui::WaitUntil([&] { return main->size() == Area().size(); }, 10.0))
        << "the window did not take the screen's size";
    QApplication::processEvents();

    // The scope reaches the right edge as it does at the file's size, 8 px of margin scaled.
    const QRect scope = ui::PanelWidget(h().datapanel)->geometry();
    EXPECT_GE(scope.right(), main->width() - 1 - 8 * main->width() / 1020 - 2);
    const QRect stop = ui::ControlWidget(h().mainpanel, uir::MAINP::ButtonStop)->geometry();
    EXPECT_GE(stop.bottom(), main->height() - 1 - 14 * main->height() / 720 - 2);
    ExpectEverythingInside(main);
    ExpectTextsFit(main, 15);

    int grown = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const int now = QFontInfo(it.key()->font()).pixelSize();
        if (screen.height() >= 1080) {
            EXPECT_GT(now, it.value()) << it.key()->parentWidget()->objectName().toStdString();
        }
        grown += now > it.value();
    }
    if (screen.height() >= 1080) {
        EXPECT_EQ(grown, before.size());
    }
    // The buttons the operator reads from a step away in pixels of the real font.
    for (int button : {uir::MAINP::ButtonGo, uir::MAINP::ButtonStop, uir::MAINP::ButtonSend,
                       uir::MAINP::ButtonGet, uir::MAINP::SelectRAM}) {
        const int pixels = QFontInfo(Field(h().mainpanel, button)->font()).pixelSize();
        EXPECT_GE(pixels, screen.height() >= 1080 ? 17 : 12) << "button " << button;
    }
}

TEST_F(Screen, TheMonitorOpensAsLargeAsTheMainWindow) {
    ASSERT_EQ(ui::FitPanelToScreen(h().mainpanel), 0);
    QApplication::processEvents();
    const QSize mainSize = Main()->size();
    monitor::OpenMonitor();
    QWidget* monitorWindow = ui::PanelWidget(h().monitorpanel);
    ASSERT_TRUE(ui::WaitUntil([&] { return monitorWindow->isVisible(); }, 10.0));
    QApplication::processEvents();
    EXPECT_EQ(monitorWindow->size(), mainSize);
    ExpectEverythingInside(monitorWindow);
    ExpectTextsFit(monitorWindow, 8);
    monitor::ChangePanelMonitor();
    QApplication::processEvents();
    EXPECT_EQ(Main()->size(), mainSize);
}

} // namespace
