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

// The file that marks a system-wide install: the package puts it beside the programs.
// Root can write into any directory, so writability alone does not tell an installed
// program from one run in its build tree or a copied folder.
inline constexpr char systemInstallMarker[] = "system-wide-install";

// Where the settings files live: the program's directory (a build tree, a copied
// folder), or configDirectory (created when missing) when the program is installed for
// all users: its directory holds systemInstallMarker or is not writable. Empty when
// neither can be used.
QString SettingsDirectory(const QString& programDirectory, const QString& configDirectory);

// The same with the user's configuration directory of this program.
QString SettingsDirectory(const QString& programDirectory);

} // namespace app
