#pragma once

// One loaded panel: a window of its own (top-level) or a widget placed inside its parent
// panel. It owns its controls, reports the close box and clicks on its background to the
// panel callback, and, as a window, binds the shortcut keys of every control inside it.

#include "callbacks.h"
#include "paneldesc.h"

#include <QMap>
#include <QWidget>

#include <algorithm>

class QShortcut;

namespace ui {

class Control;

class Panel : public QWidget {
    Q_OBJECT
public:
    // parentPanel nullptr makes a window. directory is where the panel file lies.
    Panel(const PanelDesc& desc, int handle, Panel* parentPanel, const QString& directory);

    int Handle() const { return handle; }
    int ParentHandle() const { return parentHandle; }
    bool IsTopLevel() const { return parentHandle == 0; }
    // The scale of the panel's window (1 = the file's size). A scalable window may be
    // resized: its controls and child panels fill it, their places and sizes following
    // its width and its height each by its own factor, and their texts grow and shrink by
    // the smaller of the two, so that every text still fits its control. Scale() is that
    // smaller factor, the texts' scale.
    double Scale() const { return std::min(scaleX, scaleY); }
    double ScaleX() const { return scaleX; }
    double ScaleY() const { return scaleY; }
    bool Scalable() const { return scalable; }
    // A child panel's place in its parent, in the file's units.
    void SetDesignPos(int left, int top);
    // A scalable window too large for the area is made smaller, content and all, keeping
    // the file's proportions; with grow, one that is smaller is made as large as the area
    // allows, too.
    void FitInto(QSize area, bool grow = false);
    const QString& Directory() const { return directory; }
    Callback callback = nullptr;

    Control* FindControl(int id) const { return controls.value(id, nullptr); }
    QList<Control*> Controls() const { return controls.values(); }
    // Takes the control into the panel and binds its shortcut key in the window.
    void AddControl(Control* control);
    // Removes and deletes the control.
    void DiscardControl(int id);
    int UnusedControlId() const;

    // Shortcut keys of the window (top-level panels only). A control whose own list holds
    // the keyboard (an open drop-down list, where the window's shortcuts do not reach)
    // hands a bound key on with ShortcutPressed.
    bool BindsShortcut(int key) const { return shortcuts.contains(key); }
    void ShortcutPressed(int key);

    // The control the program made active last, or the one the operator focused last.
    int activeControl = 0;
    bool popupInstalled = false;
    // The whole panel dimmed by the program (its controls keep their own dimmed states).
    bool dimmed = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // This panel, its controls and its child panels at the scales of width and height.
    void ApplyScale(double sx, double sy);
    void BindShortcut(int key);
    // The control the operator is typing into (focus within this window) takes its entry.
    void FinishEntryUnderWay();
    void PostMouse(QMouseEvent* event, bool twice);

    int handle;
    int parentHandle;
    QString directory;
    QSize designSize;
    QPoint designPos;
    bool scalable = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    QMap<int, Control*> controls;
    QMap<int, QShortcut*> shortcuts; // windows only: by key combination
};

} // namespace ui
