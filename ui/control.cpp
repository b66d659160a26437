#include "control.h"

#include "dispatch.h"
#include "panel.h"
#include "userint.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace ui {

namespace {
// Below this a field is not usable; a label that would squeeze it goes above the rectangle.
constexpr int kMinFieldHeight = 18;
} // namespace

QColor ToQColor(int colour) {
    if (colour == VAL_TRANSPARENT) {
        return Qt::transparent;
    }
    if (colour < 0 || colour > 0xFFFFFF) {
        return {};
    }
    return QColor::fromRgb(QRgb(0xFF000000u | unsigned(colour)));
}

QColor FadedInk() {
    return {0x9A, 0x9A, 0x9A};
}

QColor FadedFill() {
    return {0xDC, 0xDC, 0xDC};
}

bool IsColour(int value) {
    return (value >= 0 && value <= 0xFFFFFF) || value == VAL_TRANSPARENT;
}

Control::Control(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : QWidget(parent), desc(desc_), panelHandle(panelHandle_), dimmed(desc_.dimmed),
      mode(desc_.mode) {
    // A click on a control is the control's; it never reaches the panel behind it.
    setAttribute(Qt::WA_NoMousePropagation);
    setObjectName(desc.name);
}

void Control::SetField(QWidget* field_, LabelPlace place) {
    field = field_;
    field->setObjectName(QStringLiteral("field"));
    labelPlace = place;
    if (place == LabelPlace::Above) {
        label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(desc.label);
        label->setObjectName(QStringLiteral("label"));
    }
    WatchMouse(this);
    setEnabled(!dimmed);
    setVisible(desc.visible);
    ApplyMode();
    ApplyLook();
    Relayout();
}

void Control::Relayout() {
    if (field == nullptr) {
        return;
    }
    // Worked out in the file's units; what the (scaled) fonts measure is divided back,
    // across by the width's scale and down by the height's.
    const double sx = scaleX;
    const double sy = scaleY;
    const bool labelled = label != nullptr && !desc.label.isEmpty();
    const double labelHeight = labelled ? label->sizeHint().height() / sy : 0.0;
    const double labelHint = labelled ? label->sizeHint().width() / sx : 0.0;
    // The field is measured only when the file leaves its size open: measuring lays its
    // text out, and a caption rewritten with the frames would pay that every time.
    const QSize hint = desc.width > 0 && desc.height > 0 ? QSize() : field->sizeHint();
    const double w = desc.width > 0 ? desc.width : std::max(hint.width() / sx, labelHint);
    double h = desc.height > 0 ? desc.height : hint.height() / sy + labelHeight;
    double top = desc.top;
    const double fieldTop = labelHeight;
    double fieldHeight = h - labelHeight;
    if (labelled && fieldHeight < kMinFieldHeight) {
        // The file gave the field's own height: the label sits above the rectangle.
        top -= labelHeight;
        fieldHeight = h;
        h += labelHeight;
    }
    // A label is never cut: one wider than its field reaches past the field's right edge.
    const double labelWidth = labelled ? std::max(w, labelHint) : w;
    const auto px = [sx](double v) { return static_cast<int>(std::lround(v * sx)); };
    const auto py = [sy](double v) { return static_cast<int>(std::lround(v * sy)); };
    setGeometry(px(desc.left), py(top), px(labelWidth), py(h));
    if (label != nullptr) {
        label->setVisible(labelled);
        label->setGeometry(0, 0, px(labelWidth), py(labelHeight));
    }
    field->setGeometry(0, py(fieldTop), px(w), py(h) - py(fieldTop));
}

void Control::SetScale(double sx, double sy) {
    if (!(sx > 0.0) || !(sy > 0.0) || (sx == scaleX && sy == scaleY)) {
        return;
    }
    scaleX = sx;
    scaleY = sy;
    sizeScale = std::min(sx, sy);
    QFont font = QApplication::font(this);
    font.setPointSizeF(font.pointSizeF() * sizeScale);
    setFont(font); // the label and the field follow, unless the file gave a size of their own
    ApplyLook();
    ApplyScale();
    Relayout();
}

void Control::ApplyLook() {
    if (field == nullptr) {
        return;
    }
    QPalette palette = field->palette();
    QColor bg = ToQColor(desc.color);
    if (faded && bg.isValid() && bg.alpha() != 0) {
        bg = FadedFill();
    }
    if (bg.isValid()) {
        palette.setColor(QPalette::Base, bg);
        palette.setColor(QPalette::Window, bg);
    }
    const QColor fg = faded ? FadedInk() : ToQColor(desc.textColor);
    // Without a colour of its own the text takes the style's again (after a fade).
    const QPalette style = QApplication::palette(field);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        if (fg.isValid()) {
            palette.setColor(role, fg);
            continue;
        }
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, role, style.color(group, role));
        }
    }
    field->setPalette(palette);
    if (desc.pointSize > 0) {
        QFont font = field->font();
        font.setPointSizeF(Scaled(desc.pointSize));
        field->setFont(font);
    }
}

void Control::ApplyOwnLabel(const QString&) {}

void Control::WatchMouse(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool Control::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        // The operator made this control the active one of its panel.
        if (auto* panel = qobject_cast<Panel*>(parentWidget())) {
            panel->activeControl = desc.id;
        }
        return false;
    }
    if (type == QEvent::ContextMenu) {
        return true; // the right button belongs to the program (help texts)
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool right = mouse->button() == Qt::RightButton;
    if (dimmed || (mouse->button() != Qt::LeftButton && !right)) {
        return right;
    }
    if (type != QEvent::MouseButtonRelease) {
        auto* source = static_cast<QWidget*>(watched);
        const QPoint p = source->mapTo(this, mouse->position().toPoint());
        const bool twice = type == QEvent::MouseButtonDblClick;
        const int code = right ? (twice ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK)
                               : (twice ? EVENT_LEFT_DOUBLE_CLICK : EVENT_LEFT_CLICK);
        PostEvents(panelHandle, desc.id, {{code, p.y(), p.x()}});
    }
    return right;
}

