#pragma once

// Conversions between the parameter variables and the word arrays the sensor link and
// the parameter file carry.
//
// Block layout of pp: words 0-15 the 16 scalar parameters (power .. profilend), words
// 16-139 the teach table, row r column k in word 16 + 4r + k. After a sensor reply has
// been decoded into pp, words 0-17 hold the reply instead: 0x00AA, the order (3 or 4),
// then the reply's content.
//
// The pure functions take the arrays and records as arguments; the operations without
// arguments at the end work on params::sensorParameters, measuredData and wordBuffers.

#include "params/sensorparameters.h"

#include <cstdint>

namespace params {

// A teach-table value as a word: truncated toward zero, low 16 bits of the result (so
// -1.0 gives 0xFFFF and 65536.0 gives 0). Defined for every double: the low 16 bits are
// those of the exact integer part, also beyond +-2^63 (every double from 2^69 on is a
// multiple of 65536 and gives 0); NaN and infinities give 0.
uint16_t TruncToWord(double value);

// Table value to word for an evaluation mode: evalmode 0 the value itself, 1 the value
// x 10 (tenths), both through TruncToWord. Only for evalmode 0 and 1.
uint16_t PackTableValue(double value, uint16_t evalmode);

// Word to table value: evalmode 0 the unsigned word, 1 the word / 10.0.
double UnpackTableWord(uint16_t word, uint16_t evalmode);

// pp[0..15] = the 16 scalar parameters; the teach-table words are not touched.
void CopyScalarsToPP(const SensorParameters& vars, uint16_t* pp);

// Variables to block layout: the scalars, then words 16-139 from the teach table packed
// for vars.evalmode; with an evalmode other than 0 and 1 those words keep their values.
void CopyVarsToPP(const SensorParameters& vars, uint16_t* pp);

// What a decoded reply in pp[0..17] was, as CopyPPtoVars saw it.
enum class ReplyKind {
    NotAReply,          // word 0 is not 0x00AA: nothing changed
    Parameters,         // word 1 = 3: the 16 scalars were taken, maxno clamped to 31
    TeachRow,           // word 1 = 4: row word 2 was taken (left as it was for an evalmode
                        // other than 0 and 1)
    TeachRowOutOfRange, // word 1 = 4 with a row of 31 or more: nothing changed
    OtherOrder,         // any other word 1: nothing changed
};

// A decoded sensor reply to variables: the parameter reply (words 2-17 = power ..
// profilend) or one teach-table row (word 2 = row, words 3-6 = its values unpacked with
// the current evalmode). A row outside the table writes nothing.
ReplyKind CopyPPtoVars(const uint16_t* pp, SensorParameters& vars);

// A whole block from a parameter file to variables: scalars from words 0-15 without any
// header test, the teach table from words 16-139 with the evalmode just read, maxno
// clamped to 31.
void CopyFileParatoVars(const uint16_t* pp, SensorParameters& vars);

// A data reply to the measured values: databuf words 2-12, then GF, raw GF and PP as
// doubles (tenths / 10.0, unsigned). Words 0-1 and 13-17 are not read.
void CopyDatatoVars(const uint16_t* databuf, MeasuredData& data);

// --- Operations on the program-wide records --------------------------------------------

void CopyVarsToPP();
// The first step of CopyVarsToPP alone: the scalars for a parameter download that leaves
// the sensor's teach table alone.
void CopyCalibVarsToPP();
ReplyKind CopyPPtoVars();
void CopyFileParatoVars();
void CopyDatatoVars();

} // namespace params
