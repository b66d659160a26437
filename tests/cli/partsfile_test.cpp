// The parts set-limits takes a baseline from: numbers as typed or in a file, or the GF
// column of a record file, and the one reason a text holds no parts to use.

#include "cli/partsfile.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cli::ReadParts;

// The DATE header decides how a text is read: with it, only the GF column counts; without it,
// every word must be a number. Blank lines before the header do not hide it.
TEST(PartsFile, WhatIsRead) {
    const struct {
        const char* name;
        QByteArray text;
        // The parts are expected in the order of the text, not sorted, and repeated time stamps do
        // not merge lines.
        std::vector<double> parts;
    } cases[] = {
        {"typed", "85.3,85.1 85.4", {85.3, 85.1, 85.4}},
        {"one a line, CR LF and comments",
         "# line 3, 14:00 to 14:05\r\n85.3\r\n\r\n85.1 # after the adjustment\r\n85.4\r\n",
         {85.3, 85.1, 85.4}},
        {"separators run together", " 1, ,2\t\t3 ,\n", {1, 2, 3}},
        {"exponents and signs", "1e2 -0.5 +7", {100, -0.5, 7}},
        {"a record file: its GF column",
         "DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\r\n"
         "10-04-2026\t14:03:07\t1200\t800\t400\t666\t600\t85.3\t0.0\t255\t31\r\n"
         "10-04-2026\t14:03:08\t1201\t801\t401\t666\t601\t85.1\t2.5\t3\t31\r\n",
         {85.3, 85.1}},
        {"a record file after blank lines, ending without a line end",
         "\n\nDATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\n"
         "10-04-2026\t14:03:07\t1200\t800\t400\t666\t600\t99.9\t0.0\t255\t31\n\n"
         "10-04-2026\t14:03:07\t1200\t800\t400\t666\t600\t100.2\t0.0\t255\t31",
         {99.9, 100.2}},
    };
    for (const auto& c : cases) {
        const cli::PartsRead r = ReadParts(c.text);
        EXPECT_EQ(r.error, QString()) << c.name;
        EXPECT_EQ(r.parts, c.parts) << c.name;
    }
}

// Line numbers in the messages count from 1 and include comments and the header. In "85,3;85,1"
// the comma is a separator, so 85 passes and "3;85" is the first word that fails.
TEST(PartsFile, WhatIsRefused) {
    const struct {
        const char* name;
        QByteArray text;
        const char* error;
    } cases[] = {
        {"empty", "", "no parts in it"},
        {"comments only", "# nothing yet\n\n", "no parts in it"},
        {"a word", "85.3\n85.1 high\n", "line 2: \"high\" is not a gloss value"},
        {"a decimal comma", "85,3;85,1", "line 1: \"3;85\" is not a gloss value"},
        {"not a number", "85.3 nan", "line 1: \"nan\" is not a gloss value"},
        {"infinite", "inf", "line 1: \"inf\" is not a gloss value"},
        {"too large a number", "1e999", "line 1: \"1e999\" is not a gloss value"},
        {"a long word is cut short", QByteArray(60, 'x'),
         "line 1: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a gloss value"},
        {"a record line without GF",
         "DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\r\n"
         "10-04-2026\t14:03:07\t1200\t800\t400\t666\t600\t85.3\t0.0\t255\t31\r\n"
         "10-04-2026\t14:03:08\t1200\r\n",
         "line 3 is not a record file line with a GF"},
        {"a record file without lines",
         "DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\r\n",
         "no parts in it"},
    };
    for (const auto& c : cases) {
        const cli::PartsRead r = ReadParts(c.text);
        // The case name marks a failure, because the texts themselves hold tabs and line ends.
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.name;
    }
}

// A wrong file (a disk image, a log) is refused before it fills the memory.
TEST(PartsFile, AtMostAMillionParts) {
    QByteArray text;
    // Each part takes two bytes, a digit and a line end; the one extra place is for the part added
    // after the loop.
    text.reserve(2 * (cli::partsMax + 1));
    for (int i = 0; i < cli::partsMax; ++i) {
        text += "1\n";
    }
    // The limit itself is still accepted: exactly partsMax parts are read.
    EXPECT_EQ(ReadParts(text).parts.size(), static_cast<size_t>(cli::partsMax));
    text += "2\n";
    const cli::PartsRead r = ReadParts(text);
    // The number is written out here, so a change of partsMax must be made in this text as well.
    EXPECT_EQ(r.error, QStringLiteral("more than 1000000 parts"));
    // A refused text gives no parts at all, not the first million, so a caller cannot take a cut
    // baseline for a whole one.
    EXPECT_TRUE(r.parts.empty());
}

} // namespace
