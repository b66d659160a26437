#pragma once

#include <QString>

#include <cstdint>

namespace params {

constexpr uint16_t anzpara = 140; // words of the parameter block in use
constexpr uint16_t anzVec = 31;   // rows of the teach table
constexpr uint16_t anzOut = 5;    // digital outputs of the sensor

// The sensor's parameter set as the program holds it: sixteen 16-bit parameters and the
// teach table of 31 vectors x 4 values. Word i of the parameter block (0-15) is the i-th
// field below, in this order.
struct SensorParameters {
    uint16_t power = 0;      // transmitter LED intensity, 0 none .. 1000 full
    uint16_t pmod = 0;       // power mode: 0 STAT (constant), 1 DYN (tuned by the sensor)
    uint16_t average = 0;    // scans over which the raw signal is averaged
    uint16_t evalmode = 0;   // 0 NORM/INT (table in whole numbers), 1 GF (table in tenths)
    uint16_t hold = 0;       // minimum pulse length of a digital output change
    uint16_t intlim = 0;     // below this intensity the sensor reports vector 255
    uint16_t maxno = 0;      // teach-table rows evaluated, from row 0; at most anzVec
    uint16_t digitalout = 0; // output mode, 1 = BINARY
    uint16_t trigger = 0;    // 0 CONT, 1 SELF, 2 EXT1, 3 EXT2, 4 EXT3, 5 EXT4
    uint16_t extteach = 0;   // external teach, 0 off, 1 on
    uint16_t anaoutbeg = 0;  // analogue output range start
    uint16_t anaoutend = 0;  // analogue output range end
    uint16_t bias = 0;       // gloss-factor bias: OFF, OCAL, FCAL
    uint16_t sttrsh = 0;     // self-trigger threshold on CH_DIR
    uint16_t profilbeg = 0;  // profile range start, percent
    uint16_t profilend = 0;  // profile range end, percent
    // Teach table: row r is vector r; columns NORM, N TOL, INT, I TOL (evalmode 0) or
    // GF, GF TOL, PP TOL, unused (evalmode 1).
    double cttDouble[anzVec][4] = {};
};

// The measured values of the last complete data reply. Whole numbers as the sensor sends
// them; GF, raw GF and PP also as doubles (the sensor's tenths divided by 10).
struct MeasuredData {
    uint16_t dataChRef = 0;
    uint16_t dataChDir = 0;
    uint16_t dataChDif = 0;
    uint16_t dataNorm = 0;    // (CH_DIR*1000)/(CH_DIR+CH_DIF), computed by the sensor
    uint16_t dataInt = 0;     // (CH_DIR+CH_DIF)/2, computed by the sensor
    uint16_t dataGf = 0;      // tenths
    uint16_t dataVec = 0;     // detected vector, 255 none
    uint16_t dataTemp = 0;
    uint16_t dataGfRaw = 0;   // tenths, before bias
    uint16_t dataPP = 0;      // tenths
    uint16_t dataTrigger = 0;
    double dataGfDouble = 0.0;
    double dataGfRawDouble = 0.0;
    double dataPPDouble = 0.0;
};

// The channels' converters have 12 bits: a channel at 4095 is at its limit (overdriven),
// and what is derived from it (NORM, INT, GF, GF RAW) is no true measurement.
constexpr uint16_t channelLimit = 4095;
// The channels of m at their limit, "CH_REF", "CH_DIR" and "CH_DIF" in that order joined
// by ", "; empty when none is.
QString ChannelsAtLimit(const MeasuredData& m);

// The word arrays the sensor link and the parameter file carry. pp is the parameter
// block (words 0-15 parameters, 16-139 the teach table row by row; after a decoded reply
// words 0-17 hold that reply instead). databuf holds the last data or profile reply.
struct WordBuffers {
    uint16_t pp[512] = {};
    uint16_t databuf[18] = {};
};

extern SensorParameters sensorParameters;
extern MeasuredData measuredData;
extern WordBuffers wordBuffers;

// Puts all three records back to their start values (zero).
void ResetParameterState();

} // namespace params
