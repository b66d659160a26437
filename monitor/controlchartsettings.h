#pragma once

// The control chart's settings in the program's own settings file (PelkoScope.ini), so
// that the limits stay in force across runs until they are set again:
//
//   [ControlChart]
//   Centre=85.2
//   Sigma=0.9
//   Parts=50
//   Set=2026-12-15T14:03:07.123Z
//   Rules=1,2,5,6
//
// Numbers in the shortest form that reads back to the same value. Written as the
// settings file always is: whole or not at all, other groups kept.

#include "spc/limitsmessage.h"

#include <QString>

#include <optional>

namespace monitor {

struct ControlChartSettings {
    std::optional<spc::ControlLimits> limits; // none when the file holds none that are sound
    QDateTime limitsSet;                      // UTC
    spc::RuleSet rules = spc::RuleSet::Default();
};

// What the file holds; a missing file, group or key, or limits that cannot be used (sigma
// 0, a word for a number) give no limits; rules that cannot be read give the default.
ControlChartSettings LoadControlChartSettings(const QString& iniFile);

// Saves the limits (with when they were set) and the rules; false with the reason.
bool SaveControlLimits(const QString& iniFile, const spc::ControlLimits& limits,
                       const QDateTime& when, QString* error);
bool SaveControlRules(const QString& iniFile, spc::RuleSet rules, QString* error);

} // namespace monitor
