#pragma once

// Reconnecting by itself, the operator's choice (off unless switched on). When the line of
// a proven connection is lost (the serial device went, the sensor closed its server, the
// sensor fell silent), the program tries to open the same line again every 2 s from a
// timer, showing "RECONNECTING..." in both status displays. An attempt opens the line and
// reads the identification, nothing more: the parameter set on the panels is the
// operator's working copy and stays as it is, and no live loop, recording or monitor
// starts again by itself. The operator's connection attempt, STOP, or switching the
// choice off end the retrying.
//
// An attempt runs only while no other exchange is under way (buttons dimmed, a reply
// awaited): it shares the request and reply buffers with every exchange. It dims the
// operator's exchange buttons itself while it waits.
//
// Off, nothing here acts: the program reacts to a lost line as it always has.

#include <QString>

inline namespace pelko {
namespace link {

inline constexpr int reconnectIntervalMs = 2000;
inline constexpr char reconnectingText[] = "RECONNECTING...";

// The choice in the program's own settings file (PelkoScope.ini, [Link]
// ReconnectAutomatically); off when the file or the key is missing or unreadable.
bool LoadReconnectSetting(const QString& iniFile);
// Keeps the other groups of the file, written whole or not at all. Returns whether the
// file was written; the reason in *error when not.
bool SaveReconnectSetting(const QString& iniFile, bool on, QString* error = nullptr);

// Switching off ends the retrying at once (an attempt under way still finishes).
void SetReconnectEnabled(bool on);
bool ReconnectEnabled();
// The retrying is going on.
bool Reconnecting();
// Attempts made since the retrying last began.
int ReconnectAttempts();

// --- What the link tells it -------------------------------------------------------------

// The identification came over the line in use: the connection is proven, so losing its
// line is worth reconnecting.
void NoteLineProven();
// The operator's connection attempt begins: the retrying ends, and the new line has to
// prove itself first.
void NoteConnectionAttempt();
// The time-out reaction has run. The retrying begins when the line in use is gone or
// nothing at all came for the last request; a wrong or broken reply means the line is
// there, and a failed attempt of the operator's is no lost connection.
void NoteTimeoutReaction();
// The line in use announced its loss. Between exchanges no time-out reaction comes, so
// the retrying begins from here.
void NoteLineLost();
// STOP: the retrying ends.
void StopReconnecting();
// A lost line would be retried now: the choice is on and the line in use had proven
// itself (an attempt's own line is not retried on its loss). Nothing that waits for the
// operator may then stand before the retrying: the server's message is left out, the
// status says so instead.
bool RetriesLostLine();

// Back to the start values, the choice off (the program's start and end, tests).
void ResetReconnect();
// The pause between attempts, reconnectIntervalMs unless a test shortens it; until the
// next ResetReconnect.
void SetReconnectInterval(int ms);

} // namespace link
} // namespace pelko
