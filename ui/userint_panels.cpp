// Panels: loading from the panel file, showing, hiding, discarding, modal popups, and the
// layer's reset.

#include "userint.h"

#include "control.h"
#include "controlfactory.h"
#include "panel.h"
#include "uistate.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QScreen>
#include <QStyle>

namespace ui {

// Keeps the table of loaded panels and runs their life from loading to discarding, with uiState as
// the one store that the functions share. LoadPanel parses or reuses a panel file, checks the
// panel against its registered contract, builds its controls, binds the callbacks and enters it
// under a new handle. The other operations turn that handle back into a panel through FindPanel
// and act on the widget. Contracts must be registered before the load they are to check.
UiState uiState;

// An unknown handle yields the default, nullptr, which callers turn into UIE_NO_PANEL.
Panel* FindPanel(int handle) {
    return uiState.panels.value(handle, nullptr).data();
}

namespace {

int LoadFailure(int code, const QString& message) {
    uiState.lastLoadError = message;
    qWarning("LoadPanel: %s", qUtf8Printable(message));
    return code;
}

// An empty name means that no callback is wanted and is not noted. A name without a registered
// function is noted, but the load goes on and the control simply has no callback.
Callback Bind(const QString& name) {
    if (name.isEmpty()) {
        return nullptr;
    }
    const Callback callback = FindCallback(name);
    if (callback == nullptr) {
        NoteUnboundCallback(name);
    }
    return callback;
}

// Whether the panel has every control the program expects, with the same name and kind.
bool MeetsContract(const PanelDesc& panel, QString* why) {
    const auto it = uiState.contracts.constFind(panel.resource);
    // A panel without a registered contract is accepted as it is.
    if (it == uiState.contracts.constEnd()) {
        return true;
    }
    const QString where = QStringLiteral("panel %1 (%2)").arg(panel.resource).arg(panel.constant);
    // The check runs one way: controls in the file that the contract does not list are accepted.
    // It stops at the first mismatch, so the message names one control even if several differ.
    for (const ControlContract& expected : *it) {
        const ControlDesc* found = panel.FindControl(expected.control);
        const QString wanted = QStringLiteral("control %1 \"%2\" (%3)")
                                   .arg(expected.control)
                                   .arg(QLatin1String(expected.name), CtrlKindName(expected.kind));
        if (found == nullptr) {
            *why = QStringLiteral("%1: %2 is missing").arg(where, wanted);
            return false;
        }
        // The number alone is not enough. If the contract wants control 12 as "Start" and the file
        // has "Stop" there, the load fails even when both are command buttons.
        if (found->name != QLatin1String(expected.name) || found->kind != expected.kind) {
            *why = QStringLiteral("%1: %2 is \"%3\" (%4) in the file")
                       .arg(where, wanted, found->name, CtrlKindName(found->kind));
            return false;
        }
    }
    return true;
}

// The panel and every panel inside it, innermost last.
QList<int> PanelTree(int handle) {
    QList<int> tree{handle};
    // The list grows while it is walked, so each panel found is searched for children in its turn.
    // With 2 and 3 inside 1, and 4 inside 3, it goes from {1} to {1, 2, 3} and then {1, 2, 3, 4}.
    // An index is used because appending can invalidate iterators.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (auto it = uiState.panels.cbegin(); it != uiState.panels.cend(); ++it) {
            if (it.value() != nullptr && it.value()->ParentHandle() == tree[i]) {
                tree.append(it.key());
            }
        }
    }
    return tree;
}

} // namespace

void RegisterPanelContract(int resource, std::span<const ControlContract> controls) {
    // Replaces an earlier contract for the same resource. The entries are copied but their name
    // pointers are not, so the strings must live as long as the contract does.
    uiState.contracts.insert(resource,
                             std::vector<ControlContract>(controls.begin(), controls.end()));
}

void ClearPanelContracts() {
    uiState.contracts.clear();
}

QString LastLoadPanelError() {
    return uiState.lastLoadError;
}

