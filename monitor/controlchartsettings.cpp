/*
 * Keeps the chosen rules and the control limits in one group of an ini file. Loading treats the
 * two separately: unreadable rules leave the default choice, and limits are taken complete or not
 * at all. Each save passes just its own keys to ChangeIniFile.
 */
#include "monitor/controlchartsettings.h"

#include "params/inifile.h"

#include <QLocale>
#include <QSettings>

#include <cmath>

namespace monitor {

namespace {

const QString group = QStringLiteral("ControlChart");

// Enough digits to read back the very same double; the two decimals shown on the panel would shift
// the limits at the next start.
QString Shortest(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// *value is written even when the result is false, so callers must drop it then. A text such as
// inf converts but is refused.
bool ReadNumber(const QSettings& settings, const char* key, double* value) {
    bool ok = false;
    *value = settings.value(group + QLatin1Char('/') + QLatin1String(key)).toString().toDouble(&ok);
    return ok && std::isfinite(*value);
}

} // namespace

ControlChartSettings LoadControlChartSettings(const QString& iniFile) {
    ControlChartSettings s;
    const QSettings settings(iniFile, QSettings::IniFormat);
    // Listing every key reads the file whole first: a damaged line before the group must
    // not hide its keys.
    (void)settings.allKeys();
    // Written by hand without quotes, a list with commas reads as a list of texts.
    const QVariant rulesValue = settings.value(group + QStringLiteral("/Rules"));
    // An unquoted 1,2,5 arrives as three texts and is joined to 1,2,5 again.
    const QString rulesText = rulesValue.typeId() == QMetaType::QStringList
                                  ? rulesValue.toStringList().join(QLatin1Char(','))
                                  : rulesValue.toString();
    QString error;
    if (const auto rules = spc::ParseRuleList(rulesText, &error)) {
        s.rules = *rules;
    }
    spc::ControlLimits limits;
    double parts = 0.0;
    // Range and wholeness are checked while the count is still a double, so the cast below cannot
    // overflow and 25.5 is refused, not cut to 25.
    if (!ReadNumber(settings, "Centre", &limits.centre) ||
        !ReadNumber(settings, "Sigma", &limits.sigma) || !ReadNumber(settings, "Parts", &parts) ||
        parts < spc::baselineMin || parts > 1e9 || parts != std::floor(parts)) {
        return s;
    }
    limits.baselineParts = static_cast<int>(parts);
    if (!spc::LimitsProblem(limits).isEmpty()) {
        return s;
    }
    s.limits = limits;
    s.limitsSet = QDateTime::fromString(settings.value(group + QStringLiteral("/Set")).toString(),
                                        Qt::ISODateWithMs)
                      .toUTC();
    return s;
}

bool SaveControlLimits(const QString& iniFile, const spc::ControlLimits& limits,
                       const QDateTime& when, QString* error) {
    // The time is converted to UTC because the Z is fixed text in the format: 14:30 two hours
    // ahead of UTC is written as 12:30.
    return params::ChangeIniFile(
        iniFile,
        {{group, QStringLiteral("Centre"), Shortest(limits.centre)},
         {group, QStringLiteral("Sigma"), Shortest(limits.sigma)},
         {group, QStringLiteral("Parts"), QString::number(limits.baselineParts)},
         {group, QStringLiteral("Set"),
          when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))}},
        error);
}

bool SaveControlRules(const QString& iniFile, spc::RuleSet rules, QString* error) {
    return params::ChangeIniFile(
        iniFile, {{group, QStringLiteral("Rules"), spc::RuleListText(rules)}}, error);
}

} // namespace monitor
