/*
 * Holds the fixed help texts that the interface panel's callbacks hand to panels::ShowHelp. Each
 * text is an independent constant, and its line breaks are set by hand for the popup. As inline
 * constants they can be included from several source files without duplicate definitions.
 */
#pragma once

// The help texts of the interface panel's controls, shown on a right click under the
// title "INFO!". Leading and trailing blanks belong to the texts.

inline namespace pelko {
namespace link {

inline constexpr char interfaceHelpTitle[] = "INFO!";

inline constexpr char InfoButtonTryToConnect[] = " Try to connect sensor.";
inline constexpr char InfoButtonAccept[] =
    " Accept settings for communication \n and switch to parapanel. ";
// The second sentence concerns making the rate permanent: ChangeBaudrate first switches the
// sensor, and EEPROM with SEND is the operator's confirmation.
inline constexpr char InfoButtonChangeBaudrate[] =
    "Save selected Baudrate to sensor. \n\nConfirm new baudrate with EEPROM and SEND.";
inline constexpr char InfoEditCommunicationProtocol[] = " Select RS232 or TCP/IP Interface. ";
inline constexpr char InfoEditSelectComPort[] = " Select a serial COM-PORT.";
inline constexpr char InfoEditSelectBaudrate[] =
    "Select the Baudrate for data transfer. \n\nAttention! Sensor and user surface \nmust "
    "work with the same Baudrate. ";
inline constexpr char InfoStringIpAdress[] = " Select a Server by name or IP address.";
inline constexpr char InfoStringPortNumber[] = " Select a port number.";
inline constexpr char InfoEditID[] =
    " Insert sensor identification. \n This ID will be displayed in some panels of the "
    "software.";
// Names the counters in words, so a counter added to or removed from CountersText needs the same
// edit here.
inline constexpr char InfoDispLinkCounters[] =
    " Link diagnostics of the connection in use: \n requests sent, replies received, "
    "time-outs, \n echo failures, bytes dropped, lines lost \n and the round-trip time "
    "(last/mean/max). \n A new connection attempt starts them again. ";
// The 2 s is plain text and does not follow the reconnection code; a different retry interval has
// to be entered here too.
inline constexpr char InfoCheckReconnect[] =
    " Reconnect automatically after a lost line: \n every 2 s the program opens the line \n"
    " again and reads the sensor identification. \n Parameters on the panels stay as they are; \n"
    " a live loop, recording or monitor is not restarted. \n TRY TO CONNECT, STOP or switching "
    "this off \n end the retrying. ";
// The bracketed list describes what DiagnosticsReport is given; keep the two in step.
inline constexpr char InfoButtonCopyReport[] =
    " Copy a report of the link (line, settings, \n identification, counters and the "
    "last errors) \n to the clipboard, to send to a maintainer. ";

} // namespace link
} // namespace pelko
