/*
 * Turns the evaluator's verdict on a part into one line of text for the operator. AlarmText picks
 * the lowest broken rule, lets FindingText put it into words by way of Pattern, and appends the
 * remaining rules, the part and the time. An empty string means there is nothing to say, and
 * callers have to expect it.
 */
#include "spc/alarmtext.h"

#include <QStringList>

namespace spc {

namespace {

QString Parts(int n) {
    return n == 1 ? QStringLiteral("1 part") : QStringLiteral("%1 parts").arg(n);
}

// A side of 0 would read "below". Pattern asks only for rules 5 and 6, where the evaluator sets +1
// or -1.
QString Side(int side) {
    return side > 0 ? QStringLiteral("above") : QStringLiteral("below");
}

// The counts come from the finding, not from the rule's threshold, so the text grows with the run:
// rule 2 reads "9 parts" when first broken and "12 parts" three parts later.
QString Pattern(const RuleFinding& f) {
    switch (f.rule) {
    case 1:
        return f.side > 0 ? QStringLiteral("1 part above the upper control limit")
                          : QStringLiteral("1 part below the lower control limit");
    case 2:
        return Parts(f.parts) + QStringLiteral(" on one side of the centre");
    case 3:
        return Parts(f.parts) + (f.side > 0 ? QStringLiteral(" in a row rising")
                                            : QStringLiteral(" in a row falling"));
    case 4:
        return Parts(f.parts) + QStringLiteral(" alternating up and down");
    case 5:
        return QStringLiteral("%1 of 3 parts beyond 2 sigma %2 the centre")
            .arg(f.parts)
            .arg(Side(f.side));
    case 6:
        return QStringLiteral("%1 of 5 parts beyond 1 sigma %2 the centre")
            .arg(f.parts)
            .arg(Side(f.side));
    case 7:
        return Parts(f.parts) + QStringLiteral(" within 1 sigma of the centre");
    case 8:
        return Parts(f.parts) + QStringLiteral(" beyond 1 sigma on both sides of the centre");
    default:
        return QString();
    }
}

} // namespace

QString FindingText(const RuleFinding& finding) {
    const QString pattern = Pattern(finding);
    if (pattern.isEmpty()) {
        return pattern;
    }
    return QStringLiteral("rule %1: %2").arg(finding.rule).arg(pattern);
}

QString AlarmText(const PartVerdict& verdict, const QTime& time) {
    const int first = verdict.broken.First();
    // This must come before Finding: rule 0 would index the array at -1, and at() would throw.
    if (first == 0) {
        return QString();
    }
    QString text = FindingText(verdict.Finding(first));
    // Taking out the rule already in words keeps it from being named again under "also".
    const std::vector<int> others = verdict.broken.Without(first).Numbers();
    if (!others.empty()) {
        QStringList numbers;
        for (int rule : others) {
            numbers << QString::number(rule);
        }
        text += (others.size() == 1 ? QStringLiteral(" (also rule %1)")
                                    : QStringLiteral(" (also rules %1)"))
                    .arg(numbers.join(QStringLiteral(", ")));
    }
    return text + QStringLiteral(", part %1, %2")
                      .arg(verdict.part)
                      .arg(time.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace spc
