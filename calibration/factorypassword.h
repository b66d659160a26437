#pragma once

// The factory password that unlocks sending the sensor's factory calibration table. It is
// a setting of the installation, never part of the program: the program's own settings
// file (PelkoScope.ini, beside ComSettings.cfg) keeps only a salted PBKDF2-HMAC-SHA256
// hash of it, as one value
//   [Calibration]
//   factoryPassword=pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
// set by the maintainer command pelko-factory-password. Without that value the factory
// table cannot be sent.

#include <QString>

namespace calibration {

constexpr int factoryPasswordIterations = 600000;
static_assert(factoryPasswordIterations >= 600000, "the hash must stay slow to guess");
// The password field takes at most this many characters, so a longer password could never
// be entered.
constexpr int factoryPasswordMaxLength = 20;

// PelkoScope.ini in the given settings directory.
QString FactoryPasswordFile(const QString& settingsDirectory);

// The stored form of password: a fresh random salt, the key derived with iterations.
QString HashFactoryPassword(const QString& password, int iterations = factoryPasswordIterations);

// Whether entered is the password behind the stored form. The keys are compared in
// constant time; a stored form that is malformed or asks for an absurd iteration count
// matches nothing.
bool FactoryPasswordMatches(const QString& stored, const QString& entered);

// Whether a stored form is well made (the command checks what it wrote).
bool IsFactoryPasswordHash(const QString& stored);

// The stored form from the settings file; empty when none is set.
QString LoadFactoryPasswordHash(const QString& iniFile);
// Stores (or, with an empty value, removes) the stored form; other settings are kept.
bool SaveFactoryPasswordHash(const QString& iniFile, const QString& stored);

// Why a new password cannot be used; empty when it can.
QString FactoryPasswordProblem(const QString& password);

} // namespace calibration
