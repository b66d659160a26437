#include "panel.h"

#include "control.h"
#include "dispatch.h"
#include "repaintpacer.h"
#include "uistate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>
#include <cmath>

namespace ui {

Panel::Panel(const PanelDesc& desc, int handle_, Panel* parentPanel, const QString& directory_)
    : QWidget(parentPanel), handle(handle_),
      parentHandle(parentPanel != nullptr ? parentPanel->Handle() : 0), directory(directory_),
      designSize(desc.width, desc.height), designPos(desc.left, desc.top),
      scalable(parentPanel == nullptr && desc.scalable),
      scaleX(parentPanel != nullptr ? parentPanel->ScaleX() : 1.0),
      scaleY(parentPanel != nullptr ? parentPanel->ScaleY() : 1.0) {
    setObjectName(desc.constant);
    setAttribute(Qt::WA_NoMousePropagation);
    if (parentPanel == nullptr) {
        // A window of fixed size unless the file makes it scalable: its controls sit at
        // fixed places, so resizing would only leave empty space.
        Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                Qt::WindowMinimizeButtonHint;
        if (scalable) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
        setWindowFlags(flags);
        setWindowTitle(desc.title);
        PaceRepaints(this);
    }
    if (scalable) {
        setMinimumSize(designSize / 4);
        resize(designSize);
    } else {
        setFixedSize(QSize(static_cast<int>(std::lround(desc.width * scaleX)),
                           static_cast<int>(std::lround(desc.height * scaleY))));
    }
    move(static_cast<int>(std::lround(desc.left * scaleX)),
         static_cast<int>(std::lround(desc.top * scaleY)));
    const QColor background = ToQColor(desc.background);
    if (background.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, background);
        setPalette(p);
        setAutoFillBackground(true);
    }
    hide();
}

void Panel::AddControl(Control* control) {
    controls.insert(control->Id(), control);
    control->SetScale(scaleX, scaleY);
    if (control->Desc().shortcutKey != 0) {
        Panel* top = this;
        while (!top->IsTopLevel()) {
            Panel* up = FindPanel(top->ParentHandle());
            if (up == nullptr) {
                break;
            }
            top = up;
        }
        top->BindShortcut(control->Desc().shortcutKey);
    }
}

void Panel::DiscardControl(int id) {
    Control* c = controls.take(id);
    if (activeControl == id) {
        activeControl = 0;
    }
    delete c;
}

int Panel::UnusedControlId() const {
    return controls.isEmpty() ? 1 : controls.lastKey() + 1;
}

void Panel::BindShortcut(int key) {
    if (shortcuts.contains(key)) {
        return;
    }
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination::fromCombined(key)), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, key] { ShortcutPressed(key); });
    // Two controls with one key (on panels of which only one is on show) are told apart
    // here, not by the shortcut map.
    connect(shortcut, &QShortcut::activatedAmbiguously, this,
            [this, key] { ShortcutPressed(key); });
    shortcuts.insert(key, shortcut);
}

// The first control with this key that the operator can see and use in this window. An
// entry the operator is typing into is taken first, as a click on the button would take
// it by moving the focus: the key acts on what the screen shows.
void Panel::ShortcutPressed(int key) {
    for (const QPointer<Panel>& p : uiState.panels) {
        if (p == nullptr || (p != this && !isAncestorOf(p))) {
            continue;
        }
        for (Control* c : p->controls) {
            if (c->Desc().shortcutKey == key && c->isEnabled() && c->isVisibleTo(this)) {
                FinishEntryUnderWay();
                c->ShortcutActivated();
                return;
            }
        }
    }
}

void Panel::FinishEntryUnderWay() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !isAncestorOf(focus)) {
        return;
    }
    for (QWidget* w = focus; w != nullptr && w != this; w = w->parentWidget()) {
        if (auto* entry = qobject_cast<Control*>(w)) {
            entry->FinishEntry();
            return;
        }
    }
}

void Panel::SetDesignPos(int left, int top) {
    designPos = QPoint(left, top);
    move(static_cast<int>(std::lround(left * scaleX)), static_cast<int>(std::lround(top * scaleY)));
}

void Panel::ApplyScale(double sx, double sy) {
    scaleX = sx;
    scaleY = sy;
    if (!IsTopLevel()) {
        setFixedSize(QSize(static_cast<int>(std::lround(designSize.width() * sx)),
                           static_cast<int>(std::lround(designSize.height() * sy))));
        SetDesignPos(designPos.x(), designPos.y());
    }
    for (Control* c : std::as_const(controls)) {
        c->SetScale(sx, sy);
    }
    for (Panel* child : findChildren<Panel*>(Qt::FindDirectChildrenOnly)) {
        child->ApplyScale(sx, sy);
    }
}

void Panel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!scalable) {
        return;
    }
    // The content fills the window: a maximized window on a screen of other proportions
    // than the file's leaves no empty band beside it.
    const double sx = double(width()) / designSize.width();
    const double sy = double(height()) / designSize.height();
    // A pixel's worth of difference is not worth laying every control out again.
    if (std::abs(sx - scaleX) * designSize.width() >= 1.0 ||
        std::abs(sy - scaleY) * designSize.height() >= 1.0) {
        ApplyScale(sx, sy);
    }
}

void Panel::FitInto(QSize area, bool grow) {
    if (!scalable || area.isEmpty()) {
        return;
    }
    const double fits =
        std::min(double(area.width()) / designSize.width(), double(area.height()) / designSize.height());
    const double s = grow ? fits : std::min(1.0, fits);
    // Rounded as the controls are, so that one reaching the edge stays inside.
    const auto px = [s](int v) { return static_cast<int>(std::lround(v * s)); };
    resize(QSize(std::min(area.width(), px(designSize.width())),
                 std::min(area.height(), px(designSize.height()))));
    ApplyScale(s, s); // at once: a hidden window is told its new size only when it shows
}

void Panel::closeEvent(QCloseEvent* event) {
    // The window stays: the panel callback decides whether it hides or the program ends.
    event->ignore();
    if (callback != nullptr) {
        PostEvents(handle, 0, {{EVENT_CLOSE}});
    } else {
        hide();
    }
}

void Panel::PostMouse(QMouseEvent* event, bool twice) {
    const bool right = event->button() == Qt::RightButton;
    if (!right && event->button() != Qt::LeftButton) {
        return;
    }
    const int code = right ? (twice ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK)
                           : (twice ? EVENT_LEFT_DOUBLE_CLICK : EVENT_LEFT_CLICK);
    // In the file's units, whatever the window's scale.
    const QPoint p(static_cast<int>(std::lround(event->position().x() / scaleX)),
                   static_cast<int>(std::lround(event->position().y() / scaleY)));
    PostEvents(handle, 0, {{code, p.y(), p.x()}});
}

void Panel::mousePressEvent(QMouseEvent* event) {
    PostMouse(event, false);
}

void Panel::mouseDoubleClickEvent(QMouseEvent* event) {
    PostMouse(event, true);
}

void Panel::paintEvent(QPaintEvent*) {
    if (IsTopLevel()) {
        return;
    }
    // A thin frame sets a child panel off from the window around it.
    QPainter painter(this);
    painter.setPen(QColor(0xB4, 0xB4, 0xB4));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace ui
