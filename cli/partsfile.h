#pragma once

// The parts a baseline of control limits is taken from, as set-limits reads them: gloss
// values given on the command line or in a file. Pure: text in, values out.
//
// A file is either a record file (the header line "DATE\tTIME\t...", as PelkoScope's
// recorder and `pelko-cli record --triggered` write it: the GF column is taken from each
// line), or plain numbers, separated by commas, blanks or line ends, with '#' starting a
// comment to the end of its line.

#include <QByteArray>
#include <QString>

#include <vector>

namespace cli {

// The most parts a baseline is read from: a week of a part a second, far beyond any
// baseline, and a bound on the memory a wrong file can take.
constexpr int partsMax = 1000000;

struct PartsRead {
    std::vector<double> parts; // oldest first
    QString error;             // why the text holds no parts to use; empty when it does
};

// The parts of a text, in order. Refused with the reason (the line named) for a word that
// is not a finite number, a record line without a GF column, more than partsMax parts, or
// a text without any part.
PartsRead ReadParts(const QByteArray& text);

} // namespace cli
