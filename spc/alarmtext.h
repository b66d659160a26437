#pragma once

// A rule broken, in the operator's words:
//   "rule 2: 9 parts on one side of the centre, part 412, 10:42:07"

#include "spc/ruleevaluator.h"

#include <QString>
#include <QTime>

namespace spc {

// What was found, without part and time: "rule 5: 2 of 3 parts beyond 2 sigma above the
// centre". Empty for a finding of no rule.
QString FindingText(const RuleFinding& finding);

// The alarm of a part: its lowest broken rule in words, the others by number, then the
// part and the time:
//   "rule 1: 1 part above the upper control limit (also rules 5, 6), part 17, 08:00:03"
// Empty when the part breaks no rule.
QString AlarmText(const PartVerdict& verdict, const QTime& time);

} // namespace spc
