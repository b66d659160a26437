#pragma once

// One run of pelko-cli on the program's link: the line options put into link::linkState,
// the line opened with the program's own operations, and every failure of an exchange
// turned into one clear line and an exit code. The link reports to the operator panels
// and popups; here they are kept for that message instead of shown.

#include "cli/exitcodes.h"
#include "cli/options.h"
#include "link/linkpanels.h"
#include "link/opener.h"
#include "link/transactions.h"
#include "ui/popups.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace cli {

// What the link showed: the status texts and the first failed exchange, taken when the
// time-out reaction runs (before later exchanges change the buffers).
class CliPanels final : public link::LinkPanels {
public:
    struct Failure {
        bool happened = false;
        uint16_t order = 0;    // order of the request that failed
        uint16_t argument = 0; // its word 2: the row or block
        int32_t received = 0;  // reply bytes that came (36 - bytesToRead)
        bool lineOpen = true;  // the line was still open
    };

    void ShowStatus(const QString& text) override;
    void ShowChildPanel(int n) override;

    QStringList statuses;
    Failure failure;
};

// Popups of the link (the server closing the conversation) become texts for the message.
class CliPopups final : public ui::PopupService {
public:
    void Message(const QString& title, const QString& text) override;
    int Confirm(const QString& title, const QString& text) override;
    int FileSelect(const ui::FileSelectRequest& request, QString* path) override;

    QStringList messages;
};

// The serial device is the one the session chose: named on the command line, or found
// through the program's port numbering without saving it (a command writes no settings).
class CliOpener final : public link::LinkOpener {
public:
    std::unique_ptr<link::Transport> OpenSerial(uint16_t comport, int32_t baud, int* code) override;
    QString devicePath; // empty: no device, the port cannot be opened
};

// The device a --serial argument names: a path that exists as given (relative to the
// working directory too), else the program's reading of a typed port ("ttyUSB0" is
// /dev/ttyUSB0).
QString DeviceFromArgument(const QString& argument);

// Order code and its argument as they appear in messages: "ORD_GETVEC row 5".
QString RequestText(uint16_t order, uint16_t argument);

// Why a reply's decoded words do not answer the request (order, and index = word 2 of
// the request): word 0 must be the reply header 170, word 1 the order, and a teach row
// must be the row asked for. Empty when they do.
QString WrongReplyReason(uint16_t order, uint16_t index, const uint16_t* words);

class Session {
public:
    explicit Session(const LineOptions& line);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Puts the line into linkState: from --tcp or --serial, or from ComSettings.cfg and the
    // port numbering of the settings directory. EXIT_OK, or EXIT_USAGE with the message
    // when --settings names no directory.
    int Configure();
    // Opens the line and asks for the identification (stopping automatic sending first).
    // EXIT_OK, or the exit code of the failure with its message.
    int Open();
    // After the line was lost: closes it, forgets the failure and opens it again as Open
    // does.
    int Reopen();
    // After a transaction ended with comecho = 0 or a time-out: the exit code and message
    // of the first failed exchange.
    int FailureExit();
    // Whether an exchange has failed since the session began.
    bool Failed() const { return panels.failure.happened; }
    // The check of every reply taken into an output (link::ReplyCheck): a reply that does
    // not answer its request is refused, and the first such becomes the failure's reason.
    link::ReplyCheck ReplyCheck();

    // "tcp 127.0.0.1:5000", "serial /dev/ttyUSB0 at 19200 baud", ...
    QString LineText() const { return lineText; }
    // Where the line goes, as a person names it: "HOST:PORT" or the serial device.
    QString LineAddress() const { return lineAddress; }
    QString Identification() const;
    QString Message() const { return message; }

private:
    const LineOptions options;
    CliPanels panels;
    CliPopups popups;
    CliOpener opener;
    QString lineText;
    QString lineAddress;
    QString message;
    QString wrongReply; // why the first refused reply was refused
};

} // namespace cli
