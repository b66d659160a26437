#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What the sensor keeps: the parameter set, the teach table, the reference calibration
// factors and the two calibration tables. The same record serves as the working set in
// RAM and as the EEPROM image.
namespace sim {

inline constexpr int PARA_COUNT = 16;
inline constexpr int ROW_COUNT = 31;
inline constexpr int ROW_VALUES = 4;
inline constexpr int TEACH_WORDS = ROW_COUNT * ROW_VALUES; // 124
inline constexpr int TABLE_ENTRIES = 1001;

// Word index of each scalar parameter, in the order the parameter frames carry them.
enum ParaIndex : int {
    PARA_POWER = 0,
    PARA_PMOD,
    PARA_AVERAGE,
    PARA_EVALMODE,
    PARA_HOLD,
    PARA_INTLIM,
    PARA_MAXNO,
    PARA_DIGITALOUT,
    PARA_TRIGGER,
    PARA_EXTTEACH,
    PARA_ANAOUTBEG,
    PARA_ANAOUTEND,
    PARA_BIAS,
    PARA_STTRSH,
    PARA_PROFILBEG,
    PARA_PROFILEND,
};

// Trigger modes (PARA_TRIGGER).
enum TriggerMode : int { TRIG_CONT = 0, TRIG_SELF, TRIG_EXT1, TRIG_EXT2, TRIG_EXT3, TRIG_EXT4 };
// Gloss-factor bias modes (PARA_BIAS).
enum BiasMode : int { BIAS_OFF = 0, BIAS_OCAL = 1, BIAS_FCAL = 2 };

// Word addresses of the calibration-table memory. Entry i of a table is at first + i.
inline constexpr int TABLE_OTHER_FIRST = 0x1700;   // 5888 .. 6888: table for another system
inline constexpr int TABLE_FACTORY_FIRST = 0x1B00; // 6912 .. 7912: factory table

using TableWords = std::array<uint16_t, TABLE_ENTRIES>;

struct SensorMemory {
    std::array<uint16_t, PARA_COUNT> para{};
    std::array<uint16_t, TEACH_WORDS> teach{}; // row r, value k at 4r + k
    // Reference calibration: the channels measured on the gloss-100 reference at calibPower.
    uint16_t calibPower = 0;
    uint16_t calibDir = 0;
    uint16_t calibRef = 0;
    TableWords tableOther{}; // corrected GF in tenths, reduced 1001-entry layout
    TableWords tableFactory{};
    uint16_t baudIndex = 1; // line speed stored with the parameter set
};

// The sensor as it leaves the factory: a plausible parameter set, an empty teach table,
// factors calibrated on the reference and identity tables.
SensorMemory FactoryMemory();

// The identity table: entry p = raw GF tenths at that entry (4p below entry 500,
// 2000 + 36 (p - 500) from there).
TableWords IdentityTable();

// Raw GF in tenths at table entry p (the reduced layout's grid).
int TableEntryRaw(int entry);

// Writes one word at a calibration-memory address into the table it belongs to. Returns
// false (and changes nothing) for an address outside both tables.
bool WriteTableWord(SensorMemory& memory, int address, uint16_t value);

} // namespace sim
