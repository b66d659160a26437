#include "cli/broker.h"

#include "ui/eventwait.h"

#include <QMetaObject>
#include <QTimer>

#include <mosquitto.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cli {

namespace {

// Seconds between keep-alive packets: a broker that is gone is noticed within 1.5 times.
constexpr int keepAlive = 10;
// What a received message costs in the inbox beside its topic and payload.
constexpr qsizetype entryBytes = 64;
// Received messages handed to onMessage in one turn of the event loop at most: the rest
// follow in the next turns, so that a burst does not hold the thread's other work.
constexpr size_t sliceMessages = 1000;
// Milliseconds received messages and acknowledgements wait to be handed over together: at
// a hundred sensors' rate, or a sensor's hundreds of frames a second, waking the event
// loop's thread for each one costs more than handling it.
constexpr int inboxBatchMs = 20;

// The reason of a client library error; for MOSQ_ERR_ERRNO read in the thread that met it.
QString ClientError(int code) {
    if (code == MOSQ_ERR_ERRNO) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return QString::fromUtf8(mosquitto_strerror(code));
}

struct Library {
    Library() { mosquitto_lib_init(); }
    ~Library() { mosquitto_lib_cleanup(); }
};

// While a report of the network thread is handed over: a cancel of the thread must not
// take effect inside it (posting wakes the event loop with a write, a point of
// cancellation), where the library holds its locks and the packet under way.
class NoCancel {
public:
    NoCancel() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous); }
    ~NoCancel() { pthread_setcancelstate(previous, nullptr); }
    NoCancel(const NoCancel&) = delete;
    NoCancel& operator=(const NoCancel&) = delete;

private:
    int previous = PTHREAD_CANCEL_ENABLE;
};

} // namespace

