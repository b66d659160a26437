/*
 * Builds the factory state and maps word addresses onto the two calibration tables. FactoryMemory
 * fills both tables from IdentityTable, which takes each entry from TableEntryRaw, so they start
 * out as the grid itself.
 */
#include "sim/memory.h"

namespace sim {

// The two slopes meet without a gap: entry 499 gives 1996, entry 500 gives 2000 and the last
// entry, 1000, gives 20000.
int TableEntryRaw(int entry) {
    // Entries 0-499 step 0.4 GF (4 tenths) from 0.0; entries 500-1000 step 3.6 GF
    // (36 tenths) from 200.0.
    if (entry < 500)
        return 4 * entry;
    return 2000 + 36 * (entry - 500);
}

TableWords IdentityTable() {
    TableWords table{};
    for (int p = 0; p < TABLE_ENTRIES; ++p)
        table[size_t(p)] = uint16_t(TableEntryRaw(p));
    return table;
}

SensorMemory FactoryMemory() {
    SensorMemory m;
    m.para[PARA_POWER] = 500;
    m.para[PARA_PMOD] = 0;
    m.para[PARA_AVERAGE] = 16;
    m.para[PARA_EVALMODE] = 0;
    m.para[PARA_HOLD] = 10;
    m.para[PARA_INTLIM] = 100;
    m.para[PARA_MAXNO] = 1;
    m.para[PARA_DIGITALOUT] = 1;
    m.para[PARA_TRIGGER] = TRIG_CONT;
    m.para[PARA_EXTTEACH] = 0;
    m.para[PARA_ANAOUTBEG] = 0;
    m.para[PARA_ANAOUTEND] = 1000;
    m.para[PARA_BIAS] = BIAS_OFF;
    m.para[PARA_STTRSH] = 1000;
    m.para[PARA_PROFILBEG] = 10;
    m.para[PARA_PROFILEND] = 90;
    // Calibrated on the reference at power 750: CH_DIR 3750, CH_REF 3000.
    m.calibPower = 750;
    m.calibDir = 3750;
    m.calibRef = 3000;
    m.tableOther = IdentityTable();
    m.tableFactory = IdentityTable();
    m.baudIndex = 1;
    return m;
}

// Address 5888 is entry 0 of the first table and 6888 its entry 1000; 6889 to 6911 lie between the
// tables and are refused.
bool WriteTableWord(SensorMemory& memory, int address, uint16_t value) {
    if (address >= TABLE_OTHER_FIRST && address < TABLE_OTHER_FIRST + TABLE_ENTRIES) {
        memory.tableOther[size_t(address - TABLE_OTHER_FIRST)] = value;
        return true;
    }
    if (address >= TABLE_FACTORY_FIRST && address < TABLE_FACTORY_FIRST + TABLE_ENTRIES) {
        memory.tableFactory[size_t(address - TABLE_FACTORY_FIRST)] = value;
        return true;
    }
    return false;
}

} // namespace sim
