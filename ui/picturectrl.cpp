/*
 * Draws pictures and plain coloured rectangles as panel controls. A picture is painted by a child
 * canvas that keeps no copy of anything: it asks its owner for the image and colour at each paint,
 * so a change needs only an update. A decoration has no painting code and is coloured through the
 * palette of its box. Both keep their colour in desc.color and pass attributes they do not handle
 * to Control.
 */
#include "picturectrl.h"

#include "userint.h"

#include <QDir>
#include <QPainter>

namespace ui {

class PictureControl::Canvas final : public QWidget {
public:
    explicit Canvas(PictureControl* owner_) : QWidget(owner_), owner(owner_) {}
    QSize sizeHint() const override {
        return owner->Image().isNull() ? QSize(32, 32) : owner->Image().size();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor bg = ToQColor(owner->Desc().color);
        if (bg.isValid()) {
            painter.fillRect(rect(), bg);
        }
        const QImage& picture = owner->Image();
        if (picture.isNull()) {
            return;
        }
        QSize shown = picture.size();
        // The picture fills one direction and is centred in the other: 200 x 100 in a 100 x 100
        // canvas is shown as 100 x 50, starting at y = 25.
        shown.scale(size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(
            QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
            picture);
    }

private:
    PictureControl* owner;
};

PictureControl::PictureControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent,
                               const QString& directory)
    : Control(desc_, panelHandle_, parent), canvas(new Canvas(this)) {
    if (!desc.image.isEmpty()) {
        // An absolute image name is used as it is. If loading fails the image is null, and the
        // canvas draws its background at most.
        image.load(QDir(directory).filePath(desc.image));
    }
    if (desc.callback.isEmpty()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    SetField(canvas, LabelPlace::Own);
}

void PictureControl::SetImage(const QImage& img) {
    // The canvas takes its size hint from the image, so the new one must be in place before the
    // layout is redone.
    image = img;
    Relayout();
    canvas->update();
}

int PictureControl::SetIntAttribute(int attribute, int value) {
    if (attribute == attr::FrameColor) {
        if (!IsColour(value)) {
            return UIE_BAD_VALUE;
        }
        desc.color = value;
        canvas->update();
        return 0;
    }
    return Control::SetIntAttribute(attribute, value);
}

int PictureControl::GetIntAttribute(int attribute, int* value) const {
    // A colour that was not set is reported as transparent, not as the internal NO_COLOUR.
    if (attribute == attr::FrameColor) {
        *value = desc.color == NO_COLOUR ? VAL_TRANSPARENT : desc.color;
        return 0;
    }
    return Control::GetIntAttribute(attribute, value);
}

DecorationControl::DecorationControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent) {
    auto* box = new QWidget(this);
    // Clicks on a decoration belong to the panel behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents, desc.callback.isEmpty());
    SetField(box, LabelPlace::Own);
}

void DecorationControl::ApplyLook() {
    QPalette p = field->palette();
    // There are three cases: a set colour is used as given, an unset one becomes light grey, and a
    // transparent one turns the background fill off.
    const bool filled = desc.color != NO_COLOUR && desc.color != VAL_TRANSPARENT;
    p.setColor(QPalette::Window, filled ? ToQColor(desc.color) : QColor(0xE8, 0xE8, 0xE8));
    field->setPalette(p);
    field->setAutoFillBackground(desc.color != VAL_TRANSPARENT);
}

int DecorationControl::SetIntAttribute(int attribute, int value) {
    if (attribute == attr::FrameColor || attribute == attr::TextBgColor) {
        if (!IsColour(value)) {
            return UIE_BAD_VALUE;
        }
        desc.color = value;
        ApplyLook();
        return 0;
    }
    return Control::SetIntAttribute(attribute, value);
}

int DecorationControl::GetIntAttribute(int attribute, int* value) const {
    // Both attributes read the same colour. The grey for an unset one must match the grey in
    // ApplyLook, or the reported colour would differ from the one on screen.
    if (attribute == attr::FrameColor || attribute == attr::TextBgColor) {
        *value = desc.color == NO_COLOUR ? 0xE8E8E8 : desc.color;
        return 0;
    }
    return Control::GetIntAttribute(attribute, value);
}

} // namespace ui
