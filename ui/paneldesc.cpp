/*
 * Translates the words of a panel file into control kinds and Qt key codes, by searching two
 * constant tables. ParseShortcut splits a shortcut at its plus signs, gathers the modifiers and
 * leaves the last part to KeyFromName. Text that is not recognised gives an empty result or 0, so
 * the caller has to check for it.
 */
#include "paneldesc.h"

#include <QKeyCombination>

#include <array>
#include <utility>

namespace ui {

namespace {

// Serves both directions of the lookup. A new kind needs an entry here and a higher count; a count
// above the number of entries would leave null names at the end.
constexpr std::array<std::pair<CtrlKind, const char*>, 18> kKindNames{{
    {CtrlKind::Numeric, "numeric"},
    {CtrlKind::Slide, "slide"},
    {CtrlKind::Bar, "bar"},
    {CtrlKind::Ring, "ring"},
    {CtrlKind::Toggle, "toggle"},
    {CtrlKind::CheckBox, "checkbox"},
    {CtrlKind::Command, "command"},
    {CtrlKind::String, "string"},
    {CtrlKind::TextBox, "textbox"},
    {CtrlKind::NumDisplay, "numdisplay"},
    {CtrlKind::TextDisplay, "textdisplay"},
    {CtrlKind::Led, "led"},
    {CtrlKind::Table, "table"},
    {CtrlKind::StripChart, "stripchart"},
    {CtrlKind::Graph, "graph"},
    {CtrlKind::Picture, "picture"},
    {CtrlKind::Decoration, "decoration"},
    {CtrlKind::TextMessage, "textmsg"},
}};

// The names must be in lower case, because KeyFromName lowers its input before comparing. Several
// names may share one key.
constexpr std::array<std::pair<const char*, Qt::Key>, 20> kNamedKeys{{
    {"return", Qt::Key_Return},
    {"enter", Qt::Key_Enter},
    {"escape", Qt::Key_Escape},
    {"esc", Qt::Key_Escape},
    {"space", Qt::Key_Space},
    {"tab", Qt::Key_Tab},
    {"backspace", Qt::Key_Backspace},
    {"delete", Qt::Key_Delete},
    {"del", Qt::Key_Delete},
    {"insert", Qt::Key_Insert},
    {"ins", Qt::Key_Insert},
    {"home", Qt::Key_Home},
    {"end", Qt::Key_End},
    {"pgup", Qt::Key_PageUp},
    {"pgdown", Qt::Key_PageDown},
    {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},
    {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},
    {"pagedown", Qt::Key_PageDown},
}};

// The key part of a shortcut ("F9", "S", "PgUp"), case-insensitive; Key_unknown if none.
Qt::Key KeyFromName(const QString& name) {
    const QString lower = name.toLower();
    if (lower.size() == 1) {
        const QChar c = lower.front();
        if (c >= u'a' && c <= u'z') {
            // Qt numbers the letter keys in alphabetical order, so "s", 18 places after "a", gives
            // Key_A + 18, which is Key_S.
            return Qt::Key(Qt::Key_A + (c.unicode() - u'a'));
        }
        if (c >= u'0' && c <= u'9') {
            return Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
        }
    }
    if (lower.size() >= 2 && lower.front() == u'f') {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        // "f9" gives Key_F1 + 8. A leading zero, as in "f05", and numbers above 35 are refused; a
        // lone "f" was already taken as the letter.
        if (ok && n >= 1 && n <= 35 && !lower.mid(1).startsWith(u'0')) {
            return Qt::Key(Qt::Key_F1 + n - 1);
        }
    }
    if (lower == u"pageup") {
        return Qt::Key_PageUp;
    }
    for (const auto& [text, key] : kNamedKeys) {
        if (lower == QLatin1String(text)) {
            return key;
        }
    }
    return Qt::Key_unknown;
}

} // namespace

QString CtrlKindName(CtrlKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) {
            return QLatin1String(name);
        }
    }
    return {};
}

// Case matters here, unlike in key names: "Numeric" finds nothing.
std::optional<CtrlKind> CtrlKindFromName(QStringView name) {
    for (const auto& [k, text] : kKindNames) {
        if (name == QLatin1String(text)) {
            return k;
        }
    }
    return std::nullopt;
}

int ParseShortcut(QStringView text) {
    // The split yields at least one part even for empty text, so parts.last() is valid. The plus
    // key itself cannot be named, as "Ctrl++" ends in an empty part.
    const QStringList parts = text.toString().split(u'+');
    Qt::KeyboardModifiers modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts[i].trimmed().toLower();
        Qt::KeyboardModifier bit = Qt::NoModifier;
        if (m == u"ctrl") {
            bit = Qt::ControlModifier;
        } else if (m == u"alt") {
            bit = Qt::AltModifier;
        } else if (m == u"shift") {
            bit = Qt::ShiftModifier;
        }
        // An unknown modifier leaves bit empty; a repeated one, as in "Ctrl+Ctrl+S", spoils the
        // whole shortcut as well.
        if (bit == Qt::NoModifier || modifiers.testFlag(bit)) {
            return 0;
        }
        modifiers |= bit;
    }
    const Qt::Key key = KeyFromName(parts.last().trimmed());
    if (key == Qt::Key_unknown) {
        return 0;
    }
    return QKeyCombination(modifiers, key).toCombined();
}

} // namespace ui
