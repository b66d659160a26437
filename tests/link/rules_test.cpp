// Pure rules of the link: the open-failure texts, how Qt's errors map onto them, the
// transfer-target buttons.

#include "link/linkstate.h"
#include "link/openerrors.h"
#include "link/targetselect.h"
#include "tests/link/openfailuretexts.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

namespace {

// The expected pairs come from linktest::serialOpenTexts, so a text changed in the program has to
// be changed there too. The row's code is printed with a failure because the loop goes on after it
// and several rows can fail in one run.
TEST(OpenErrorTexts, SerialTableAndFallback) {
    for (const linktest::CodeText& row : linktest::serialOpenTexts) {
        EXPECT_EQ(link::SerialOpenErrorText(row.code), QString(row.text)) << row.code;
    }
}

TEST(OpenErrorTexts, TcpTableKeepsTrailingBlanksAndFallback) {
    for (const linktest::CodeText& row : linktest::tcpOpenTexts) {
        // QString compares exactly, so a blank lost at the end of a text fails its row.
        EXPECT_EQ(link::TcpOpenErrorText(row.code), QString(row.text)) << row.code;
    }
}

// Runs both steps a failed open goes through: SerialOpenCode turns Qt's error into a code,
// SerialOpenErrorText turns that code into the text. Only the final text is checked, so different
// errors may share one, as PermissionError and OpenError do.
TEST(OpenErrorTexts, QtSerialErrorsLandOnTheOperatorsTexts) {
    struct Row {
        QSerialPort::SerialPortError error;
        const char* text;
    };
    const Row rows[] = {
        {QSerialPort::DeviceNotFoundError, "No serial port found"},
        {QSerialPort::PermissionError, "Cannot open port"},
        {QSerialPort::OpenError, "Cannot open port"},
        {QSerialPort::UnsupportedOperationError, "RS-232 error!"},
        {QSerialPort::NotOpenError, "Port is not open"},
        {QSerialPort::TimeoutError, "Timeout"},
        {QSerialPort::ResourceError, "Unknown I/0 error"},
        {QSerialPort::UnknownError, "Unknown system error"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(link::SerialOpenErrorText(link::SerialOpenCode(row.error)), QString(row.text))
            << row.error;
    }
}

TEST(OpenErrorTexts, QtSocketErrorsLandOnTheOperatorsTexts) {
    struct Row {
        QAbstractSocket::SocketError error;
        const char* text;
    };
    // The blanks ending "TimeOutError " and "NetworkSubsystemNotReady " belong to the expected
    // texts; trimming them breaks the match.
    const Row rows[] = {
        {QAbstractSocket::ConnectionRefusedError, "UnableToEstablishConnection"},
        {QAbstractSocket::HostNotFoundError, "InfoNotAvailable"},
        {QAbstractSocket::SocketTimeoutError, "TimeOutError "},
        {QAbstractSocket::NetworkError, "NetworkSubsystemNotReady "},
        {QAbstractSocket::RemoteHostClosedError, "ConnectionClosed"},
        {QAbstractSocket::SocketResourceError, "OutOfMemory"},
        {QAbstractSocket::UnsupportedSocketOperationError, "InvalidParameter"},
        {QAbstractSocket::SocketAccessError, "FailedToConnect"},
        {QAbstractSocket::ProxyConnectionRefusedError, "FailedToConnect"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(link::TcpOpenErrorText(link::TcpOpenCode(row.error)), QString(row.text))
            << row.error;
    }
}

// ToggleTarget gets only the button and its new state, not the target chosen before. Switching a
// button off therefore leads to RAM whichever it was, and RAM's own button cannot be switched off:
// {RAM, false} still gives RAM. Button 7 is expected to land on RAM even when switched on.
TEST(TargetButtons, OneTargetIsAlwaysChosen) {
    struct Row {
        uint16_t button;
        bool on;
        uint16_t target;
    };
    const Row rows[] = {
        {link::EEPROM, true, link::EEPROM},
        {link::DATFILE, true, link::DATFILE},
        {link::RAM, true, link::RAM},
        {link::EEPROM, false, link::RAM},
        {link::DATFILE, false, link::RAM},
        {link::RAM, false, link::RAM},
        {7, true, link::RAM},
    };
    for (const Row& row : rows) {
        const link::TargetChoice c = link::ToggleTarget(row.button, row.on);
        EXPECT_EQ(c.target, row.target) << row.button << " " << row.on;
        // The three lamps are checked against the expected target, so a choice that lights two
        // buttons or none fails. For {EEPROM, false} the target is RAM: ram must be true, eeprom
        // and file false.
        EXPECT_EQ(c.buttons.ram, row.target == link::RAM);
        EXPECT_EQ(c.buttons.eeprom, row.target == link::EEPROM);
        EXPECT_EQ(c.buttons.file, row.target == link::DATFILE);
    }
}

// Unlike ToggleTarget's result, the choice here is read back from the shared link::transfer, so
// the link state is reset before the first step and again at the end for the tests that follow.
TEST(TargetButtons, SelectTargetWritesTheTransferTarget) {
    link::ResetLinkState();
    link::SelectTarget(link::EEPROM, true);
    EXPECT_EQ(link::transfer.target, link::EEPROM);
    // FILE switched on replaces EEPROM; then FILE switched off falls back to RAM.
    link::SelectTarget(link::DATFILE, true);
    EXPECT_EQ(link::transfer.target, link::DATFILE);
    // The returned buttons have to agree with the stored target: ram lights up although the call
    // named only DATFILE.
    const link::TargetButtons b = link::SelectTarget(link::DATFILE, false);
    EXPECT_EQ(link::transfer.target, link::RAM);
    EXPECT_TRUE(b.ram);
    EXPECT_FALSE(b.file);
    link::ResetLinkState();
}

} // namespace
