#pragma once

// A real MQTT broker (the mosquitto program) on a free loopback port, and a subscriber
// that keeps every message it gets, for the tests of pelko-cli publish. The broker keeps
// its sessions and retained messages on disk, so that a subscriber whose session stays
// (cleanSession false) misses nothing across a broker restart.

#include "tests/testports.h"
#include "ui/eventwait.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <mosquitto.h>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace mqtttest {

// Debian puts the broker in /usr/sbin, which an ordinary user's PATH lacks.
inline QString MosquittoProgram() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (!found.isEmpty()) {
        return found;
    }
    const QString system = QStandardPaths::findExecutable(
        QStringLiteral("mosquitto"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return system.isEmpty() ? QStringLiteral("mosquitto") : system;
}

class MosquittoBroker {
public:
    explicit MosquittoBroker(const QString& directory) : dir(directory) {}
    ~MosquittoBroker() { Stop(); }

    // Starts the broker (on the same port as before after a Stop) and waits until it
    // listens. The port is kept for the broker from its first start to its end, so a
    // restart finds it free.
    bool Start() { return port.Port() != 0 && TryStart(); }
    void Stop() {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    int Port() const { return port.Port(); }
    // SIGSTOP: the broker keeps its connections and answers nothing; SIGCONT: it goes on.
    // A broker that is not running has no process id: kill(0, ...) would signal every
    // process of the group, other tests' brokers too.
    void Signal(int signal) {
        if (process.processId() > 0) {
            ::kill(static_cast<pid_t>(process.processId()), signal);
        }
    }
    // Lines added to the broker's configuration at the next Start.
    QString extraConfig;
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port.Port()); }

private:
    bool TryStart() {
        QFile config(QDir(dir).filePath("mosquitto.conf"));
        if (!config.open(QIODevice::WriteOnly)) {
            return false;
        }
        // Started by root, mosquitto would become the user "mosquitto", who cannot write
        // its database into the test's directory; as anyone else it stays who it is.
        const passwd* user = ::getpwuid(::getuid());
        // No limit on the messages kept for a slow subscriber: the broker would drop
        // QoS 1 messages beyond 1000, and a test counts every frame.
        config.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\n"
                                    "persistence true\npersistence_location %2/\n"
                                    "max_queued_messages 0\nlog_dest stderr\nuser %3\n")
                         .arg(port.Port())
                         .arg(dir, QString::fromLocal8Bit(user != nullptr ? user->pw_name : "root"))
                         .toUtf8() +
                     extraConfig.toUtf8());
        config.close();
        output.clear();
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(MosquittoProgram(), {"-c", config.fileName()});
        if (!process.waitForStarted(10000)) {
            return false;
        }
        return ui::WaitUntil(
                   [this] {
                       output += process.readAll();
                       return output.contains(" running") ||
                              process.state() == QProcess::NotRunning;
                   },
                   20.0) &&
               process.state() == QProcess::Running;
    }

    QString dir;
    QProcess process;
    QByteArray output;
    testnet::ReservedPort port;
};

// Subscribes to a filter with QoS 1 on its own network thread; with keepSession its
// session outlives a lost connection and a restarted broker.
class Subscriber {
public:
    Subscriber(int port, const char* filter, bool keepSession = false) : topicFilter(filter) {
        mosquitto_lib_init();
        client = mosquitto_new(keepSession ? "pelko-test-subscriber" : nullptr, !keepSession, this);
        mosquitto_connect_callback_set(client, [](mosquitto* m, void* self, int rc) {
            if (rc == 0) {
                mosquitto_subscribe(m, nullptr, static_cast<Subscriber*>(self)->topicFilter, 1);
            }
        });
        mosquitto_subscribe_callback_set(client, [](mosquitto*, void* self, int, int, const int*) {
            auto* s = static_cast<Subscriber*>(self);
            {
                std::lock_guard<std::mutex> lock(s->mutex);
                s->subscribed = true;
            }
            WakeTest();
        });
        mosquitto_message_callback_set(
            client, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto* s = static_cast<Subscriber*>(self);
                {
                    std::lock_guard<std::mutex> lock(s->mutex);
                    s->messages.push_back(
                        {QByteArray(m->topic),
                         QByteArray(static_cast<const char*>(m->payload), m->payloadlen),
                         std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count(),
                         m->retain});
                }
                WakeTest();
            });
        mosquitto_reconnect_delay_set(client, 1, 1, false);
        mosquitto_connect_async(client, "127.0.0.1", port, 10);
        mosquitto_loop_start(client);
    }
    ~Subscriber() {
        // Not cancelled: the network thread ends by itself after the disconnection, and
        // a message it was handling is freed.
        mosquitto_disconnect(client);
        mosquitto_loop_stop(client, false);
        mosquitto_destroy(client);
        mosquitto_lib_cleanup();
    }

    bool WaitSubscribed() {
        return ui::WaitUntil(
            [this] {
                std::lock_guard<std::mutex> lock(mutex);
                return subscribed;
            },
            20.0);
    }
    // The payloads that came on one topic, oldest first.
    QList<QByteArray> On(const QByteArray& topic) {
        std::lock_guard<std::mutex> lock(mutex);
        QList<QByteArray> payloads;
        for (const Message& m : messages) {
            if (m.topic == topic) {
                payloads << m.payload;
            }
        }
        return payloads;
    }
    struct Message {
        QByteArray topic;
        QByteArray payload;
        qint64 arrivedUs; // wall clock, microseconds since the epoch
        bool retained;    // the broker kept it from before the subscription
    };
    std::vector<Message> All() {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }

private:
    // The test waits in the event loop of its own thread: a message that came on the
    // network thread must wake it to be seen at once.
    static void WakeTest() {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    }

    const char* topicFilter;
    mosquitto* client = nullptr;
    std::mutex mutex;
    bool subscribed = false;
    std::vector<Message> messages;
};

} // namespace mqtttest
