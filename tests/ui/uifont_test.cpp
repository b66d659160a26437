// The font of the program's windows: a dialog font that draws outside its lines is
// replaced by the first installed stand-in that keeps to them, at the same size, weight
// and style; one that keeps to its lines stays. The fonts are those of fonts-dejavu-core.

#include "ui/uifont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// Families the tests' judge takes for ones that draw outside their lines (a real one is
// seen under Wine only, in its end-to-end test).
QStringList refused;

bool NotRefused(const QFont& font) {
    return !refused.contains(QFontInfo(font).family());
}

TEST(ReadableFont, TakesTheFirstInstalledStandInThatKeepsToItsLines) {
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString serif = QStringLiteral("DejaVu Serif");
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    const QString missing = QStringLiteral("No Such Family Pelko");
    for (const QString& family : {sans, serif, mono}) {
        ASSERT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    }
    const struct {
        const char* name;
        QStringList refused;
        QStringList standIns;
        QString expected;
    } cases[] = {
        {"a font that keeps to its lines stays", {}, {sans, serif}, mono},
        {"the first stand-in", {mono}, {sans, serif}, sans},
        // Asked for, a missing family gives the system's stand-in again: it is skipped.
        {"a missing family is skipped", {mono}, {missing, serif}, serif},
        {"a stand-in that draws outside its lines is skipped", {mono, sans}, {sans, serif}, serif},
        {"none fits: the font stays", {mono, sans, serif}, {missing, sans, serif}, mono},
        {"no stand-in at all", {mono}, {}, mono},
    };
    QFont font(mono);
    font.setPointSizeF(8.25);
    font.setBold(true);
    font.setItalic(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refused = c.refused;
        const QFont chosen = ui::ReadableFont(font, c.standIns, NotRefused);
        EXPECT_EQ(chosen.family().toStdString(), c.expected.toStdString());
        EXPECT_EQ(QFontInfo(chosen).family().toStdString(), c.expected.toStdString());
        EXPECT_DOUBLE_EQ(chosen.pointSizeF(), 8.25);
        EXPECT_TRUE(chosen.bold());
        EXPECT_TRUE(chosen.italic());
    }
    refused.clear();
}

// The fonts the Linux program shows keep to their lines at every size the panels use.
TEST(ReadableFont, TheSystemsSansSerifAndMonospaceFontsKeepToTheirLines) {
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        for (const double points : {6.0, 8.25, 9.0, 15.0, 30.0, 60.0}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(points));
            QFont font(QString::fromLatin1(family));
            font.setPointSizeF(points);
            EXPECT_TRUE(ui::KeepsToItsLines(font));
            EXPECT_EQ(ui::ReadableFont(font, ui::StandInFamilies()), font);
        }
    }
}

} // namespace
