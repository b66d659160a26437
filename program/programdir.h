#pragma once

#include <QString>

namespace program {

// The name the program's own files go by in the user's configuration directory
// (~/.config/PelkoScope; on Windows %APPDATA%\PelkoScope). The operator program and the
// command-line tool share it, so both find the same connection settings.
inline constexpr char configDirectoryName[] = "PelkoScope";

// The directory of the executable (symbolic links resolved): the panel file is read from
// there.
QString ProgramDirectory();

// The file that marks a system-wide install: the package (on Windows the setup program)
// puts it beside the programs.
// Root can write into any directory, so writability alone does not tell an installed
// program from one run in its build tree or a copied folder.
inline constexpr char systemInstallMarker[] = "system-wide-install";

// Whether the program in programDirectory is installed for all users (the marker is
// beside it).
bool IsSystemWideInstall(const QString& programDirectory);

// Whether a command may create the configuration directory it is pointed to (the operator
// program, which saves its settings there) or must leave the disk as it is (a command
// that only reads them).
enum class SettingsUse { ReadWrite, ReadOnly };

// Where the settings files live: the program's directory (a build tree, a copied
// folder), or configDirectory when the program is installed for all users: its directory
// holds systemInstallMarker or is not writable. For ReadWrite a missing configDirectory
// is created for its owner only (0700: the settings hold a password hash). Empty when
// neither can be used.
QString SettingsDirectory(const QString& programDirectory, const QString& configDirectory,
                          SettingsUse use = SettingsUse::ReadWrite);

// The same with the user's configuration directory of this program.
QString SettingsDirectory(const QString& programDirectory,
                          SettingsUse use = SettingsUse::ReadWrite);

} // namespace program
