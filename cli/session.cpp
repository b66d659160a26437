/*
 * Runs one command's line on the program's process-wide link state. A Session registers its
 * panels, popups and opener with the link, which calls them back while it works; they store what
 * an operator would have been shown. Configure has to come before Open, because it fills
 * link::linkState and the device path the opener uses. When an exchange fails, ShowChildPanel
 * takes a snapshot of it, and FailureExit later turns that snapshot, the stored texts and any
 * refused reply into a message and an exit code. Since the registrations are global, two sessions
 * must not overlap.
 */
#include "cli/session.h"

#include "program/programdir.h"
#include "program/programpaths.h"
#include "link/baudrate.h"
#include "link/com232.h"
#include "link/comsettings.h"
#include "link/connection.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/openerrors.h"
#include "link/serialports.h"
#include "link/serialtransport.h"
#include "link/transactions.h"
#include "params/sensorparameters.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

struct OrderEntry {
    uint16_t code;
    const char* name;
    bool hasArgument; // word 2 names a row or block worth telling
    // Read only when hasArgument is set.
    const char* argumentName;
};

// The orders pelko-cli sends.
constexpr OrderEntry orderEntries[] = {
    {link::ORD_SENDPARA, "ORD_SENDPARA", false, ""},
    {link::ORD_SENDVEC, "ORD_SENDVEC", true, "row"},
    {link::ORD_GETPARA, "ORD_GETPARA", false, ""},
    {link::ORD_GETVEC, "ORD_GETVEC", true, "row"},
    {link::ORD_GETDATA, "ORD_GETDATA", false, ""},
    {link::ORD_SAVEEEPROM, "ORD_SAVEEEPROM", false, ""},
    {link::ORD_GETVERSION, "ORD_GETVERSION", false, ""},
    {link::ORD_LOADEEPROM, "ORD_LOADEEPROM", false, ""},
    {link::ORD_GETPROFILE, "ORD_GETPROFILE", true, "block"},
    {link::ORD_AUTOSEND, "ORD_AUTOSEND", false, ""},
};

// Takes the baud index as linkState keeps it, not a rate.
QString BaudText(uint16_t index) {
    return QStringLiteral("%1 baud").arg(link::BaudFromIndex(index));
}

} // namespace

void CliPanels::ShowStatus(const QString& text) {
    statuses << text;
}

void CliPanels::ShowChildPanel(int n) {
    // The time-out reaction brings up the interface panel: the moment an exchange failed.
    if (n != 1 || failure.happened) {
        // Only the first failure is kept, since later ones often follow from it; Reopen clears it
        // so that a new one can be recorded.
        return;
    }
    const link::LinkState& s = link::linkState;
    // The pointer may be null when no line was opened; lineOpen below then becomes false.
    const std::shared_ptr<link::Transport>& line = link::IsTcpLink() ? s.conversation : s.comPort;
    failure.happened = true;
    failure.order = link::frameBuffers.order;
    failure.argument = link::DecodeWord(link::frameBuffers.szWriteBuf, 2);
    // bytesToRead counts down from the frame length: with 36 bytes expected and 10 still to come,
    // 26 were received; with all 36 to come, the result is 0, which FailureExit reports as no
    // reply.
    failure.received = static_cast<int32_t>(link::frameBytes) - s.bytesToRead;
    failure.lineOpen = line && line->IsOpen();
}

void CliPopups::Message(const QString& title, const QString& text) {
    (void)title;
    messages << text;
}

// Answers 0 at once without asking, so that a run never waits for a person.
int CliPopups::Confirm(const QString& title, const QString& text) {
    (void)title;
    (void)text;
    return 0;
}

int CliPopups::FileSelect(const ui::FileSelectRequest& request, QString* path) {
    (void)request;
    (void)path;
    return ui::FILE_SELECT_NONE;
}

// The port number is ignored: Configure has already settled the device in devicePath.
std::unique_ptr<link::Transport> CliOpener::OpenSerial(uint16_t comport, int32_t baud, int* code) {
    (void)comport;
    if (devicePath.isEmpty()) {
        *code = link::SER_INVALID_PORT;
        return nullptr;
    }
    auto port = std::make_unique<link::SerialTransport>();
    *code = port->Open(devicePath, baud);
    // A negative code means failure; the transport is then destroyed here and the caller gets only
    // the code.
    return *code < 0 ? nullptr : std::move(port);
}

