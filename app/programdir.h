#pragma once

#include <QString>

namespace app {

// The name the program's own files go by in the user's configuration directory
// (~/.config/PelkoScope). The operator program and the command-line tool share it, so
// both find the same connection settings.
inline constexpr char configDirectoryName[] = "PelkoScope";

// The directory of the executable (symbolic links resolved): the panel file is read from
// there.
QString ProgramDirectory();

// Where the settings files live: the program's directory, or, when that is not writable
// (a system-wide install), configDirectory (created when missing). Empty when neither
// can be used.
QString SettingsDirectory(const QString& programDirectory, const QString& configDirectory);

// The same with the user's configuration directory of this program.
QString SettingsDirectory(const QString& programDirectory);

} // namespace app
