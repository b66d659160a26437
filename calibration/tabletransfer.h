#pragma once

// Writing the calibration table into the sensor's EEPROM: the full table reduced to 1001
// words, four page frames (ORD_CALIBPAGE, each followed by 0.2 s for the sensor to switch
// pages) and 77 word frames of 13 words (ORD_CALIBWRITE), every frame echoed before the
// next. The transfer cannot be resumed: after a failure the operator repeats it whole.

#include <QString>

#include <cstdint>

namespace calibration {

// Memory of the sensor's two tables, in 16-bit word addresses; a page holds 256 words.
constexpr uint16_t otherSystemFirstPage = 0x1700; // pages 0x1700 .. 0x1A00, words to 0x1AE8
constexpr uint16_t factoryFirstPage = 0x1B00;     // pages 0x1B00 .. 0x1E00, words to 0x1EE8
constexpr int tablePages = 4;
constexpr uint16_t pageWords = 256;
constexpr uint16_t wordsPerFrame = 13;
constexpr int wordFrames = 77;                             // 77 x 13 = 1001
constexpr int transferFrames = tablePages + wordFrames;    // 81
constexpr double pageSwitchPause = 0.2;                    // s after each page frame

// How far a transfer came: the frames the sensor echoed, and why it stopped short.
struct TransferResult {
    int framesEchoed = 0;
    QString failure; // empty when all transferFrames were echoed
};

// Reduces biasBuf to biasBuf1001 and writes it into the table for another system
// (toFactory 0) or the factory table (1). comecho = 1 afterwards when every frame was
// echoed; a failure gives the time-out reaction and stops the transfer.
TransferResult SaveCalibData(int toFactory);

} // namespace calibration