int LoadPanel(int parent, const QString& fileName, int resource) {
    uiState.lastLoadError.clear();
    Panel* parentPanel = nullptr;
    if (parent != 0) {
        parentPanel = FindPanel(parent);
        if (parentPanel == nullptr) {
            return LoadFailure(UIE_NO_PANEL,
                               QStringLiteral("no parent panel with handle %1").arg(parent));
        }
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return LoadFailure(UIE_FILE, QStringLiteral("panels need a running QApplication"));
    }
    // The absolute path is the cache key, so relative and absolute names of the same path share
    // one parsed file.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    auto file = uiState.files.find(path);
    if (file == uiState.files.end()) {
        PanelFileDesc parsed;
        QString error;
        // A file that fails to parse is not kept, so the next LoadPanel reads it again.
        if (!ReadPanelFile(path, &parsed, &error)) {
            return LoadFailure(UIE_FILE, error);
        }
        file = uiState.files.insert(path, std::move(parsed));
    }
    const PanelDesc* desc = file->FindResource(resource);
    if (desc == nullptr) {
        return LoadFailure(UIE_NO_RESOURCE, QStringLiteral("%1: no panel with resource number %2")
                                                .arg(QFileInfo(path).fileName())
                                                .arg(resource));
    }
    QString why;
    if (!MeetsContract(*desc, &why)) {
        return LoadFailure(UIE_CONTRACT,
                           QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why));
    }
    // The program runs its own event loop and ends through QuitUserInterface; closing a
    // window must never end it behind the program's back.
    QApplication::setQuitOnLastWindowClosed(false);
    // The handle is taken only after every check has passed, so a failed load uses none up. The
    // counter only rises until the reset, so the handle of a discarded panel is not given to a
    // later one.
    const int handle = uiState.nextHandle++;
    auto* panel = new Panel(*desc, handle, parentPanel, file->directory);
    panel->callback = Bind(desc->callback);
    for (const ControlDesc& c : desc->controls) {
        Control* control = CreateControl(c, panel);
        control->callback = Bind(c.callback);
        panel->AddControl(control);
    }
    // Entered last, so a lookup by handle cannot return a panel that still lacks controls.
    uiState.panels.insert(handle, panel);
    return handle;
}

int DisplayPanel(int handle) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    panel->show();
    panel->raise(); // a child panel covers the others of its slot
    if (panel->IsTopLevel()) {
        panel->activateWindow();
    }
    return 0;
}

int HidePanel(int handle) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    panel->hide();
    return 0;
}

int DiscardPanel(int handle) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    // The tree is collected in full before the first removal, because finding the children needs
    // the table entries.
    for (int h : PanelTree(handle)) {
        uiState.panels.remove(h);
    }
    // Events still queued for these panels find no panel and are dropped.
    delete panel;
    return 0;
}

int SetPanelPos(int handle, int top, int left) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    // A window moves in screen coordinates, while a child takes its position through SetDesignPos.
    // Both take x first, the reverse of this function's parameters.
    if (panel->IsTopLevel()) {
        panel->move(left, top);
    } else {
        panel->SetDesignPos(left, top);
    }
    return 0;
}

bool IsPanelVisible(int handle) {
    Panel* panel = FindPanel(handle);
    // Tests isHidden rather than isVisible, so a child panel that has been shown counts as visible
    // even while its parent is hidden.
    return panel != nullptr && !panel->isHidden();
}

int InstallPopup(int handle) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    if (!panel->IsTopLevel()) {
        return UIE_BAD_VALUE;
    }
    // Modality can only change while the window is hidden.
    panel->hide();
    panel->setWindowModality(Qt::ApplicationModal);
    panel->popupInstalled = true;
    panel->show();
    panel->raise();
    panel->activateWindow();
    return 0;
}

int RemovePopup(int handle) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    // Hidden first for the same reason as in InstallPopup. The panel stays loaded and can be shown
    // again.
    panel->hide();
    panel->setWindowModality(Qt::NonModal);
    panel->popupInstalled = false;
    return 0;
}

int FitPanelInto(int handle, QSize area) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    panel->FitInto(area);
    return 0;
}

