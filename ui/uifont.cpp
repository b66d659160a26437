#include "uifont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>

namespace ui {

bool KeepsToItsLines(const QFont& font) {
    static const QString sample =
        QStringLiteral("0123456789.,-+%:[] ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
    const QFontMetricsF fm(font);
    const QRectF ink = fm.boundingRect(sample);
    // Accents and descenders may reach a little beyond the line; half a line more puts the
    // text outside a field of one line's height, where it is cut away.
    const qreal slack = fm.height() / 2;
    return ink.top() >= -fm.ascent() - slack && ink.bottom() <= fm.descent() + slack;
}

QFont ReadableFont(const QFont& font, const QStringList& families, bool (*fits)(const QFont&)) {
    if (fits(font)) {
        return font;
    }
    for (const QString& family : families) {
        if (!QFontDatabase::hasFamily(family)) {
            continue; // asked for, a missing family would give the same stand-in again
        }
        QFont candidate = font;
        candidate.setFamilies({family});
        if (fits(candidate)) {
            return candidate;
        }
    }
    return font;
}

QStringList StandInFamilies() {
    return {QStringLiteral("Segoe UI"),
            QStringLiteral("Tahoma"),
            QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Arial"),
            QStringLiteral("DejaVu Sans"),
            QStringLiteral("Liberation Sans"),
            QStringLiteral("Noto Sans")};
}

void UseReadableFont() {
    const QFont font = QApplication::font();
    const QFont readable = ReadableFont(font, StandInFamilies());
    if (readable != font) {
        QApplication::setFont(readable);
    }
}

} // namespace ui
