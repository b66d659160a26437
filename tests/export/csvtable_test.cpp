// The CSV text of a chart's values and of a report: header, numbers as they are, empty
// fields where a column has no value, quoting where a name needs it; and the picture size
// as the operator types it.

#include "panels/chartsave.h"
#include "ui/csvtable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CsvTable, NumbersKeepTheirDigitsAndMissingValuesAreEmpty) {
    const QByteArray text = ui::CsvTable({"FRAME", "GF [GU]", "BAND, UPPER"},
                                         {{0, 1, 2}, {85.3, 0.1, 1999.9}, {100.0, NAN}});
    EXPECT_EQ(text, QByteArray("FRAME,GF [GU],\"BAND, UPPER\"\r\n"
                               "0,85.3,100\r\n"
                               "1,0.1,\r\n"
                               "2,1999.9,\r\n"));
    EXPECT_EQ(ui::CsvTable({"X"}, {}), QByteArray("X\r\n"));
    EXPECT_EQ(ui::CsvField("say \"hi\""), QString("\"say \"\"hi\"\"\""));
    EXPECT_EQ(ui::CsvPairs("FIGURE", "VALUE", {{"MEAN GF [GU]", "100.20"}, {"SENSOR ID", "Line 3, left"}}),
              QByteArray("FIGURE,VALUE\r\nMEAN GF [GU],100.20\r\nSENSOR ID,\"Line 3, left\"\r\n"));
}

TEST(PictureSize, TypedSizesWithinReasonAreTaken) {
    const struct {
        const char* text;
        int width, height; // 0: refused
    } cases[] = {
        {"1920 x 1080", 1920, 1080}, {"800x600", 800, 600}, {" 640 X 480 ", 640, 480},
        {"1024,768", 1024, 768},     {"100 x 100", 100, 100}, {"10000 x 10000", 10000, 10000},
        {"99 x 600", 0, 0},          {"800 x 10001", 0, 0},  {"800", 0, 0},
        {"x 600", 0, 0},             {"-800 x 600", 0, 0},   {"800 x 600 px", 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<QSize> size = panels::ParsePictureSize(QString::fromLatin1(c.text));
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value()) << c.text;
        } else {
            EXPECT_EQ(size, QSize(c.width, c.height)) << c.text;
        }
    }
}

} // namespace
