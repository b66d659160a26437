#include "panel.h"

#include "control.h"
#include "dispatch.h"
#include "repaintpacer.h"
#include "uistate.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace ui {

Panel::Panel(const PanelDesc& desc, int handle_, Panel* parentPanel, const QString& directory_)
    : QWidget(parentPanel), handle(handle_),
      parentHandle(parentPanel != nullptr ? parentPanel->Handle() : 0), directory(directory_) {
    setObjectName(desc.constant);
    setAttribute(Qt::WA_NoMousePropagation);
    if (parentPanel == nullptr) {
        // A window of fixed size: its controls sit at fixed places, so resizing or
        // maximising would only leave empty space.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::WindowMinimizeButtonHint);
        setWindowTitle(desc.title);
        PaceRepaints(this);
    }
    setFixedSize(desc.width, desc.height);
    move(desc.left, desc.top);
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

// The first control with this key that the operator can see and use in this window.
void Panel::ShortcutPressed(int key) {
    for (const QPointer<Panel>& p : uiState.panels) {
        if (p == nullptr || (p != this && !isAncestorOf(p))) {
            continue;
        }
        for (Control* c : p->controls) {
            if (c->Desc().shortcutKey == key && !c->Dimmed() && c->isVisibleTo(this)) {
                c->ShortcutActivated();
                return;
            }
        }
    }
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
    const QPoint p = event->position().toPoint();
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
