#pragma once

// The factory password that unlocks sending the sensor's factory calibration table. It is
// a setting of the installation, never part of the program: only a salted
// PBKDF2-HMAC-SHA256 hash of it is kept, in the stored form
//   pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
// set by the maintainer command pelko-factory-password. An installed program (the
// package's marker beside it) reads it only from a file only root (on Windows the
// administrators) may change (SystemFactoryPasswordFile()), so that no user can put a
// password of their own in; a
// program run from a build tree or a copied folder reads it from its own settings file
// (PelkoScope.ini, beside ComSettings.cfg) as
//   [Calibration]
//   factoryPassword=<stored form>
// Without a stored form in force the factory table cannot be sent.

#include "calibration/systemfile.h"

#include <QString>

#include <cstdint>

namespace calibration {

constexpr int factoryPasswordIterations = 600000;
static_assert(factoryPasswordIterations >= 600000, "the hash must stay slow to guess");
// The password field takes at most this many characters, so a longer password could never
// be entered.
constexpr int factoryPasswordMaxLength = 20;

// PelkoScope.ini in the given settings directory.
QString FactoryPasswordFile(const QString& settingsDirectory);

// Where the stored form in force comes from.
struct FactoryPasswordSource {
    bool installed = false; // the program is installed for all users
    // One line, set by pelko-factory-password --system as root (as administrator).
    QString systemFile = SystemFactoryPasswordFile();
    QString settingsDirectory; // of a program that is not installed
    // Who must own the system file and its directory: root's user id. Windows asks for
    // the administrators instead (systemfile.h).
    uint32_t trustedOwner = 0;
    int leastIterations = factoryPasswordIterations;
};

// The stored form in force; empty when none is set up. For an installed program only the
// system file counts, and only while it and its directory belong to trustedOwner and
// nobody else may write to them (OnlyTrustedMayChange); for one that is not installed PelkoScope.ini of its
// settings directory. A stored form that is malformed or made with fewer than
// leastIterations iterations (quick to guess, or pasted in by a user) counts as none.
QString FactoryPasswordInForce(const FactoryPasswordSource& source);

// Writes the stored form as the system file (an empty one removes the file), readable by
// every user and writable by its owner only, in a directory made if missing
// (MakeSystemDirectory). False with the reason in *error.
bool SaveSystemFactoryPassword(const QString& file, const QString& stored, QString* error);

// The stored form of password: a fresh random salt, the key derived with iterations.
QString HashFactoryPassword(const QString& password, int iterations = factoryPasswordIterations);

// Whether entered is the password behind the stored form. The keys are compared in
// constant time; a stored form that is malformed or asks for an absurd iteration count
// matches nothing.
bool FactoryPasswordMatches(const QString& stored, const QString& entered);

// Whether a stored form is well made (the command checks what it wrote).
bool IsFactoryPasswordHash(const QString& stored);
// The iterations of a well-made stored form; 0 for a malformed one.
int FactoryPasswordIterations(const QString& stored);

// The stored form from the settings file; empty when none is set.
QString LoadFactoryPasswordHash(const QString& iniFile);
// Stores (or, with an empty value, removes) the stored form; other settings are kept, the
// file written whole or not at all. The reason in *error when it cannot be written.
bool SaveFactoryPasswordHash(const QString& iniFile, const QString& stored,
                             QString* error = nullptr);

// Why a new password cannot be used; empty when it can.
QString FactoryPasswordProblem(const QString& password);

} // namespace calibration
