// Pure rules of the link: the open-failure texts, how Qt's errors map onto them, the
// transfer-target buttons.

#include "link/linkstate.h"
#include "link/openerrors.h"
#include "link/targetselect.h"
#include "tests/link/qtprint.h"

#include <gtest/gtest.h>

namespace {

struct CodeText {
    int code;
    const char* text;
};

TEST(OpenErrorTexts, SerialTableAndFallback) {
    const CodeText rows[] = {
        {-1, "Unknown system error"},
        {-2, "Invalid port number"},
        {-3, "Port is not open"},
        {-4, "Unknown I/0 error"},
        {-6, "No serial port found"},
        {-7, "Cannot open port"},
        {-99, "Timeout"},
        {-5, "RS-232 error!"},
        {-8, "RS-232 error!"},
        {-100, "RS-232 error!"},
        {-98, "RS-232 error!"},
    };
    for (const CodeText& row : rows) {
        EXPECT_EQ(link::SerialOpenErrorText(row.code), QString(row.text)) << row.code;
    }
}

TEST(OpenErrorTexts, TcpTableKeepsTrailingBlanksAndFallback) {
    const CodeText rows[] = {
        {-1, "UnableToRegisterService"},
        {-2, "UnableToEstablishConnection"},
        {-3, "ExistingServer"},
        {-4, "FailedToConnect"},
        {-5, "ServerNotRegistered"},
        {-6, "TooManyConversations"},
        {-7, "ReadFailed"},
        {-8, "WriteFailed"},
        {-9, "InvalidParameter"},
        {-10, "OutOfMemory"},
        {-11, "TimeOutError "},
        {-12, "NoConnectionEstablished "},
        {-13, "GeneralIOErr"},
        {-14, "ConnectionClosed"},
        {-15, "UnableToLoadWinsockDLL"},
        {-16, "IncorrectWinsockDLLVersion"},
        {-17, "NetworkSubsystemNotReady "},
        {-18, "ConnectionsStillOpen"},
        {-19, "DisconnectPending"},
        {-20, "InfoNotAvailable"},
        {-21, "Connection to server failed"},
        {-25, "Connection to server failed"},
        {-99, "Connection to server failed"},
    };
    for (const CodeText& row : rows) {
        EXPECT_EQ(link::TcpOpenErrorText(row.code), QString(row.text)) << row.code;
    }
}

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
        EXPECT_EQ(c.buttons.ram, row.target == link::RAM);
        EXPECT_EQ(c.buttons.eeprom, row.target == link::EEPROM);
        EXPECT_EQ(c.buttons.file, row.target == link::DATFILE);
    }
}

TEST(TargetButtons, SelectTargetWritesTheTransferTarget) {
    link::ResetLinkState();
    link::SelectTarget(link::EEPROM, true);
    EXPECT_EQ(link::transfer.target, link::EEPROM);
    // FILE switched on replaces EEPROM; then FILE switched off falls back to RAM.
    link::SelectTarget(link::DATFILE, true);
    EXPECT_EQ(link::transfer.target, link::DATFILE);
    const link::TargetButtons b = link::SelectTarget(link::DATFILE, false);
    EXPECT_EQ(link::transfer.target, link::RAM);
    EXPECT_TRUE(b.ram);
    EXPECT_FALSE(b.file);
    link::ResetLinkState();
}

} // namespace