QString DeviceFromArgument(const QString& argument) {
    const QFileInfo given(argument);
    // An existing path wins over a port name, so a file called ttyUSB0 in the working directory is
    // taken before /dev/ttyUSB0. Symbolic links are not resolved, so a device keeps the name it
    // was given.
    if (given.exists()) {
        return QDir::cleanPath(given.absoluteFilePath());
    }
    return link::NormalisedDevicePath(argument);
}

QString RequestText(uint16_t order, uint16_t argument) {
    for (const OrderEntry& e : orderEntries) {
        if (e.code == order) {
            return e.hasArgument ? QStringLiteral("%1 %2 %3")
                                       .arg(QLatin1String(e.name), QLatin1String(e.argumentName))
                                       .arg(argument)
                                 : QLatin1String(e.name);
        }
    }
    // An order outside the table is still reported, by its number.
    return QStringLiteral("order %1").arg(order);
}

// Reads words 0 to 2 and gives the first mismatch only. For ORD_GETVEC with index 5, a reply with
// the right header and order but 4 in word 2 gives "it carries row 4, not row 5". For other orders
// index is not looked at.
QString WrongReplyReason(uint16_t order, uint16_t index, const uint16_t* words) {
    if (words[0] != link::ECHO_HEAD) {
        return QStringLiteral("word 0 is %1, not %2").arg(words[0]).arg(link::ECHO_HEAD);
    }
    if (words[1] != order) {
        return QStringLiteral("word 1 is %1, not %2").arg(words[1]).arg(order);
    }
    if (order == link::ORD_GETVEC && words[2] != index) {
        return QStringLiteral("it carries row %1, not row %2").arg(words[2]).arg(index);
    }
    return {};
}

// Clears what an earlier session left in the globals before registering. The link receives
// pointers to members, so the object must stay where it is while it lives.
Session::Session(const LineOptions& line) : options(line) {
    link::ResetLinkState();
    params::ResetParameterState();
    link::SetLinkPanels(&panels);
    link::SetLinkOpener(&opener);
    ui::SetPopupService(&popups);
}

Session::~Session() {
    // Closed while the panels and popups are still registered; after that the link must drop its
    // pointers, because the members are about to be destroyed.
    link::CloseLink();
    ui::SetPopupService(nullptr);
    link::SetLinkOpener(nullptr);
    link::SetLinkPanels(nullptr);
}

int Session::Configure() {
    QString directory = options.settingsDirectory;
    if (!directory.isEmpty()) {
        if (!QFileInfo(directory).isDir()) {
            message = QStringLiteral("settings directory %1 does not exist").arg(directory);
            return EXIT_USAGE;
        }
    } else {
        const QString programDirectory = program::ProgramDirectory();
        // An empty answer is no error: the program's own directory is used instead.
        directory = program::SettingsDirectory(programDirectory, program::SettingsUse::ReadOnly);
        if (directory.isEmpty()) {
            directory = programDirectory;
        }
    }
    // Has to precede the switch, where the Settings case takes the settings file's name from
    // programPaths.
    program::SetProgramPaths(directory);

    link::LinkState& s = link::linkState;
    switch (options.kind) {
    case LineKind::Tcp:
        s.comprotocol = 1;
        s.ipBuf = options.host;
        s.portNumStr = QString::number(options.port);
        lineText = QStringLiteral("tcp %1:%2").arg(options.host).arg(options.port);
        lineAddress = QStringLiteral("%1:%2").arg(options.host).arg(options.port);
        break;
    case LineKind::Serial:
        s.comprotocol = 0;
        // A fixed number is enough, since CliOpener opens devicePath and ignores the port.
        s.comport = 1;
        s.baudrate = options.baudIndex;
        opener.devicePath = DeviceFromArgument(options.device);
        lineText = QStringLiteral("serial %1 at %2").arg(opener.devicePath, BaudText(s.baudrate));
        lineAddress = opener.devicePath;
        break;
    case LineKind::Settings: {
        const QString file = program::programPaths.conSettingsFileName;
        // Settings that cannot be loaded do not stop the run; the line text then says that
        // defaults are in use.
        const QString from = link::LoadComSettings() ? QStringLiteral("from %1").arg(file)
                                                     : QStringLiteral("defaults, no %1").arg(file);
        if (link::IsTcpLink()) {
            lineText = QStringLiteral("tcp %1:%2, %3").arg(s.ipBuf, s.portNumStr, from);
            lineAddress = QStringLiteral("%1:%2").arg(s.ipBuf, s.portNumStr);
        } else {
            // A port without a device still lets Configure succeed; the empty path makes CliOpener
            // refuse with SER_INVALID_PORT when Open is called.
            const QString device = link::FindSerialDevicePath(s.comport);
            opener.devicePath = device;
            lineAddress = device.isEmpty() ? QStringLiteral("port %1").arg(s.comport) : device;
            lineText = QStringLiteral("serial port %1 (%2) at %3, %4")
                           .arg(s.comport)
                           .arg(device.isEmpty() ? QStringLiteral("no device") : device,
                                BaudText(s.baudrate), from);
        }
        break;
    }
    }
    return EXIT_OK;
}

