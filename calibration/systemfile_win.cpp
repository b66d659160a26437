/*
 * Does the system file's work through Windows security descriptors. Judging a path turns its owner
 * and access list into SDDL text and leaves the verdict to SddlOnlyAdministratorsChange; making
 * the directory goes the other way, from a fixed SDDL text to a descriptor. Descriptors, texts and
 * SIDs that the system allocates are freed here by the function that asked for them.
 */
#include "calibration/systemfile.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

namespace calibration {

namespace {

// The pointer leads into path's own buffer and holds only while that string lives unchanged, so
// callers keep the converted path in a named variable. wchar_t has 16 bits on Windows, as
// QString's units do.
const wchar_t* Native(const QString& path) {
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

// Every user may read and enter the directory and read what is in it; only SYSTEM and
// the administrators may change it. Protected: nothing of ProgramData's list (which lets
// every user add files of their own) is handed down.
constexpr wchar_t systemDirectoryAccess[] =
    L"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

} // namespace

QString SystemFactoryPasswordFile() {
    QString base = QStringLiteral("C:/ProgramData");
    PWSTR known = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &known) == S_OK) {
        base = QDir::fromNativeSeparators(QString::fromWCharArray(known));
    }
    // The buffer is to be freed whether or not the call succeeded; CoTaskMemFree accepts null.
    CoTaskMemFree(known);
    return base + QStringLiteral("/PelkoScope/factory-password");
}

bool OnlyTrustedMayChange(const QString& path, uint32_t, bool directory) {
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const DWORD attributes = GetFileAttributesW(Native(native));
    // A reparse point (a junction or symbolic link) is refused, since it can lead elsewhere. The
    // last comparison asks for the expected kind: a file where directory is true fails, and so
    // does a directory where it is false.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) {
        return false;
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The separate owner and list outputs are left null because only the whole descriptor is
    // needed for the conversion.
    if (GetNamedSecurityInfoW(Native(native), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    LPWSTR text = nullptr;
    const bool converted = ConvertSecurityDescriptorToStringSecurityDescriptorW(
                               descriptor, SDDL_REVISION_1,
                               OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
                               nullptr) != 0;
    // The text is a separate allocation, so the descriptor can go before the result is looked at,
    // and both outcomes free it.
    LocalFree(descriptor);
    if (!converted) {
        return false;
    }
    const QString sddl = QString::fromWCharArray(text);
    LocalFree(text);
    return SddlOnlyAdministratorsChange(sddl);
}

bool MakeSystemDirectory(const QString& path, QString* error) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(systemDirectoryAccess,
                                                              SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        *error = QStringLiteral("The directory %1 cannot be made: %2")
                     .arg(path, qt_error_string(static_cast<int>(GetLastError())));
        return false;
    }
    const QString native = QDir::toNativeSeparators(path);
    // The descriptor is handed over at creation, so the directory never exists with the inherited
    // list. FALSE: child processes do not inherit a handle.
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    bool made = CreateDirectoryW(Native(native), &security) != 0;
    // Read at once, before another system call can replace the last error; QFileInfo below makes
    // such calls.
    DWORD code = made ? ERROR_SUCCESS : GetLastError();
    if (!made && code == ERROR_ALREADY_EXISTS && QFileInfo(path).isDir()) {
        // One made before, by hand or by another version: it gets the same list.
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL list = nullptr;
        PSID owner = nullptr;
        // list and owner point into descriptor, which therefore must not be freed until
        // SetNamedSecurityInfoW is done.
        GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
        GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
        // SetNamedSecurityInfoW takes a pointer to writable text, hence the copy.
        std::wstring name(native.toStdWString());
        code = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                     OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                         PROTECTED_DACL_SECURITY_INFORMATION,
                                     owner, nullptr, list, nullptr);
        made = code == ERROR_SUCCESS;
    }
    LocalFree(descriptor);
    if (!made) {
        *error = QStringLiteral("The directory %1 cannot be made: %2")
                     .arg(path, qt_error_string(static_cast<int>(code)));
    }
    return made;
}

bool MayWriteSystemFile() {
    // A member of the Administrators group whose token carries the group's rights: under
    // user account control only a prompt run as administrator has them.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    // Two sub-authorities, 32 and 544, build S-1-5-32-544, the Administrators group under the same
    // number on every system, whatever its local name.
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators)) {
        return false;
    }
    BOOL member = FALSE;
    // The null token means the one the calling thread runs under. The call's own success is kept
    // apart from its answer in member; both are needed for a yes.
    const bool checked = CheckTokenMembership(nullptr, administrators, &member) != 0;
    FreeSid(administrators);
    return checked && member != 0;
}

QString SystemFileWriter() {
    return QStringLiteral("administrator");
}

} // namespace calibration