void Control::PostCommit(bool changed, int data1, int data2) {
    if (changed) {
        PostEvents(panelHandle, desc.id,
                   {{EVENT_VAL_CHANGED, data1, data2}, {EVENT_COMMIT, data1, data2}}, true);
    } else {
        PostEvents(panelHandle, desc.id, {{EVENT_COMMIT, data1, data2}}, true);
    }
}

void Control::ShortcutActivated() {
    PostCommit(false);
}

int Control::SetNumber(double) {
    return UIE_BAD_VALUE;
}
int Control::GetNumber(double*) const {
    return UIE_BAD_VALUE;
}
int Control::SetText(const QString&) {
    return UIE_BAD_VALUE;
}
int Control::GetText(QString*) const {
    return UIE_BAD_VALUE;
}

int Control::InsertItem(int, const QString&, int) {
    return UIE_BAD_VALUE;
}
int Control::DeleteItems(int, int) {
    return UIE_BAD_VALUE;
}
int Control::ItemCount() const {
    return -1;
}
int Control::ItemValue(int, int*) const {
    return UIE_BAD_VALUE;
}
int Control::ItemLabel(int, QString*) const {
    return UIE_BAD_VALUE;
}

int Control::SetIntAttribute(int attribute, int value) {
    switch (attribute) {
    case attr::Dimmed:
        dimmed = value != 0;
        setEnabled(!dimmed);
        return 0;
    case attr::Visible:
        setVisible(value != 0);
        return 0;
    case attr::TextColor:
    case attr::TextBgColor:
        if (!IsColour(value)) {
            return UIE_BAD_VALUE;
        }
        // The program recolours some displays with every frame; only a change is drawn.
        if (int& colour = attribute == attr::TextColor ? desc.textColor : desc.color;
            colour != value) {
            colour = value;
            ApplyLook();
        }
        return 0;
    case attr::Faded:
        // The program marks the values with every frame; only a change is drawn.
        if (faded != (value != 0)) {
            faded = value != 0;
            ApplyLook();
            ApplyFaded();
        }
        return 0;
    case attr::TextPointSize:
        if (value < 1 || value > 200) {
            return UIE_BAD_VALUE;
        }
        desc.pointSize = value;
        ApplyLook();
        Relayout();
        return 0;
    case attr::CtrlMode:
        if (value != MODE_NORMAL && value != MODE_INDICATOR && value != MODE_HOT) {
            return UIE_BAD_VALUE;
        }
        mode = value;
        ApplyMode();
        return 0;
    case attr::Top:
    case attr::Left:
    case attr::Width:
    case attr::Height: {
        const bool size = attribute == attr::Width || attribute == attr::Height;
        if (size && value < 1) {
            return UIE_BAD_VALUE;
        }
        int& target = attribute == attr::Top     ? desc.top
                      : attribute == attr::Left  ? desc.left
                      : attribute == attr::Width ? desc.width
                                                 : desc.height;
        target = value;
        Relayout();
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int Control::GetIntAttribute(int attribute, int* value) const {
    switch (attribute) {
    case attr::Dimmed:
        *value = dimmed ? 1 : 0;
        return 0;
    case attr::Visible:
        *value = isHidden() ? 0 : 1;
        return 0;
    case attr::TextColor:
        *value = desc.textColor == NO_COLOUR ? 0x000000 : desc.textColor;
        return 0;
    case attr::TextBgColor:
        *value = desc.color == NO_COLOUR ? 0xFFFFFF : desc.color;
        return 0;
    case attr::TextPointSize:
        *value = desc.pointSize > 0 ? desc.pointSize : field->font().pointSize();
        return 0;
    case attr::CtrlMode:
        *value = mode;
        return 0;
    case attr::Faded:
        *value = faded ? 1 : 0;
        return 0;
    case attr::Top:
        *value = desc.top;
        return 0;
    case attr::Left:
        *value = desc.left;
        return 0;
    case attr::Width:
        *value = desc.width > 0 ? desc.width : field->width();
        return 0;
    case attr::Height:
        *value = desc.height > 0 ? desc.height : height();
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int Control::SetDoubleAttribute(int, double) {
    return UIE_BAD_ATTRIBUTE;
}
int Control::GetDoubleAttribute(int, double*) const {
    return UIE_BAD_ATTRIBUTE;
}

int Control::SetStringAttribute(int attribute, const QString& value) {
    if (attribute != attr::LabelText) {
        return UIE_BAD_ATTRIBUTE;
    }
    // Captions the program rewrites with every frame are laid out again only on a change,
    // and not at all where the text lies in a rectangle of the file's own size.
    if (value == desc.label) {
        return 0;
    }
    desc.label = value;
    if (labelPlace == LabelPlace::Own) {
        ApplyOwnLabel(value);
        if (desc.width > 0 && desc.height > 0) {
            return 0;
        }
    } else if (label != nullptr) {
        label->setText(value);
    }
    Relayout();
    return 0;
}

int Control::GetStringAttribute(int attribute, QString* value) const {
    if (attribute != attr::LabelText) {
        return UIE_BAD_ATTRIBUTE;
    }
    *value = desc.label;
    return 0;
}

} // namespace ui
