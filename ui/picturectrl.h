#pragma once

// "picture" (an image, scaled to fit its place with its proportions kept) and
// "decoration" (a coloured rectangle behind other controls, such as the header strip).

#include "control.h"

#include <QImage>

namespace ui {

class PictureControl final : public Control {
    Q_OBJECT
public:
    // directory: where the panel file lies; the file's image name is relative to it.
    PictureControl(const ControlDesc& desc, int panelHandle, QWidget* parent,
                   const QString& directory);
    int SetIntAttribute(int attribute, int value) override;
    int GetIntAttribute(int attribute, int* value) const override;

    void SetImage(const QImage& image);
    const QImage& Image() const { return image; }

protected:
    void ApplyLook() override {}

private:
    class Canvas;
    Canvas* canvas;
    QImage image;
};

class DecorationControl final : public Control {
    Q_OBJECT
public:
    DecorationControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    // The colour is FrameColor (TextBgColor means the same here).
    int SetIntAttribute(int attribute, int value) override;
    int GetIntAttribute(int attribute, int* value) const override;

protected:
    void ApplyLook() override;
};

} // namespace ui