int Session::Open() {
    if (!link::OpenLineWithCurrentSettings()) {
        // No exchange has taken place yet, so the reason comes from the link's status text and not
        // from FailureExit.
        message =
            QStringLiteral("line not opened (%1): %2").arg(lineText, link::linkState.szStatus);
        return EXIT_NOT_OPENED;
    }
    if (!link::ReadIdentification()) {
        return FailureExit();
    }
    return EXIT_OK;
}

int Session::Reopen() {
    link::CloseLink();
    // Cleared after closing, so that texts reported by the close go too. If the old failure
    // stayed, ShowChildPanel would ignore the next one and FailureExit would report the wrong
    // request. The line settings from Configure remain in use.
    panels.failure = {};
    wrongReply.clear();
    panels.statuses.clear();
    popups.messages.clear();
    message.clear();
    return Open();
}

link::ReplyCheck Session::ReplyCheck() {
    // The function captures this, so it must not be used after the session is gone.
    return [this](uint16_t order, uint16_t index, const uint16_t* words) {
        const QString reason = WrongReplyReason(order, index, words);
        // A reason is stored only while no exchange has failed, so that it belongs to the first
        // failure; later wrong replies are still refused.
        if (!reason.isEmpty() && !Failed() && wrongReply.isEmpty()) {
            wrongReply = reason;
        }
        return reason.isEmpty();
    };
}

int Session::FailureExit() {
    const CliPanels::Failure& f = panels.failure;
    const QString request = RequestText(f.order, f.argument);
    // The cases run from the most exact reason to the least: a refused reply, a lost line, no
    // bytes at all, then an incomplete or unusable reply.
    if (!wrongReply.isEmpty()) {
        message = QStringLiteral("wrong reply to %1 (%2): %3").arg(request, lineText, wrongReply);
        return EXIT_ECHO;
    }
    const QString status =
        panels.statuses.isEmpty() ? QStringLiteral("TIMEOUT") : panels.statuses.last();
    // Tested before the byte count, because a lost line may also have delivered nothing and would
    // otherwise be reported as a silent sensor.
    if (!f.lineOpen) {
        const QString why = popups.messages.isEmpty()
                                ? status
                                : QStringLiteral("%1 (%2)").arg(status, popups.messages.first());
        message = QStringLiteral("line lost at %1 (%2): %3").arg(request, lineText, why);
        return EXIT_NO_REPLY;
    }
    if (f.received == 0) {
        message = QStringLiteral("no reply to %1 (%2): %3").arg(request, lineText, status);
        return EXIT_NO_REPLY;
    }
    // Some bytes came over an open line, say 12, so this counts as a wrong reply and not as a
    // missing one.
    message = QStringLiteral("wrong reply to %1, %2 bytes (%3): %4")
                  .arg(request)
                  .arg(f.received)
                  .arg(lineText, status);
    return EXIT_ECHO;
}

QString Session::Identification() const {
    // IdentificationText gets a bare pointer without a length, so anything shorter than a whole
    // frame gives an empty text instead.
    if (link::transfer.version.size() < static_cast<int>(link::frameBytes)) {
        return {};
    }
    return link::IdentificationText(
        reinterpret_cast<const uint8_t*>(link::transfer.version.constData()));
}

} // namespace cli
