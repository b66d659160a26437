/*
 * Moves parameters, teach-table rows and measured values between the program's records and arrays
 * of 16-bit words. A single field list fixes the order of the scalars for both directions, and
 * evalmode decides whether table words are whole numbers or tenths, so it must be right before any
 * table word is converted. The functions without arguments apply the others to the shared records;
 * there pp serves both as the outgoing block and as the place a reply or a file's block is taken
 * from.
 */
#include "params/conversions.h"

#include <cmath>

namespace params {

namespace {

// The scalar parameters in block order: word i of the block is field i.
constexpr uint16_t SensorParameters::*scalarFields[16] = {
    &SensorParameters::power,     &SensorParameters::pmod,       &SensorParameters::average,
    &SensorParameters::evalmode,  &SensorParameters::hold,       &SensorParameters::intlim,
    &SensorParameters::maxno,     &SensorParameters::digitalout, &SensorParameters::trigger,
    &SensorParameters::extteach,  &SensorParameters::anaoutbeg,  &SensorParameters::anaoutend,
    &SensorParameters::bias,      &SensorParameters::sttrsh,     &SensorParameters::profilbeg,
    &SensorParameters::profilend,
};

// Row 2, column 3 is word 16 + 8 + 3 = 27, and the last cell, row 30, column 3, is word 139.
constexpr uint16_t tableWord0 = 16; // block word of row 0, column 0
constexpr uint16_t headerParameters = 3;
constexpr uint16_t headerTeachRow = 4;
constexpr uint16_t replyHead = 0x00AA;

// Guards every table conversion, since the scale of a table word is known only for these two
// modes.
bool PacksTable(uint16_t evalmode) {
    return evalmode == 0 || evalmode == 1;
}

// The 16 scalars from 16 consecutive words: block words 0-15, or words 2-17 of a reply.
void TakeScalars(const uint16_t* words, SensorParameters& vars) {
    for (int i = 0; i < 16; ++i) {
        vars.*scalarFields[i] = words[i];
    }
}

// Keeps maxno within the table's number of rows, whatever word a reply or a file carried.
void ClampMaxno(SensorParameters& vars) {
    if (vars.maxno > anzVec) {
        vars.maxno = anzVec;
    }
}

} // namespace

uint16_t TruncToWord(double value) {
    // Must come before the cast: converting NaN or an infinity to an integer type is undefined in
    // C++.
    if (!std::isfinite(value)) {
        return 0;
    }
    // fmod is exact, so the remainder is the exact integer part modulo 65536, with the
    // sign of the value; folding negatives into 0..65535 gives two's-complement low bits.
    double low = std::fmod(std::trunc(value), 65536.0);
    // -1.0 becomes 65535 here. -0.5 was truncated to minus zero, which is not below 0, and gives
    // 0.
    if (low < 0.0) {
        low += 65536.0;
    }
    return static_cast<uint16_t>(low);
}

uint16_t PackTableValue(double value, uint16_t evalmode) {
    // Digits beyond the tenths are cut off, not rounded: 12.38 in GF gives 123.
    return TruncToWord(evalmode == 1 ? value * 10.0 : value);
}

double UnpackTableWord(uint16_t word, uint16_t evalmode) {
    return evalmode == 1 ? word / 10.0 : static_cast<double>(word);
}

void CopyScalarsToPP(const SensorParameters& vars, uint16_t* pp) {
    for (int i = 0; i < 16; ++i) {
        pp[i] = vars.*scalarFields[i];
    }
}

void CopyVarsToPP(const SensorParameters& vars, uint16_t* pp) {
    CopyScalarsToPP(vars, pp);
    if (!PacksTable(vars.evalmode)) {
        return;
    }
    for (int r = 0; r < anzVec; ++r) {
        for (int k = 0; k < 4; ++k) {
            pp[tableWord0 + 4 * r + k] = PackTableValue(vars.cttDouble[r][k], vars.evalmode);
        }
    }
}

ReplyKind CopyPPtoVars(const uint16_t* pp, SensorParameters& vars) {
    if (pp[0] != replyHead) {
        return ReplyKind::NotAReply;
    }
    if (pp[1] == headerParameters) {
        // This also replaces vars.evalmode, with which later teach-row replies are unpacked, so
        // the parameter reply has to be taken before the rows that belong to it.
        TakeScalars(pp + 2, vars);
        ClampMaxno(vars);
        return ReplyKind::Parameters;
    }
    if (pp[1] != headerTeachRow) {
        return ReplyKind::OtherOrder;
    }
    const uint16_t row = pp[2];
    // The row number comes from the reply and is used as an index below, so it is tested first; 0
    // to 30 pass.
    if (row >= anzVec) {
        return ReplyKind::TeachRowOutOfRange;
    }
    if (PacksTable(vars.evalmode)) {
        for (int k = 0; k < 4; ++k) {
            vars.cttDouble[row][k] = UnpackTableWord(pp[3 + k], vars.evalmode);
        }
    }
    return ReplyKind::TeachRow;
}

void CopyFileParatoVars(const uint16_t* pp, SensorParameters& vars) {
    // The scalars go first because evalmode is among them: a table word of 125 becomes 12.5 in GF
    // but 125 in NORM/INT.
    TakeScalars(pp, vars);
    if (PacksTable(vars.evalmode)) {
        for (int r = 0; r < anzVec; ++r) {
            for (int k = 0; k < 4; ++k) {
                vars.cttDouble[r][k] = UnpackTableWord(pp[tableWord0 + 4 * r + k], vars.evalmode);
            }
        }
    }
    ClampMaxno(vars);
}

void CopyDatatoVars(const uint16_t* databuf, MeasuredData& data) {
    data.dataChRef = databuf[2];
    data.dataChDir = databuf[3];
    data.dataChDif = databuf[4];
    data.dataNorm = databuf[5];
    data.dataInt = databuf[6];
    data.dataGf = databuf[7];
    data.dataVec = databuf[8];
    data.dataTemp = databuf[9];
    data.dataGfRaw = databuf[10];
    data.dataPP = databuf[11];
    data.dataTrigger = databuf[12];
    // The words are kept beside the doubles: a dataGf of 853 stays 853 and dataGfDouble becomes
    // 85.3.
    data.dataGfDouble = data.dataGf / 10.0;
    data.dataGfRawDouble = data.dataGfRaw / 10.0;
    data.dataPPDouble = data.dataPP / 10.0;
}

void CopyVarsToPP() {
    CopyVarsToPP(sensorParameters, wordBuffers.pp);
}

void CopyCalibVarsToPP() {
    // The table words in the shared buffer keep whatever was last put there, so they need not
    // match the teach table afterwards.
    CopyScalarsToPP(sensorParameters, wordBuffers.pp);
}

ReplyKind CopyPPtoVars() {
    return CopyPPtoVars(wordBuffers.pp, sensorParameters);
}

void CopyFileParatoVars() {
    CopyFileParatoVars(wordBuffers.pp, sensorParameters);
}

void CopyDatatoVars() {
    CopyDatatoVars(wordBuffers.databuf, measuredData);
}

} // namespace params
