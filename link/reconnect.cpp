#include "link/reconnect.h"
#include "params/smallfile.h"

#include "link/com232.h"
#include "link/comsettings.h"
#include "link/diagnostics.h"
#include "link/failurewords.h"
#include "link/frame.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/linkstatus.h"
#include "link/transactions.h"
#include "link/transport.h"
#include "params/inifile.h"

#include <QDateTime>
#include <QSettings>
#include <QTimer>

#include <memory>

inline namespace pelko {
namespace link {

namespace {

const char* const settingKey = "Link/ReconnectAutomatically";

struct Reconnect {
    bool enabled = false;
    bool proven = false; // the line in use has answered with the identification
    bool retrying = false;
    bool attempting = false;  // an attempt is waiting for the line or the sensor
    bool timeoutOwed = false; // ended during an attempt: "TIMEOUT" once it failed
    int attempts = 0;
    int intervalMs = reconnectIntervalMs;
    std::unique_ptr<QTimer> timer; // made on first use: it needs the application's thread
};

Reconnect state;

void Attempt();

void Arm() {
    if (!state.timer) {
        state.timer = std::make_unique<QTimer>();
        state.timer->setSingleShot(true);
        QObject::connect(state.timer.get(), &QTimer::timeout, [] { Attempt(); });
    }
    // Single shot, armed again after each attempt: attempts never pile up behind a slow one.
    state.timer->start(state.intervalMs);
}

bool LineInUseOpen() {
    const std::shared_ptr<Transport>& line =
        IsTcpLink() ? linkState.conversation : linkState.comPort;
    return line && line->IsOpen();
}

bool ExchangeUnderWay() {
    return linkState.waiting > 0 || Panels().ExchangeUnderWay();
}

void StartRetrying() {
    if (!state.retrying) {
        state.retrying = true;
        state.attempts = 0;
        NoteLinkError(
            diagnostics,
            QStringLiteral("line lost: reconnecting every %1 s").arg(state.intervalMs / 1000.0),
            QDateTime::currentDateTime());
        Arm();
    }
    // Also after a further time-out reaction, which has just shown "TIMEOUT".
    Panels().ShowStatus(QString::fromLatin1(reconnectingText));
}

void EndRetrying(bool showTimeout) {
    if (!state.retrying) {
        return;
    }
    state.retrying = false;
    if (state.timer) {
        state.timer->stop();
    }
    // An attempt under way tells its own outcome when it ends.
    if (state.attempting) {
        state.timeoutOwed = showTimeout;
    } else if (showTimeout) {
        Panels().ShowStatus(QString::fromLatin1(timeoutText));
    }
}

// The same line again, quietly: no open-failure text over "RECONNECTING...", no time-out
// reaction (which would bring the interface panel up every 2 s), and the latest failures
// not filled with one entry an attempt. The reason the line does not open is kept as the
// last open failure.
bool TryLineOnce() {
    LinkState& s = linkState;
    CloseLink();
    s.portNum = DecimalValue(s.portNumStr);
    const bool opened = IsTcpLink() ? ConnectToSensorServer() : OpenSerialPort();
    if (!opened) {
        diagnostics.lastOpenFailure = LinkError{QDateTime::currentDateTime(), OpenFailureText()};
        return false;
    }
    if (AskIdentification()) {
        return true;
    }
    CloseLink();
    return false;
}

void Attempt() {
    if (!state.retrying || state.attempting) {
        return;
    }
    if (ExchangeUnderWay()) {
        Arm(); // the exchange keeps the buffers; the next look is an interval later
        return;
    }
    state.attempting = true;
    state.timeoutOwed = false;
    Panels().SetButtonsDimmed(1);
    // Dimming handles pending events once: a click that came just before may have ended
    // the retrying (the operator's own attempt has then run already).
    bool back = false;
    if (state.retrying) {
        ++state.attempts;
        ++diagnostics.reconnectAttempts;
        diagnostics.quiet = true;
        back = TryLineOnce();
        diagnostics.quiet = false;
    }
    Panels().SetButtonsDimmed(0);
    state.attempting = false;
    if (back) {
        state.retrying = false;
        NoteLinkError(diagnostics,
                      QStringLiteral("reconnected after %1 attempts").arg(state.attempts),
                      QDateTime::currentDateTime());
    } else if (state.retrying) {
        Panels().ShowStatus(QString::fromLatin1(reconnectingText));
        Arm();
    } else if (state.timeoutOwed) {
        Panels().ShowStatus(QString::fromLatin1(timeoutText));
    }
}

} // namespace

bool LoadReconnectSetting(const QString& iniFile) {
    if (!params::SafeToOpen(iniFile, params::maxSettingsFileBytes)) {
        return false; // a FIFO or a device would hold the program's start
    }
    const QSettings settings(iniFile, QSettings::IniFormat);
    // A lookup of one key reads only the group it expects, and a damaged group line before
    // it (one continued onto the next line) can hide the key from it; listing every key
    // reads the file whole first.
    (void)settings.allKeys();
    // Only what the program writes switches it on; anything else leaves it off, the safe
    // side (QVariant would take any other text as true).
    const QString value = settings.value(QString::fromLatin1(settingKey)).toString();
    return value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           value == QStringLiteral("1");
}

bool SaveReconnectSetting(const QString& iniFile, bool on, QString* error) {
    const QString key = QString::fromLatin1(settingKey);
    return params::ChangeIniFile(
        iniFile, {{key.section('/', 0, 0), key.section('/', 1), on ? "true" : "false"}}, error);
}

void SetReconnectEnabled(bool on) {
    state.enabled = on;
    if (!on) {
        EndRetrying(true);
    }
}

bool ReconnectEnabled() {
    return state.enabled;
}

bool Reconnecting() {
    return state.retrying;
}

int ReconnectAttempts() {
    return state.attempts;
}

void NoteLineProven() {
    state.proven = true;
}

void NoteConnectionAttempt() {
    EndRetrying(false); // the attempt shows its own "TRY"
    state.proven = false;
}

void NoteTimeoutReaction() {
    if (!state.enabled || !state.proven || state.attempting) {
        return;
    }
    // Nothing at all came (bytesToRead still the whole frame), or the line is gone.
    if (!LineInUseOpen() || linkState.bytesToRead == static_cast<int32_t>(frameBytes)) {
        StartRetrying();
    }
}

void NoteLineLost() {
    if (RetriesLostLine()) {
        StartRetrying();
    }
}

void StopReconnecting() {
    EndRetrying(true);
}

bool RetriesLostLine() {
    return state.enabled && state.proven && !state.attempting;
}

void SetReconnectInterval(int ms) {
    state.intervalMs = ms > 0 ? ms : reconnectIntervalMs;
}

void ResetReconnect() {
    state.timer.reset();
    state = Reconnect{};
}

} // namespace link
} // namespace pelko
