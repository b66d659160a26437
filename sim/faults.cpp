/*
 * Translates fault rules between text and FaultRule, and makes the bytes that faults and
 * injections send. One table of names serves parsing, describing and listing, so the three agree
 * on spelling. A rule is a kind with an optional value, followed by comma-separated options, and
 * describing a parsed rule gives text in the same syntax. Parsers write to the caller's object
 * only on success.
 */
#include "sim/faults.h"

#include "sim/wholenumber.h"

#include <QStringList>

#include <cctype>

namespace sim {

namespace {

// needsValue means that the rule is refused without "=...". It is false for wrong-echo, whose
// value is optional.
struct KindName {
    FaultKind kind;
    const char* name;
    bool needsValue;
};

// A new kind needs a row here to be parsed or named; if it carries a value, DescribeFaultRule must
// list it as well.
constexpr KindName KIND_NAMES[] = {
    {FaultKind::NoReply, "no-reply", false},     {FaultKind::Delay, "delay", true},
    {FaultKind::Split, "split", true},           {FaultKind::Cut, "cut", true},
    {FaultKind::Extra, "extra", true},           {FaultKind::WrongHeader, "wrong-header", false},
    {FaultKind::WrongEcho, "wrong-echo", false}, {FaultKind::Verbatim, "verbatim", false},
    {FaultKind::Garbage, "garbage", true},
};

} // namespace

QStringList FaultNames() {
    QStringList names;
    for (const auto& k : KIND_NAMES)
        names << QLatin1String(k.name);
    return names;
}

// Returns an empty text on success, else the reason. "split=20+16,every=3" gives kind Split,
// pieces 20 and 16, and every 3. The kind must come first, because the checks on the options
// depend on it.
QString ParseFaultRule(const QString& text, FaultRule* rule) {
    const QStringList parts = text.trimmed().split(',', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("empty fault");
    FaultRule r;
    const QString head = parts.first().trimmed();
    const QString name = head.section('=', 0, 0).trimmed();
    const bool hasValue = head.contains('=');
    const QString value = head.section('=', 1).trimmed();
    const KindName* kind = nullptr;
    for (const auto& k : KIND_NAMES) {
        if (name == QLatin1String(k.name))
            kind = &k;
    }
    if (!kind)
        return QStringLiteral("unknown fault \"%1\"").arg(name);
    r.kind = kind->kind;
    if (kind->needsValue && !hasValue)
        return QStringLiteral("fault %1 needs a value (%1=...)").arg(name);
    // The order of the tests matters: the value is parsed in the second condition, so the later
    // ones see r.value filled. Hence "no-reply=x" is a bad value, while "no-reply=5" is told that
    // the fault takes none.
    if (hasValue) {
        if (r.kind == FaultKind::Split) {
            for (const QString& piece : value.split('+')) {
                int n = 0;
                if (!ParseWhole(piece, 1, &n))
                    return QStringLiteral("bad piece size \"%1\"").arg(piece);
                r.pieces.append(n);
            }
        } else if (!ParseWhole(value, 0, &r.value)) {
            return QStringLiteral("bad value \"%1\"").arg(value);
        } else if (!kind->needsValue && r.kind != FaultKind::WrongEcho) {
            return QStringLiteral("fault %1 takes no value").arg(name);
        } else if ((r.kind == FaultKind::Extra || r.kind == FaultKind::Garbage) &&
                   r.value > MAX_FAULT_BYTES) {
            return QStringLiteral("fault %1 takes at most %2 bytes").arg(name).arg(MAX_FAULT_BYTES);
        }
    }
    for (int i = 1; i < parts.size(); ++i) {
        const QString key = parts[i].section('=', 0, 0).trimmed();
        const QString v = parts[i].section('=', 1).trimmed();
        int n = 0;
        // Each test joins the name with a successful parse, so a known option with a bad number
        // falls through to "bad option". If an option is repeated, the last one wins.
        if (key == QLatin1String("order") && ParseWhole(v, 0, &n))
            r.order = n;
        else if (key == QLatin1String("row") && ParseWhole(v, 0, &n))
            r.row = n;
        else if (key == QLatin1String("every") && ParseWhole(v, 1, &n))
            r.every = n;
        else if (key == QLatin1String("gap") && r.kind != FaultKind::Split)
            // Only a split reply has pieces to pause between; a gap taken on another rule
            // would be a setting that silently does nothing.
            return QStringLiteral("option gap is for split only");
        else if (key == QLatin1String("gap") && ParseWhole(v, 0, &n))
            r.gapMs = n;
        else
            return QStringLiteral("bad option \"%1\"").arg(parts[i].trimmed());
    }
    *rule = r;
    return {};
}

// Leaves out whatever has no effect or is not set: a negative order or row, every of 1, and a gap
// of 0. A wrong-echo with value 0 is described as plain "wrong-echo".
QString DescribeFaultRule(const FaultRule& rule) {
    QString text;
    for (const auto& k : KIND_NAMES) {
        if (k.kind == rule.kind)
            text = QLatin1String(k.name);
    }
    if (rule.kind == FaultKind::Split) {
        QStringList pieces;
        for (int p : rule.pieces)
            pieces << QString::number(p);
        text += '=' + pieces.join('+');
    } else if (rule.kind == FaultKind::Delay || rule.kind == FaultKind::Cut ||
               rule.kind == FaultKind::Extra || rule.kind == FaultKind::Garbage || (rule.kind == FaultKind::WrongEcho && rule.value)) {
        text += '=' + QString::number(rule.value);
    }
    if (rule.order >= 0)
        text += QStringLiteral(",order=%1").arg(rule.order);
    if (rule.row >= 0)
        text += QStringLiteral(",row=%1").arg(rule.row);
    if (rule.every > 1)
        text += QStringLiteral(",every=%1").arg(rule.every);
    if (rule.kind == FaultKind::Split && rule.gapMs)
        text += QStringLiteral(",gap=%1").arg(rule.gapMs);
    return text;
}

QByteArray DefaultUnsolicitedBytes() {
    return QByteArray::fromHex("DEADBEEF");
}

// Repeats the four default bytes and cuts the last round short: n = 6 gives DE AD BE EF DE AD. The
// result is the same on each run, so a test can compare it.
QByteArray GarbageBytes(int n) {
    const QByteArray pattern = DefaultUnsolicitedBytes();
    QByteArray bytes;
    bytes.reserve(n);
    for (int i = 0; i < n; ++i)
        bytes.append(pattern[i % pattern.size()]);
    return bytes;
}

// Blanks, tabs and colons may stand anywhere, so "DE:AD" and "D EAD" both give two bytes. Text
// without digits succeeds with no bytes; a caller that needs some must check for that.
bool ParseHex(const QString& text, QByteArray* bytes) {
    QString digits = text;
    digits.remove(' ').remove(':').remove('\t');
    // Checked here because fromHex does not report errors: it takes an odd count of digits and
    // skips characters that are not hex, which would turn a typing mistake into other bytes.
    if (digits.size() % 2 != 0)
        return false;
    for (QChar c : digits) {
        if (!std::isxdigit(c.toLatin1()))
            return false;
    }
    *bytes = QByteArray::fromHex(digits.toLatin1());
    return true;
}

} // namespace sim
