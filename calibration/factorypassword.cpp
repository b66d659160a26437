/*
 * Creates, checks and stores the factory password as a salted PBKDF2 hash, never as plain text.
 * The stored form is one line of four parts joined by "$": scheme, iterations, salt and key, the
 * last two in Base64. ParseStored is the one place that takes it apart, so validation, iteration
 * count and matching agree on what is valid. FactoryPasswordInForce chooses between the system
 * file and the settings file, and an empty string stands for no usable password throughout.
 */
#include "calibration/factorypassword.h"
#include "params/smallfile.h"

#include "params/inifile.h"
#include "params/wholefile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace calibration {

namespace {

// Written as the first part and compared exactly when parsing, so changing it makes existing
// hashes unreadable.
constexpr char scheme[] = "pbkdf2-sha256";
constexpr char settingsGroup[] = "Calibration";
constexpr char settingsName[] = "factoryPassword";
// Must remain the group and name above joined by a slash: saving uses the two parts, loading uses
// this key.
constexpr char settingsKey[] = "Calibration/factoryPassword";
// The stored form is under 200 bytes; nothing past this is read of the system file.
constexpr qint64 systemFileReadLimit = 4096;
// Must stay a multiple of 4, as the salt is filled in whole 32-bit words: 16 bytes are 4 words.
constexpr int saltBytes = 16;
// ParseStored accepts only keys of this length, so another value rejects the hashes already
// stored.
constexpr int keyBytes = 32;
// A stored form asking for more would keep the operator waiting for minutes.
constexpr int highestIterations = 10'000'000;

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// On failure the iterations may already be filled in, so the result counts only when this returns
// true.
bool ParseStored(const QString& stored, StoredHash* hash) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 has no "$", so a valid form always splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != QLatin1String(scheme)) {
        return false;
    }
    bool ok = false;
    hash->iterations = parts[1].toInt(&ok);
    if (!ok || hash->iterations < 1 || hash->iterations > highestIterations) {
        return false;
    }
    // Without the abort option characters outside Base64 would be skipped, and a damaged form
    // could still decode.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // The salt may have any length but zero; the key's length is fixed.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != keyBytes) {
        return false;
    }
    hash->salt = salt.decoded;
    hash->key = key.decoded;
    return true;
}

QByteArray DeriveKey(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, keyBytes);
}

// Every byte is looked at whatever the earlier ones were, so the time taken tells nothing
// about how much of a guess was right.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    // Both sides have keyBytes bytes when called from FactoryPasswordMatches, so this exit does
    // not depend on the password entered.
    if (a.size() != b.size()) {
        return false;
    }
    unsigned difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Differing bits are collected and never cleared: 0x41 against 0x43 leaves 0x02, and the
        // result stays nonzero.
        difference |=
            static_cast<unsigned>(static_cast<uint8_t>(a[i]) ^ static_cast<uint8_t>(b[i]));
    }
    return difference == 0;
}

QString ReadSystemFile(const FactoryPasswordSource& source) {
    const QFileInfo info(source.systemFile);
    // The directory is checked as well as the file, since whoever may write to it could put
    // another file in this one's place. A failed check reads like a missing file.
    if (!OnlyTrustedMayChange(info.absolutePath(), source.trustedOwner, true) ||
        !OnlyTrustedMayChange(info.absoluteFilePath(), source.trustedOwner, false)) {
        return {};
    }
    QFile file(source.systemFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Only the first line counts; trimming also removes a carriage return.
    return QString::fromLatin1(file.read(systemFileReadLimit))
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

} // namespace

QString FactoryPasswordInForce(const FactoryPasswordSource& source) {
    // An installed program never falls back to the settings file, even when the system file gives
    // nothing.
    const QString stored =
        source.installed ? ReadSystemFile(source)
                         : LoadFactoryPasswordHash(FactoryPasswordFile(source.settingsDirectory));
    // An unreadable form counts as 0 iterations. The lower bound of 1 rejects it even when
    // leastIterations is 0 or negative.
    if (FactoryPasswordIterations(stored) < std::max(1, source.leastIterations)) {
        return {};
    }
    return stored;
}

bool SaveSystemFactoryPassword(const QString& file, const QString& stored, QString* error) {
    const QFileInfo info(file);
    // An empty form means removal, and a file that is already absent counts as success.
    if (stored.isEmpty()) {
        if (info.exists() && !QFile::remove(file)) {
            *error = QStringLiteral("%1 cannot be removed.").arg(file);
            return false;
        }
        return true;
    }
    if (!MakeSystemDirectory(info.absolutePath(), error)) {
        return false;
    }
    QString reason;
    if (!params::WriteWholeFile(file, stored.toLatin1() + '\n', &reason,
                                params::FileAccess::EveryoneReads)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(file, reason);
        return false;
    }
    return true;
}

QString FactoryPasswordFile(const QString& settingsDirectory) {
    return QDir(settingsDirectory).filePath(QStringLiteral("PelkoScope.ini"));
}

QString HashFactoryPassword(const QString& password, int iterations) {
    QByteArray salt(saltBytes, '\0');
    // A new salt each time makes two hashes of the same password differ, so stored forms cannot be
    // compared as text; FactoryPasswordMatches has to be used.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          saltBytes / sizeof(quint32));
    const QByteArray key = DeriveKey(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(scheme), QString::number(iterations),
             QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool IsFactoryPasswordHash(const QString& stored) {
    StoredHash hash;
    return ParseStored(stored, &hash);
}

int FactoryPasswordIterations(const QString& stored) {
    StoredHash hash;
    // 0 cannot be mistaken for a real count, as parsing demands at least 1.
    return ParseStored(stored, &hash) ? hash.iterations : 0;
}

bool FactoryPasswordMatches(const QString& stored, const QString& entered) {
    StoredHash hash;
    if (!ParseStored(stored, &hash)) {
        return false;
    }
    // Uses the salt and count from the stored form, so hashes made with another iteration count
    // still match.
    return SameBytes(DeriveKey(entered, hash.salt, hash.iterations), hash.key);
}

QString LoadFactoryPasswordHash(const QString& iniFile) {
    if (!params::SafeToOpen(iniFile, params::maxSettingsFileBytes)) {
        return {}; // a FIFO or a device would hold the program's start
    }
    const QSettings settings(iniFile, QSettings::IniFormat);
    // As the other readers of the file: listing every key first reads it whole, so a
    // damaged group line cannot hide the key from the lookup.
    (void)settings.allKeys();
    return settings.value(QLatin1String(settingsKey)).toString();
}

bool SaveFactoryPasswordHash(const QString& iniFile, const QString& stored, QString* error) {
    params::IniChange change{QLatin1String(settingsGroup), QLatin1String(settingsName), stored};
    // An empty form removes the key from the file instead of storing an empty value.
    change.remove = stored.isEmpty();
    return params::ChangeIniFile(iniFile, {change}, error);
}

QString FactoryPasswordProblem(const QString& password) {
    if (password.isEmpty()) {
        return QStringLiteral("The password is empty.");
    }
    // The size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (password.size() > factoryPasswordMaxLength) {
        return QStringLiteral("The password is longer than %1 characters; the password field "
                              "takes no more.")
            .arg(factoryPasswordMaxLength);
    }
    for (QChar c : password) {
        // This category includes tabs and line breaks.
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("The password holds a control character.");
        }
    }
    // An empty text means that the password is acceptable.
    return {};
}

} // namespace calibration
