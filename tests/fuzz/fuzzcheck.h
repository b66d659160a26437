#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// A property a fuzz target holds for every input. A broken one stops the run like a crash,
// so that libFuzzer keeps the input and the replay test fails.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The Qt application object for targets whose code uses timers, sockets or the event
// loop: made on first use and kept for the whole run (one per process, whichever target
// asks first).
inline void NeedCoreApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

// A directory of the target's own for the files it reads, kept for the whole run; in
// memory where the system offers it, since a run writes a file for every input.
inline QString FuzzDirectory() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/pelko-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/pelko-fuzz-XXXXXX"));
    FUZZ_CHECK(dir.isValid());
    return dir.path();
}

// Writes the bytes as the file `name` of the fuzz directory and returns its path.
inline QString FuzzFile(const char* name, const QByteArray& bytes) {
    const QString path = QDir(FuzzDirectory()).filePath(QString::fromLatin1(name));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    return path;
}

// The same under a name no earlier input used (the previous file of that name is removed):
// QSettings keeps what it read of a file and takes it again while the file's time and size
// are unchanged, which a file rewritten within the same millisecond can keep.
inline QString FreshFuzzFile(const char* name, const QByteArray& bytes) {
    static quint64 serial = 0;
    static QString previous;
    if (!previous.isEmpty()) {
        QFile::remove(previous);
    }
    const QByteArray unique = QByteArray::number(++serial) + '-' + name;
    previous = FuzzFile(unique.constData(), bytes);
    return previous;
}
