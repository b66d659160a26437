#pragma once

// The field of a numeric display. Text up to the raster engine's glyph-cache size is drawn
// as a label draws it; larger text (the big displays read from a distance) is put
// together from pictures of its characters, each rendered once per font and colour,
// because the engine draws such glyphs from their outlines on every repaint and a live
// display is repainted with every frame.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPixmap>

namespace ui {

class DisplayLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& Glyph(QChar c);

    QHash<QChar, QPixmap> glyphs;
    QFont glyphFont;
    QColor glyphColour;
    qreal glyphRatio = 0;
    int pad = 0; // room around each character for what reaches past its advance
};

} // namespace ui
