#pragma once

// The operator's texts for every failure code of opening a serial port or connecting to
// the sensor's server, as the status lines must show them. Shared by the tests of the
// pure mapping and of the opening path, so both hold the same table.

namespace linktest {

struct CodeText {
    int code;
    const char* text;
};

inline constexpr CodeText serialOpenTexts[] = {
    {-1, "Unknown system error"},
    {-2, "Invalid port number"},
    {-3, "Port is not open"},
    {-4, "Unknown I/0 error"},
    {-6, "No serial port found"},
    {-7, "Cannot open port"},
    {-99, "Timeout"},
    {-5, "RS-232 error!"},
    {-8, "RS-232 error!"},
    {-42, "RS-232 error!"},
    {-98, "RS-232 error!"},
    {-100, "RS-232 error!"},
};

// Three of the names end in one blank.
inline constexpr CodeText tcpOpenTexts[] = {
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

} // namespace linktest
