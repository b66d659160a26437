// The header strip of the main panel in each branding variant.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "branding/logo.h"
#include "branding/logoimage.h"
#include "ui/picturectrl.h"
#include "ui/userint.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Drives ShowLogo with variant numbers on a freshly loaded main panel and reads back what an
// operator would see: the banner colour, the logo's place and picture, and the text lines. The
// fixture loads the panel and marks the banner; a test then calls ShowLogo, and the helpers fetch
// the results through control attributes and the list of text controls in logoState. Panel handles
// and logo state are global, so they are reset before and after each test. Three groups follow
// from this: numbers outside the table, rules that hold for variants 0 to 11, and exact places for
// chosen variants.
constexpr int white = 0xFFFFFF;

class Logo : public testing::Test {
protected:
    // The resets come before LoadPanel, so the handle stored in panelHandles belongs to the new
    // interface and not to one that was just torn down. A failed ASSERT here keeps the test body
    // from running on a panel that does not exist.
    void SetUp() override {
        ui::ResetUserInterface();
        program::ResetPanelHandles();
        branding::ResetLogoState();
        main = ui::LoadPanel(0, QStringLiteral(PELKO_PANEL_FILE), uir::MAINP::Resource);
        ASSERT_GT(main, 0);
        program::panelHandles.mainpanel = main;
        ui::DisplayPanel(main);
        // Something no variant sets, so that "untouched" shows.
        ui::SetCtrlAttribute(main, uir::MAINP::Banner, ui::attr::FrameColor, 0x123456);
    }
    void TearDown() override {
        ui::ResetUserInterface();
        program::ResetPanelHandles();
        branding::ResetLogoState();
    }

    int Attr(int control, int attribute) const {
        // The -1 remains if the call writes nothing, and no colour or size expected below equals
        // it.
        int v = -1;
        ui::GetCtrlAttribute(main, control, attribute, &v);
        return v;
    }
    QImage LogoPicture() const {
        auto* picture =
            dynamic_cast<ui::PictureControl*>(ui::ControlWidget(main, uir::MAINP::Logo));
        // The cast gives null when the control is absent or of another type; the caller then gets
        // a null image, the same as for a picture control with nothing in it.
        return picture != nullptr ? picture->Image() : QImage();
    }

    struct Line {
        QString text;
        int left, top, pointSize, background, colour;
    };
    // Reads the lines from the controls themselves, in the order of logoState.textControls. Tests
    // rely on that order: index 0 is the title.
    QList<Line> Lines() const {
        QList<Line> lines;
        for (int c : branding::logoState.textControls) {
            Line l;
            ui::GetCtrlVal(main, c, &l.text);
            l.left = Attr(c, ui::attr::Left);
            l.top = Attr(c, ui::attr::Top);
            l.pointSize = Attr(c, ui::attr::TextPointSize);
            l.background = Attr(c, ui::attr::TextBgColor);
            l.colour = Attr(c, ui::attr::TextColor);
            lines << l;
        }
        return lines;
    }

    int main = 0;
};

TEST_F(Logo, VariantOutsideTheTableShowsNothing) {
    const int top = Attr(uir::MAINP::Logo, ui::attr::Top);
    const int left = Attr(uir::MAINP::Logo, ui::attr::Left);
    // -1 and 12 lie just outside the table's 0 to 11; the extremes catch index arithmetic that
    // overflows. There is no reset between passes, so a trace left by one number also fails the
    // passes after it.
    for (int variant : {-1, 12, 100, INT_MIN, INT_MAX}) {
        branding::ShowLogo(variant);
        EXPECT_EQ(Attr(uir::MAINP::Banner, ui::attr::FrameColor), 0x123456) << variant;
        EXPECT_EQ(Attr(uir::MAINP::Logo, ui::attr::Top), top);
        EXPECT_EQ(Attr(uir::MAINP::Logo, ui::attr::Left), left);
        EXPECT_TRUE(branding::logoState.textControls.isEmpty());
        EXPECT_TRUE(LogoPicture().isNull());
    }
    // The title text is there even though no control shows it.
    EXPECT_EQ(branding::logoState.title, "PELKO-Scope V4.7");
}

TEST_F(Logo, StartVariantShowsBlueBannerTitleAndThreeContactLines) {
    branding::ShowLogo(5);
    EXPECT_EQ(Attr(uir::MAINP::Banner, ui::attr::FrameColor), 0x0080FF);
    EXPECT_EQ(Attr(uir::MAINP::Logo, ui::attr::Top), 6);
    EXPECT_EQ(Attr(uir::MAINP::Logo, ui::attr::Left), 325);
    EXPECT_FALSE(LogoPicture().isNull());

    const QList<Line> lines = Lines();
    // Fatal on purpose: the indexing below needs four lines, the title and three contacts.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].text, "PELKO-Scope V4.7");
    // Left, top and point size of each line. The contacts share left 15 and stand 15 pixels apart,
    // at 5, 20 and 35.
    const int placed[4][3] = {{323, 30, 18}, {15, 5, 12}, {15, 20, 12}, {15, 35, 12}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(lines[i].text.isEmpty());
        EXPECT_EQ(lines[i].left, placed[i][0]);
        EXPECT_EQ(lines[i].top, placed[i][1]);
        EXPECT_EQ(lines[i].pointSize, placed[i][2]);
        // White on the banner itself.
        EXPECT_EQ(lines[i].background, ui::VAL_TRANSPARENT);
        EXPECT_EQ(lines[i].colour, white);
    }
    // Firm, telephone, web address: made-up contacts, never a real firm's.
    EXPECT_TRUE(lines[1].text.contains("example"));
    EXPECT_TRUE(lines[2].text.startsWith("Tel."));
    EXPECT_TRUE(lines[3].text.contains("example.com"));
}

