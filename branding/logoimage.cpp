/*
 * Paints the word mark and its arc into a transparent image, in an accent colour looked up by
 * variant. The range check in LogoImage also keeps the index into the colour table valid.
 */
#include "branding/logoimage.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace branding {

namespace {

// Accent colour of each variant's mark; variants on the blue banner draw in white.
QColor AccentColour(int variant) {
    static constexpr QRgb accents[] = {0x000000, 0x0060C0, 0x006E6E, 0x7A3FB0, 0xB03F3F, 0xFFFFFF,
                                       0x2E7D32, 0x0060C0, 0x0060C0, 0xC06000, 0x7A3FB0, 0x37474F};
    return QColor::fromRgb(accents[variant]);
}

} // namespace

QImage LogoImage(int variant) {
    if (variant < 1 || variant > 11) {
        return {};
    }
    QImage image(logoWidth, logoHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AccentColour(variant);

    // The gloss arc: a highlight sweeping over a surface line.
    QPen pen(accent, 2.0);
    painter.setPen(pen);
    painter.drawLine(QPointF(2, 20), QPointF(26, 20));
    QPainterPath arc;
    // The curve peaks halfway, at y = 0.25 * 18 + 0.5 * 0 + 0.25 * 18 = 9, where the dot is
    // centred.
    arc.moveTo(4, 18);
    arc.quadTo(14, 0, 24, 18);
    painter.drawPath(arc);
    // Set only after the arc, because drawPath would fill it with the brush.
    painter.setBrush(accent);
    painter.drawEllipse(QPointF(14, 9), 2.5, 2.5);

    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(17);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    painter.setFont(font);
    painter.drawText(QRectF(32, 0, logoWidth - 32, logoHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("PELKO"));
    return image;
}

} // namespace branding