Broker::Broker() {
    static Library library;
    retryTimer.setSingleShot(true);
    attemptTimer.setSingleShot(true);
    acknowledgementTimer.setSingleShot(true);
    acknowledgementTimer.setInterval(inboxBatchMs);
    QObject::connect(&acknowledgementTimer, &QTimer::timeout, this,
                     [this] { DeliverAcknowledgements(); });
    QObject::connect(&retryTimer, &QTimer::timeout, this, [this] { Attempt(); });
    QObject::connect(&attemptTimer, &QTimer::timeout, this, [this] {
        const QString why = LibraryError();
        Failed(QStringLiteral("not reached: no answer within %1 s%2")
                   .arg(attemptLimit)
                   .arg(why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    });
}

Broker::~Broker() {
    Stop();
    if (client != nullptr) {
        mosquitto_destroy(client);
    }
}

QString Broker::Where() const {
    return QStringLiteral("broker %1:%2").arg(options.host).arg(options.port);
}

QString Broker::LibraryError() {
    std::lock_guard<std::mutex> lock(errorMutex);
    QString why;
    why.swap(lastLibraryError);
    return why;
}

void Broker::Post(int from, std::function<void()> what) {
    QMetaObject::invokeMethod(
        this,
        [this, from, what = std::move(what)] {
            // Whatever the connection acknowledged before this report comes first.
            DeliverAcknowledgements();
            if (from == session.load() && !closing) {
                what();
            }
        },
        Qt::QueuedConnection);
}

void Broker::OnConnect(mosquitto* m, void* self, int code) {
    const NoCancel noCancel;
    auto* broker = static_cast<Broker*>(self);
    if (code == 0) {
        for (const auto& [filter, qos] : broker->subscriptions) {
            mosquitto_subscribe(m, nullptr, filter.constData(), qos);
        }
    }
    broker->Post(broker->session.load(), [broker, code] {
        broker->attemptTimer.stop();
        if (code != 0) {
            broker->Failed(QStringLiteral("refused the connection: %1")
                               .arg(QString::fromUtf8(mosquitto_connack_string(code))));
            return;
        }
        broker->attempting = false;
        broker->connected = true;
        broker->retry = firstRetry;
        if (broker->onConnected) {
            broker->onConnected();
        }
    });
}

void Broker::OnDisconnect(mosquitto*, void* self, int code) {
    const NoCancel noCancel;
    auto* broker = static_cast<Broker*>(self);
    const QString reason = code == 0 ? QStringLiteral("disconnected") : ClientError(code);
    broker->goodbyeSeen.store(broker->session.load());
    broker->Post(broker->session.load(), [broker, reason] {
        if (broker->stopped) {
            return;
        }
        if (!broker->connected) {
            const QString why = broker->LibraryError();
            broker->Failed(
                QStringLiteral("not reached: %1%2")
                    .arg(reason, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
            return;
        }
        broker->EndSession();
        broker->retryTimer.start(static_cast<int>(broker->retry * 1000.0));
        if (broker->onLost) {
            broker->onLost(reason);
        }
    });
}

void Broker::OnPublish(mosquitto*, void* self, int messageId) {
    const NoCancel noCancel;
    auto* broker = static_cast<Broker*>(self);
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(broker->acknowledgedMutex);
        broker->acknowledged.emplace_back(broker->session.load(), messageId);
        wake = !broker->acknowledgementsDue;
        broker->acknowledgementsDue = true;
    }
    // One wake for a batch, as for received messages.
    if (wake) {
        QMetaObject::invokeMethod(
            broker,
            [broker] {
                if (!broker->acknowledgementTimer.isActive()) {
                    broker->acknowledgementTimer.start();
                }
            },
            Qt::QueuedConnection);
    }
}

void Broker::DeliverAcknowledgements() {
    std::vector<std::pair<int, int>> batch;
    {
        std::lock_guard<std::mutex> lock(acknowledgedMutex);
        if (acknowledged.empty()) {
            return;
        }
        batch.swap(acknowledged);
        acknowledgementsDue = false;
    }
    acknowledgementTimer.stop();
    for (const auto& [from, messageId] : batch) {
        // Ids of an ended session name nothing in the next one.
        if (from == session.load() && !closing && onAcknowledged) {
            onAcknowledged(messageId);
        }
    }
}

void Broker::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    const NoCancel noCancel;
    auto* broker = static_cast<Broker*>(self);
    const qsizetype topicSize = static_cast<qsizetype>(std::strlen(message->topic));
    const qsizetype cost = topicSize + message->payloadlen + entryBytes;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(broker->inboxMutex);
        ++broker->received;
        // Refused before a copy is taken: the library frees its own when this returns.
        if (message->payloadlen > messageLimit) {
            ++broker->tooLarge;
            return;
        }
        if (broker->inboxBytes + cost > inboxLimit) {
            ++broker->dropped;
            return;
        }
        wake = !broker->deliveryDue;
        broker->deliveryDue = true;
        broker->inboxBytes += cost;
        broker->inbox.push_back(
            {QByteArray(message->topic, topicSize),
             QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
             message->retain});
    }
    // One wake for a batch: the event loop's thread takes everything that came within
    // inboxBatchMs of the first. Messages of a session that ended still count: they were
    // received.
    if (wake) {
        QMetaObject::invokeMethod(
            broker,
            [broker] {
                QTimer::singleShot(inboxBatchMs, broker, [broker] { broker->DeliverMessages(); });
            },
            Qt::QueuedConnection);
    }
}

void Broker::DeliverMessages() {
    if (deliveredUpTo == delivering.size()) {
        delivering.clear();
        deliveredUpTo = 0;
        std::lock_guard<std::mutex> lock(inboxMutex);
        delivering.swap(inbox);
        if (delivering.empty()) {
            deliveryDue = false; // the next message starts a new batch
            return;
        }
    }
    qsizetype handedOver = 0;
    for (size_t n = 0; n < sliceMessages && deliveredUpTo < delivering.size(); ++n) {
        // Each message's memory is given back once it has been handed over.
        const Received m = std::move(delivering[deliveredUpTo++]);
        handedOver += m.topic.size() + m.payload.size() + entryBytes;
        if (onMessage) {
            onMessage(m.topic, m.payload, m.retained);
        }
    }
    {
        std::lock_guard<std::mutex> lock(inboxMutex);
        inboxBytes -= handedOver;
    }
    // The rest of the batch, and what came meanwhile, in the next turn.
    QTimer::singleShot(0, this, [this] { DeliverMessages(); });
}

long long Broker::MessagesDropped() const {
    std::lock_guard<std::mutex> lock(inboxMutex);
    return dropped;
}

long long Broker::MessagesTooLarge() const {
    std::lock_guard<std::mutex> lock(inboxMutex);
    return tooLarge;
}

long long Broker::MessagesReceived() const {
    std::lock_guard<std::mutex> lock(inboxMutex);
    return received;
}

qsizetype Broker::InboxBytes() const {
    std::lock_guard<std::mutex> lock(inboxMutex);
    return inboxBytes;
}

void Broker::Subscribe(const QByteArray& filter, int qos) {
    subscriptions.emplace_back(filter, qos);
}

void Broker::OnLog(mosquitto*, void* self, int level, const char* text) {
    if (level != MOSQ_LOG_ERR || text == nullptr) {
        return;
    }
    const NoCancel noCancel;
    auto* broker = static_cast<Broker*>(self);
    const QString error = QString::fromUtf8(text);
    {
        std::lock_guard<std::mutex> lock(broker->errorMutex);
        broker->lastLibraryError = error;
    }
    // An attempt the library gives up on without a word of its own (a certificate
    // refused during the handshake ends its thread): failed now, not after attemptLimit.
    broker->Post(broker->session.load(), [broker, error] {
        if (broker->attempting && !broker->connected && !broker->stopped) {
            broker->LibraryError();
            broker->Failed(QStringLiteral("not reached: %1").arg(error));
        }
    });
}

void Broker::Start(const BrokerOptions& o) {
    options = o;
    stopped = false;
    retry = firstRetry;
    Attempt();
}

void Broker::Attempt() {
    if (stopped) {
        return;
    }
    EndSession();
    // A new client for every session: nothing of an ended one (messages, addresses) is
    // carried over or left behind.
    if (client != nullptr) {
        mosquitto_destroy(client);
    }
    client = mosquitto_new(options.clientId.toUtf8().constData(), true, this);
    if (client == nullptr) {
        Failed(QStringLiteral("the MQTT client could not be created"));
        return;
    }
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(client, &Broker::OnConnect);
    mosquitto_disconnect_callback_set(client, &Broker::OnDisconnect);
    mosquitto_publish_callback_set(client, &Broker::OnPublish);
    mosquitto_log_callback_set(client, &Broker::OnLog);
    mosquitto_message_callback_set(client, &Broker::OnMessage);
    // The network thread never reconnects by itself before it is ended: a lost
    // connection is tried again from here, with a fresh session.
    mosquitto_reconnect_delay_set(client, 3600, 3600, false);
    int code = options.willTopic.isEmpty()
                   ? MOSQ_ERR_SUCCESS
                   : mosquitto_will_set(client, options.willTopic.constData(),
                                        static_cast<int>(options.willPayload.size()),
                                        options.willPayload.constData(), 1, true);
    if (code == MOSQ_ERR_SUCCESS && !options.username.isEmpty()) {
        code = mosquitto_username_pw_set(client, options.username.toUtf8().constData(),
                                         options.password.isNull() ? nullptr
                                                                   : options.password.constData());
    }
    if (code == MOSQ_ERR_SUCCESS && !options.cafile.isEmpty()) {
        code = mosquitto_tls_set(client, options.cafile.toLocal8Bit().constData(), nullptr, nullptr,
                                 nullptr, nullptr);
    }
    if (code != MOSQ_ERR_SUCCESS) {
        Failed(ClientError(code));
        return;
    }
    LibraryError();
    attempting = true;
    // A broker whose address refuses is an error at once; one that does not answer is
    // given attemptLimit.
    code =
        mosquitto_connect_async(client, options.host.toUtf8().constData(), options.port, keepAlive);
    if (code != MOSQ_ERR_SUCCESS) {
        Failed(QStringLiteral("not reached: %1").arg(ClientError(code)));
        return;
    }
    if (mosquitto_loop_start(client) != MOSQ_ERR_SUCCESS) {
        Failed(QStringLiteral("the MQTT network thread did not start"));
        return;
    }
    threadRunning = true;
    attemptTimer.start(static_cast<int>(attemptLimit * 1000.0));
}

void Broker::Failed(const QString& reason) {
    attemptTimer.stop();
    EndSession();
    attempting = false;
    if (stopped) {
        return;
    }
    retryTimer.start(static_cast<int>(retry * 1000.0));
    retry = std::min(retry * 2.0, longestRetry);
    if (onNotReached) {
        onNotReached(QStringLiteral("%1 %2").arg(Where(), reason));
    }
}

void Broker::EndSession(double goodbyeSeconds) {
    DeliverAcknowledgements(); // those of the session that ends still count
    if (threadRunning) {
        const int current = session.load();
        if (goodbyeSeen.load() != current) {
            // The network thread ends by itself once its connection is closed; what it
            // reports meanwhile belongs to a session that is over.
            closing = true;
            mosquitto_disconnect(client);
            ui::WaitUntil([this, current] { return goodbyeSeen.load() == current; },
                          goodbyeSeconds);
            closing = false;
        }
        // Cancelled, not waited for: a thread still sending to a host that takes nothing,
        // or pausing before a reconnection of its own, would hold the stop for as long as
        // that takes. Once its connection is closed it holds nothing a cancel could lose.
        mosquitto_loop_stop(client, true);
        threadRunning = false;
    }
    ++session;
    connected = false;
}

int Broker::Publish(const QByteArray& topic, const QByteArray& payload, bool retain,
                    QString* error) {
    if (!connected) {
        *error = QStringLiteral("not connected");
        return -1;
    }
    int messageId = -1;
    const int code =
        mosquitto_publish(client, &messageId, topic.constData(), static_cast<int>(payload.size()),
                          payload.constData(), 1, retain);
    if (code != MOSQ_ERR_SUCCESS) {
        *error = ClientError(code);
        return -1;
    }
    return messageId;
}

void Broker::Stop(double goodbyeSeconds) {
    stopped = true;
    retryTimer.stop();
    attemptTimer.stop();
    attempting = false;
    // A connection that is up says goodbye, and the broker drops the last will.
    EndSession(goodbyeSeconds);
}

} // namespace cli
