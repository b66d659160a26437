// How a button's face and text read: a running start button, red and dimmed with the
// other transfer buttons, keeps its label readable, while a dimmed button of the usual
// light faces keeps the grey look of a button out of use.

#include "tests/ui/uitest.h"
#include "ui/switchctrl.h"

#include <QPushButton>

namespace {

using namespace uitest;

class ButtonLook : public UiTest {};

TEST(ButtonColours, ADimmedButtonsTextReadsOnAStrongFaceAndLooksGreyOnALightOne) {
    const struct {
        const char* name;
        QRgb face;
        bool grey; // keeps the dimmed grey
    } faces[] = {
        {"default light grey", 0xE0E0E0, true},
        {"active switch grey", 0xC0C0C0, true},
        {"GO light green", 0xC8E6C9, true},
        {"STOP light red", 0xF4C7C3, true},
        {"running start, red", 0xFF0000, false},
        {"dark blue", 0x1F3A5F, true},
    };
    for (const auto& f : faces) {
        SCOPED_TRACE(f.name);
        const QColor dimmedFace = QColor::fromRgb(f.face).lighter(106);
        const QColor text = ui::DimmedTextColour(dimmedFace);
        EXPECT_EQ(text == QColor(0x9A, 0x9A, 0x9A), f.grey) << text.name().toStdString();
        EXPECT_GE(ui::ContrastRatio(text, dimmedFace), f.grey ? 1.6 : 4.5);
    }
    EXPECT_NEAR(ui::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ui::ContrastRatio(Qt::red, Qt::red), 1.0, 1e-9);
}

// Drawn: the red face of a dimmed start button carries dark text, not grey on red.
TEST_F(ButtonLook, ARunningStartButtonsLabelIsDrawnReadably) {
    const int p = Load(MAINF::Resource);
    ASSERT_EQ(ui::SetCtrlAttribute(p, MAINF::ButtonGo, ui::attr::CmdButtonColor, 0xFF0000), 0);
    ASSERT_EQ(ui::SetCtrlAttribute(p, MAINF::ButtonGo, ui::attr::Dimmed, 1), 0);
    auto* button = ui::ControlWidget(p, MAINF::ButtonGo)->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    const QImage image = button->grab().toImage();
    int dark = 0, grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.lightness() < 60;
            grey += std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 &&
                    c.lightness() > 120 && c.lightness() < 190;
        }
    }
    EXPECT_GT(dark, 10) << "the label in a colour that reads on red";
    EXPECT_LT(grey, 5) << "no grey label on red";
}

} // namespace
