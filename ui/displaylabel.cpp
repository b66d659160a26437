/*
 * Paints a label in one of two ways: small text goes to QLabel, large text is assembled from
 * cached character pictures. paintEvent checks that the cache still fits the current look, lays
 * out the line and asks Glyph for each picture, which is rendered on first use.
 */
#include "displaylabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace ui {

namespace {

// Above this pixel size the raster engine caches no glyphs.
constexpr int largestCachedGlyph = 64;

} // namespace

// The returned reference points into the hash, so use it before the next call, which may insert
// and move entries.
const QPixmap& DisplayLabel::Glyph(QChar c) {
    auto it = glyphs.constFind(c);
    if (it != glyphs.constEnd()) {
        return *it;
    }
    const QFontMetrics fm(glyphFont);
    // Sized in device pixels: with an advance of 50, height 96, pad 12 and ratio 1.5, the 74 x 96
    // picture becomes 111 x 144. Setting the ratio afterwards lets the drawing below use logical
    // units.
    QPixmap picture(QSize(fm.horizontalAdvance(c) + 2 * pad, fm.height()) * glyphRatio);
    picture.setDevicePixelRatio(glyphRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(glyphFont);
    painter.setPen(glyphColour);
    painter.drawText(pad, fm.ascent(), QString(c));
    return *glyphs.insert(c, picture);
}

void DisplayLabel::paintEvent(QPaintEvent* event) {
    if (QFontInfo(font()).pixelSize() <= largestCachedGlyph) {
        QLabel::paintEvent(event);
        return;
    }
    const QColor colour = palette().color(foregroundRole());
    // A picture is valid for one font, colour and pixel ratio only, so a change in any of them
    // empties the cache.
    if (font() != glyphFont || colour != glyphColour || devicePixelRatioF() != glyphRatio) {
        glyphs.clear();
        glyphFont = font();
        glyphColour = colour;
        glyphRatio = devicePixelRatioF();
        pad = QFontMetrics(glyphFont).height() / 8;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QFontMetrics fm(glyphFont);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // A framed label keeps half an "x" between the text and its aligned edge.
    const int gap = indent() >= 0 ? indent()
                    : frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2
                                       : 0;
    if (alignment() & Qt::AlignRight) {
        area.setRight(area.right() - gap);
    } else if (alignment() & Qt::AlignLeft) {
        area.setLeft(area.left() + gap);
    }
    const QString shown = text();
    // Measured by the same single-character advances that place the pictures below, so alignment
    // matches what is drawn.
    int width = 0;
    for (QChar c : shown) {
        width += fm.horizontalAdvance(c);
    }
    const QRect line = QStyle::alignedRect(layoutDirection(), alignment(),
                                           QSize(width, fm.height()), area);
    painter.setClipRect(contentsRect());
    int x = line.left();
    for (QChar c : shown) {
        // Shifted left by pad so that the character itself starts at x; the transparent margins of
        // neighbours overlap harmlessly.
        painter.drawPixmap(x - pad, line.top(), Glyph(c));
        x += fm.horizontalAdvance(c);
    }
}

} // namespace ui