int FitPanelToScreen(int handle) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    // The offscreen platform's screen is a made-up 800 x 600: tests and pictures keep the
    // file's size there.
    const QScreen* screen = panel->screen();
    if (screen == nullptr || QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return 0;
    }
    // The frame is not known before the window shows: the title bar's height stands for it.
    const int titleBar = panel->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    const QSize area = screen->availableGeometry().size() - QSize(8, titleBar);
    // As large as the screen allows, in the file's proportions: on a large screen the
    // texts grow with it, on a small one everything stays within reach.
    panel->FitInto(area, true);
    if (panel->Scale() != 1.0) {
        panel->move(screen->availableGeometry().topLeft());
    }
    return 0;
}

int PlacePanelLike(int handle, int like) {
    Panel* panel = FindPanel(handle);
    Panel* model = FindPanel(like);
    if (panel == nullptr || model == nullptr) {
        return UIE_NO_PANEL;
    }
    if (!panel->IsTopLevel() || !model->IsTopLevel()) {
        return UIE_BAD_VALUE;
    }
    // Maximized or full screen the window takes the screen as the other one did; otherwise
    // its place and size, the window manager's frame around it as before.
    const Qt::WindowStates state = model->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == Qt::WindowNoState && panel->Scalable()) {
        panel->setWindowState(panel->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        panel->resize(model->size());
        panel->move(model->pos());
    } else if (panel->Scalable()) {
        panel->setWindowState((panel->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) | state);
    }
    return 0;
}

double PanelScale(int handle) {
    Panel* panel = FindPanel(handle);
    return panel != nullptr ? panel->Scale() : 0.0;
}

double PanelScaleX(int handle) {
    Panel* panel = FindPanel(handle);
    return panel != nullptr ? panel->ScaleX() : 0.0;
}

double PanelScaleY(int handle) {
    Panel* panel = FindPanel(handle);
    return panel != nullptr ? panel->ScaleY() : 0.0;
}

int SetPanelTitle(int handle, const QString& title) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    panel->setWindowTitle(title);
    return 0;
}

int SetPanelAttribute(int handle, int attribute, int value) {
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    if (attribute != attr::Dimmed) {
        return UIE_BAD_ATTRIBUTE;
    }
    // Qt remembers which children were disabled on their own, so undimming the panel
    // gives every control back its own state.
    panel->dimmed = value != 0;
    panel->setEnabled(!panel->dimmed);
    return 0;
}

int GetPanelAttribute(int handle, int attribute, int* value) {
    *value = 0;
    Panel* panel = FindPanel(handle);
    if (panel == nullptr) {
        return UIE_NO_PANEL;
    }
    if (attribute != attr::Dimmed) {
        return UIE_BAD_ATTRIBUTE;
    }
    *value = panel->dimmed ? 1 : 0;
    return 0;
}

void SetWaitCursor(bool on) {
    // Qt stacks override cursors. Ignoring a repeated request keeps one push to one pop, so a
    // single off ends the wait cursor however often it was switched on.
    if (on == uiState.waitCursor ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    uiState.waitCursor = on;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

QWidget* PanelWidget(int handle) {
    return FindPanel(handle);
}

// Registered contracts are not cleared here; ClearPanelContracts does that.
void ResetUserInterface() {
    const QList<int> handles = uiState.panels.keys();
    for (int h : handles) {
        // Looked up afresh for each handle, since deleting a window also deletes the panels inside
        // it.
        Panel* panel = FindPanel(h);
        if (panel != nullptr && panel->IsTopLevel()) {
            delete panel; // its child panels go with it
        }
    }
    SetWaitCursor(false);
    uiState.panels.clear();
    uiState.files.clear();
    // Handles start again from 1, so one kept from before the reset may name a different panel
    // afterwards.
    uiState.nextHandle = 1;
    uiState.lastLoadError.clear();
    ++uiState.generation;
    uiState.busy.clear();
    uiState.commitsPending.clear();
    // The preparations drew panels that are gone.
    uiState.preparations.clear();
    if (uiState.preparationTimer != nullptr) {
        uiState.preparationTimer->stop();
    }
    uiState.heldForNextPause.clear();
}

} // namespace ui
