#include "calibration/systemfile.h"

#include <QStringList>

namespace calibration {

namespace {

// The accounts of the system's administrators, as SDDL names them: the Administrators
// group, SYSTEM, and the TrustedInstaller service that owns the system's own files.
bool Administrative(const QString& sid) {
    static const QStringList trusted{
        QStringLiteral("BA"), QStringLiteral("SY"), QStringLiteral("S-1-5-32-544"),
        QStringLiteral("S-1-5-18"),
        QStringLiteral("S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464")};
    return trusted.contains(sid.toUpper());
}

// Rights that change a file or directory, its entries or its access: write data, append
// data (add a file or subdirectory), write extended attributes, delete children, write
// attributes, delete, write the access list, take ownership, generic write and all.
constexpr uint32_t changingRights = 0x2 | 0x4 | 0x10 | 0x40 | 0x100 | 0x10000 | 0x40000 |
                                    0x80000 | 0x40000000 | 0x10000000 | 0x02000000;

// The rights of an entry, as a number or as two-letter codes; false for one not known.
bool Rights(const QString& text, uint32_t* mask) {
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        bool ok = false;
        *mask = text.mid(2).toUInt(&ok, 16);
        return ok;
    }
    static const QList<QPair<QString, uint32_t>> codes{
        {QStringLiteral("GA"), 0x10000000}, {QStringLiteral("GR"), 0x80000000},
        {QStringLiteral("GW"), 0x40000000}, {QStringLiteral("GX"), 0x20000000},
        {QStringLiteral("FA"), 0x1F01FF},   {QStringLiteral("FR"), 0x120089},
        {QStringLiteral("FW"), 0x120116},   {QStringLiteral("FX"), 0x1200A0},
        {QStringLiteral("RC"), 0x20000},    {QStringLiteral("SD"), 0x10000},
        {QStringLiteral("WD"), 0x40000},    {QStringLiteral("WO"), 0x80000},
        {QStringLiteral("CC"), 0x1},        {QStringLiteral("DC"), 0x2},
        {QStringLiteral("LC"), 0x4},        {QStringLiteral("SW"), 0x8},
        {QStringLiteral("RP"), 0x10},       {QStringLiteral("WP"), 0x20},
        {QStringLiteral("DT"), 0x40},       {QStringLiteral("LO"), 0x80},
        {QStringLiteral("CR"), 0x100}};
    if (text.size() % 2 != 0) {
        return false;
    }
    *mask = 0;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const QString code = text.mid(i, 2).toUpper();
        bool known = false;
        for (const auto& [name, value] : codes) {
            if (name == code) {
                *mask |= value;
                known = true;
            }
        }
        if (!known) {
            return false;
        }
    }
    return true;
}

// One entry "(type;flags;rights;object;inherited object;account)": whether it leaves the
// object to the administrators.
bool EntryTrusted(const QString& entry) {
    const QStringList fields = entry.split(QLatin1Char(';'));
    if (fields.size() < 6) {
        return false;
    }
    const QString type = fields[0].toUpper();
    if (type == QLatin1String("D") || type == QLatin1String("OD") ||
        type == QLatin1String("XD")) {
        return true; // a denial only takes rights away
    }
    if (fields[1].toUpper().contains(QLatin1String("IO"))) {
        return true; // inherit-only: it applies to what is made inside, not to this object
    }
    uint32_t mask = 0;
    if (!Rights(fields[2], &mask)) {
        return false;
    }
    return (mask & changingRights) == 0 || Administrative(fields[5]);
}

} // namespace

bool SddlOnlyAdministratorsChange(const QString& sddl) {
    // "O:<owner>" then "G:<group>", "D:<flags>(entries)", "S:..." in that order, each
    // optional; only the owner and the access list matter here.
    if (!sddl.startsWith(QLatin1String("O:"))) {
        return false;
    }
    const qsizetype daclStart = sddl.indexOf(QLatin1String("D:"));
    if (daclStart < 0) {
        return false; // no access list: everyone may do everything
    }
    qsizetype ownerEnd = sddl.indexOf(QLatin1String("G:"));
    if (ownerEnd < 0 || ownerEnd > daclStart) {
        ownerEnd = daclStart;
    }
    if (!Administrative(sddl.mid(2, ownerEnd - 2))) {
        return false;
    }
    qsizetype end = sddl.indexOf(QLatin1String("S:"), daclStart);
    const QString dacl = sddl.mid(daclStart + 2, end < 0 ? -1 : end - daclStart - 2);
    const qsizetype firstEntry = dacl.indexOf(QLatin1Char('('));
    const QString flags = dacl.left(firstEntry < 0 ? dacl.size() : firstEntry);
    if (flags.contains(QLatin1String("NO_ACCESS_CONTROL"))) {
        return false;
    }
    qsizetype at = firstEntry;
    while (at >= 0 && at < dacl.size()) {
        if (dacl[at] != QLatin1Char('(')) {
            return false;
        }
        const qsizetype close = dacl.indexOf(QLatin1Char(')'), at);
        if (close < 0 || !EntryTrusted(dacl.mid(at + 1, close - at - 1))) {
            return false;
        }
        at = close + 1;
    }
    return true;
}

} // namespace calibration