// What holds for every variant: the title first, the logo picture for all but the plain
// variant 0, every line and the logo within the banner.
class EveryLogoVariant : public Logo, public testing::WithParamInterface<int> {};

TEST_P(EveryLogoVariant, ShowsTitleFirstAndStaysOnThePanel) {
    const int variant = GetParam();
    const int bannerWidth = Attr(uir::MAINP::Banner, ui::attr::Width);
    const int bannerHeight = Attr(uir::MAINP::Banner, ui::attr::Height);
    ASSERT_GT(bannerWidth, 0);
    ASSERT_GT(bannerHeight, 0);
    branding::ShowLogo(variant);
    // Any colour but the fixture's mark will do here, which proves that the variant set the
    // banner.
    EXPECT_NE(Attr(uir::MAINP::Banner, ui::attr::FrameColor), 0x123456);
    EXPECT_EQ(LogoPicture().isNull(), variant == 0);
    // These bounds hold for variant 0 too: it has no picture, but its logo control is still
    // placed, at left 800.
    EXPECT_GE(Attr(uir::MAINP::Logo, ui::attr::Left), 0);
    EXPECT_LT(Attr(uir::MAINP::Logo, ui::attr::Left), bannerWidth);
    const QList<Line> lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].text, "PELKO-Scope V4.7");
    // The bounds apply to a line's top left corner, so a left equal to the banner's width already
    // fails.
    for (const Line& l : lines) {
        EXPECT_GE(l.left, 0) << l.text.toStdString();
        EXPECT_LT(l.left, bannerWidth) << l.text.toStdString();
        EXPECT_GE(l.top, 0) << l.text.toStdString();
        EXPECT_LT(l.top, bannerHeight) << l.text.toStdString();
        EXPECT_GT(l.pointSize, 0) << l.text.toStdString();
    }
}

// Googletest accepts letters, digits and underscores in these names and wants them unique; 7
// becomes Variant7, while a negative number would bring in a forbidden minus sign.
std::string VariantName(const testing::TestParamInfo<int>& info) {
    return "Variant" + std::to_string(info.param);
}

// The end of Range is exclusive, so this runs 0 to 11.
INSTANTIATE_TEST_SUITE_P(Table, EveryLogoVariant, testing::Range(0, 12), VariantName);

// The variants that differ in kind, to the pixel: the plain one, the blue banner with
// white lines, and the one with its own title size.
struct DistinctVariant {
    // The rows below fill these fields by position, so a changed order here must be repeated
    // there. The first row reads: variant 0, white banner, logo at top 5 and left 800, one line,
    // title at left 280 and top 20 in size 22, black on white.
    int variant;
    int banner, logoTop, logoLeft;
    int lineCount;
    int titleLeft, titleTop, titleSize, titleColour, titleBackground;
};
// Googletest finds this by argument type and prints it for a failed case, in place of the struct's
// raw bytes.
void PrintTo(const DistinctVariant& c, std::ostream* out) {
    *out << "variant " << c.variant;
}

class DistinctLogoVariant : public Logo, public testing::WithParamInterface<DistinctVariant> {};

TEST_P(DistinctLogoVariant, IsPlacedToThePixel) {
    const DistinctVariant& c = GetParam();
    branding::ShowLogo(c.variant);
    EXPECT_EQ(Attr(uir::MAINP::Banner, ui::attr::FrameColor), c.banner);
    EXPECT_EQ(Attr(uir::MAINP::Logo, ui::attr::Top), c.logoTop);
    EXPECT_EQ(Attr(uir::MAINP::Logo, ui::attr::Left), c.logoLeft);
    const QList<Line> lines = Lines();
    ASSERT_EQ(lines.size(), c.lineCount);
    EXPECT_EQ(lines[0].left, c.titleLeft);
    EXPECT_EQ(lines[0].top, c.titleTop);
    EXPECT_EQ(lines[0].pointSize, c.titleSize);
    EXPECT_EQ(lines[0].colour, c.titleColour);
    EXPECT_EQ(lines[0].background, c.titleBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DistinctLogoVariant,
    testing::Values(DistinctVariant{0, white, 5, 800, 1, 280, 20, 22, 0x000000, white},
                    DistinctVariant{5, 0x0080FF, 6, 325, 4, 323, 30, 18, white,
                                    ui::VAL_TRANSPARENT},
                    DistinctVariant{11, white, 5, 595, 1, 200, 12, 30, 0x000000, white}),
    [](const testing::TestParamInfo<DistinctVariant>& p) {
        // Wraps the variant number in the int form that VariantName takes, giving Variant0,
        // Variant5 and Variant11 and not the row's index.
        return VariantName({p.param.variant, p.index});
    });

// The firm's name, address and telephone of variant 2 come in their own order: the
// address line first, the firm's name last (at the top).
TEST_F(Logo, FurtherLinesComeInTheListedOrder) {
    branding::ShowLogo(2);
    const QList<Line> lines = Lines();
    ASSERT_EQ(lines.size(), 4);
    // The tops run 21, 37, 5, so a list sorted by height, 5, 21, 37, would fail.
    EXPECT_EQ(lines[1].top, 21);
    EXPECT_EQ(lines[2].top, 37);
    EXPECT_TRUE(lines[2].text.startsWith("Tel."));
    EXPECT_EQ(lines[3].top, 5);
    EXPECT_TRUE(lines[3].text.contains("example"));
}

} // namespace
