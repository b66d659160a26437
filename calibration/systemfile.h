#pragma once

// The factory password's system file: where an installed program reads it, whether nobody
// but the system's administrators can change it, and how the maintainer command writes
// it. The system's part is in systemfile_unix.cpp (root, file modes) and
// systemfile_win.cpp (the Administrators group, access lists).

#include <QString>

#include <cstdint>

namespace calibration {

// /etc/pelko/factory-password; on Windows %ProgramData%\PelkoScope\factory-password.
QString SystemFactoryPasswordFile();

// Whether nobody but the system's administrators can change path, a regular file or (with
// directory) a directory, and it leads nowhere else (no symbolic link, no reparse point).
// POSIX: it belongs to trustedOwner (root) and neither its group nor others may write it.
// Windows: its owner is the Administrators group, SYSTEM or TrustedInstaller, and its
// access list lets no one else write, delete it or change its access; trustedOwner is
// not used.
bool OnlyTrustedMayChange(const QString& path, uint32_t trustedOwner, bool directory);

// Makes the directory of the system file if missing: every user may read and enter it,
// only the administrators change it (POSIX 0755; Windows an access list of its own, not
// the one ProgramData hands down, which lets users add files). False with the reason.
bool MakeSystemDirectory(const QString& path, QString* error);

// Whether this process may write the system file: run by root, or on Windows by an
// administrator with the rights of one (a command prompt "Run as administrator").
bool MayWriteSystemFile();

// Who that is, for messages: "root", on Windows "administrator".
QString SystemFileWriter();

// The access list of a Windows file in the system's text form (SDDL, owner and access
// list: "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)") judged as
// OnlyTrustedMayChange does: the owner is one of the administrators' accounts, and every
// entry that allows anything that writes, deletes or changes the access (and applies to
// the object itself, not only to what is made inside it) names one of them. A list it
// cannot read, or no list at all (everyone may do everything), is not trusted.
bool SddlOnlyAdministratorsChange(const QString& sddl);

} // namespace calibration
