// The program's settings files as its start reads them: whatever stands under their names
// (a FIFO nobody writes to, a link to a device without end, a file far too long) the
// readers come back at once with no settings, and a change is refused rather than written
// over it.

#include "link/addresslist.h"
#include "link/comsettings.h"
#include "link/reconnect.h"
#include "link/serialports.h"
#include "params/inifile.h"
#include "params/smallfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace {

// Whether work returns within the guard: a reader stuck on a FIFO fails the test instead
// of hanging it (the stuck thread is left to the end of the process).
bool ReturnsInTime(const std::function<void()>& work) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([work, done] {
        work();
        done->store(true);
    }).detach();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done->load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done->load();
}

TEST(SettingsFiles, AFifoADeviceOrAHugeFileGivesNoSettingsAndNoHang) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString huge = dir.filePath("huge");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(params::maxSettingsFileBytes + 1));
    }
    const struct {
        const char* what;
        std::function<bool(const QString&)> readsNothing;
    } readers[] = {
        {"serial ports", [](const QString& p) { return link::LoadPortMap(p).isEmpty(); }},
        {"reconnection", [](const QString& p) { return !link::LoadReconnectSetting(p); }},
        {"connection", [](const QString& p) { return !link::ReadComSettingsFile(p); }},
        {"addresses",
         [](const QString& p) { return link::ReadAddressListFile(p).isEmpty(); }},
        {"a change", [](const QString& p) {
             QString why;
             return !params::ChangeIniFile(p, {{"Link", "reconnect", "true"}}, &why) &&
                    !why.isEmpty();
         }},
    };
    for (const QString& path : {fifo, zero, huge}) {
        for (const auto& r : readers) {
            SCOPED_TRACE(QStringLiteral("%1 from %2").arg(r.what, path).toStdString());
            auto nothing = std::make_shared<std::atomic<bool>>(false);
            const auto read = r.readsNothing;
            ASSERT_TRUE(ReturnsInTime([read, path, nothing] { nothing->store(read(path)); }));
            EXPECT_TRUE(nothing->load());
        }
    }
    QFileInfo fifoInfo(fifo);
    EXPECT_FALSE(fifoInfo.isFile()) << "a change put a file in the FIFO's place";
    EXPECT_TRUE(QFileInfo(zero).isSymLink()) << "a change replaced the link";
}

} // namespace
