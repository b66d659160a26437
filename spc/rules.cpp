/*
 * Lists the rules of a set, converts a set to text and back, and names each rule. Numbers is the
 * base for listing, and its ascending order carries through to RuleListText, the alarm text and
 * the limits message. ParseRuleList accepts whatever RuleListText writes, "none" included.
 */
#include "spc/rules.h"

#include <QRegularExpression>
#include <QStringList>

namespace spc {

int RuleSet::First() const {
    for (int rule = 1; rule <= ruleCount; ++rule) {
        if (Has(rule)) {
            return rule;
        }
    }
    return 0;
}

// Rule r sits in bit r - 1, so the default bits 0011'0011 give 1, 2, 5, 6.
std::vector<int> RuleSet::Numbers() const {
    std::vector<int> numbers;
    for (int rule = 1; rule <= ruleCount; ++rule) {
        if (Has(rule)) {
            numbers.push_back(rule);
        }
    }
    return numbers;
}

QString RuleListText(RuleSet rules) {
    if (rules.Empty()) {
        return QStringLiteral("none");
    }
    QStringList parts;
    for (int rule : rules.Numbers()) {
        parts << QString::number(rule);
    }
    return parts.join(u',');
}

std::optional<RuleSet> ParseRuleList(QStringView text, QString* error) {
    // The words count only when they stand alone: "All" is accepted, but "all 3" reaches the loop
    // below and is refused at "all".
    const QString trimmed = text.trimmed().toString().toLower();
    if (trimmed == u"none") {
        return RuleSet();
    }
    if (trimmed == u"all") {
        return RuleSet::All();
    }
    if (trimmed == u"default") {
        return RuleSet::Default();
    }
    // A run of commas and blanks is one separator, and empty pieces at the ends are dropped: "1,,
    // 2," gives 1 and 2.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList parts = trimmed.split(separators, Qt::SkipEmptyParts);
    // Blank input is an error, not an empty set; choosing no rules takes the word "none".
    if (parts.isEmpty()) {
        *error = QStringLiteral("no rule given (rule numbers 1 to 8, or none, all, default)");
        return std::nullopt;
    }
    RuleSet rules;
    for (const QString& part : parts) {
        bool ok = false;
        const int rule = part.toInt(&ok);
        if (!ok || rule < 1 || rule > ruleCount) {
            *error = QStringLiteral("'%1' is not a rule number from 1 to 8").arg(part);
            return std::nullopt;
        }
        if (rules.Has(rule)) {
            *error = QStringLiteral("rule %1 is named twice").arg(rule);
            return std::nullopt;
        }
        rules = rules.With(rule);
    }
    return rules;
}

// The counts repeat the thresholds in RuleEvaluator::Add, so a change to one needs the same change
// in the other. A number outside 1 to 8 gives an empty string.
QString RuleTitle(int rule) {
    switch (rule) {
    case 1:
        return QStringLiteral("1 part beyond 3 sigma");
    case 2:
        return QStringLiteral("9 parts in a row on one side of the centre");
    case 3:
        return QStringLiteral("6 parts in a row steadily rising or falling");
    case 4:
        return QStringLiteral("14 parts in a row alternating up and down");
    case 5:
        return QStringLiteral("2 of 3 parts beyond 2 sigma on the same side");
    case 6:
        return QStringLiteral("4 of 5 parts beyond 1 sigma on the same side");
    case 7:
        return QStringLiteral("15 parts in a row within 1 sigma of the centre");
    case 8:
        return QStringLiteral("8 parts in a row beyond 1 sigma, on both sides");
    default:
        return QString();
    }
}

} // namespace spc
