#include "cli/broker.h"

#include "ui/eventwait.h"

#include <QMetaObject>
#include <QTimer>

#include <mosquitto.h>

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

// Seconds between keep-alive packets: a broker that is gone is noticed within 1.5 times.
constexpr int keepAlive = 10;
// Received messages held for the event loop's thread at most: a few seconds' stall of a
// hundred sensors at their fastest fits, a thread that stopped taking them does not.
constexpr size_t inboxLimit = 200000;
// Milliseconds received messages wait to be handed over together: at a hundred sensors'
// rate, waking the event loop's thread for each one costs more than handling it.
constexpr int inboxBatchMs = 20;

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

} // namespace

Broker::Broker() {
    static Library library;
    client = mosquitto_new(nullptr, true, this);
}

Broker::~Broker() {
    if (client == nullptr) {
        return;
    }
    if (threadRunning) {
        mosquitto_disconnect(client);
        mosquitto_loop_stop(client, true);
    }
    mosquitto_destroy(client);
}

void Broker::Post(std::function<void()> what) {
    QMetaObject::invokeMethod(this, std::move(what), Qt::QueuedConnection);
}

void Broker::OnConnect(mosquitto* m, void* self, int code) {
    auto* broker = static_cast<Broker*>(self);
    if (code == 0) {
        for (const auto& [filter, qos] : broker->subscriptions) {
            mosquitto_subscribe(m, nullptr, filter.constData(), qos);
        }
    }
    broker->Post([broker, code] {
        if (broker->refusal < 0) {
            broker->refusal = code;
        }
        broker->connected = code == 0;
        if (code == 0 && broker->onConnected) {
            broker->onConnected();
        }
    });
}

void Broker::OnDisconnect(mosquitto*, void* self, int code) {
    auto* broker = static_cast<Broker*>(self);
    broker->Post([broker, code] {
        const bool was = broker->connected;
        broker->connected = false;
        if (was && code != 0 && broker->onLost) {
            broker->onLost(ClientError(code));
        }
    });
}

void Broker::OnPublish(mosquitto*, void* self, int messageId) {
    auto* broker = static_cast<Broker*>(self);
    broker->Post([broker, messageId] {
        if (broker->onAcknowledged) {
            broker->onAcknowledged(messageId);
        }
    });
}

void Broker::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* broker = static_cast<Broker*>(self);
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(broker->inboxMutex);
        if (broker->inbox.size() >= inboxLimit) {
            ++broker->dropped;
            return;
        }
        wake = !broker->deliveryDue;
        broker->deliveryDue = true;
        broker->inbox.emplace_back(
            QByteArray(message->topic),
            QByteArray(static_cast<const char*>(message->payload), message->payloadlen));
    }
    // One wake for a batch: the event loop's thread takes everything that came within
    // inboxBatchMs of the first.
    if (wake) {
        broker->Post([broker] {
            QTimer::singleShot(inboxBatchMs, broker, [broker] { broker->DeliverMessages(); });
        });
    }
}

void Broker::DeliverMessages() {
    std::vector<std::pair<QByteArray, QByteArray>> batch;
    {
        std::lock_guard<std::mutex> lock(inboxMutex);
        batch.swap(inbox);
        deliveryDue = false;
    }
    for (const auto& [topic, payload] : batch) {
        if (onMessage) {
            onMessage(topic, payload);
        }
    }
}

long long Broker::MessagesDropped() const {
    std::lock_guard<std::mutex> lock(inboxMutex);
    return dropped;
}

void Broker::Subscribe(const QByteArray& filter, int qos) {
    subscriptions.emplace_back(filter, qos);
}

void Broker::OnLog(mosquitto*, void* self, int level, const char* text) {
    if (level != MOSQ_LOG_ERR || text == nullptr) {
        return;
    }
    auto* broker = static_cast<Broker*>(self);
    std::lock_guard<std::mutex> lock(broker->errorMutex);
    broker->lastLibraryError = QString::fromUtf8(text);
}

bool Broker::Connect(const BrokerOptions& o, double limitSeconds, QString* error) {
    const QString where = QStringLiteral("broker %1:%2").arg(o.host).arg(o.port);
    if (client == nullptr) {
        *error = QStringLiteral("%1: the MQTT client could not be created").arg(where);
        return false;
    }
    mosquitto_reinitialise(client, o.clientId.toUtf8().constData(), true, this);
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(client, &Broker::OnConnect);
    mosquitto_disconnect_callback_set(client, &Broker::OnDisconnect);
    mosquitto_publish_callback_set(client, &Broker::OnPublish);
    mosquitto_log_callback_set(client, &Broker::OnLog);
    mosquitto_message_callback_set(client, &Broker::OnMessage);
    mosquitto_reconnect_delay_set(client, 1, 5, false);
    int code = o.willTopic.isEmpty()
                   ? MOSQ_ERR_SUCCESS
                   : mosquitto_will_set(client, o.willTopic.constData(),
                                        static_cast<int>(o.willPayload.size()),
                                        o.willPayload.constData(), 1, true);
    if (code == MOSQ_ERR_SUCCESS && !o.username.isEmpty()) {
        code = mosquitto_username_pw_set(client, o.username.toUtf8().constData(),
                                         o.password.isNull() ? nullptr : o.password.constData());
    }
    if (code == MOSQ_ERR_SUCCESS && !o.cafile.isEmpty()) {
        code = mosquitto_tls_set(client, o.cafile.toLocal8Bit().constData(), nullptr, nullptr,
                                 nullptr, nullptr);
    }
    if (code != MOSQ_ERR_SUCCESS) {
        *error = QStringLiteral("%1: %2").arg(where, ClientError(code));
        return false;
    }
    // The first connection is begun here, so that a broker that is not there is an error
    // now (at once when the address refuses, after limitSeconds when nothing answers);
    // later losses are the network thread's to mend.
    code = mosquitto_connect_async(client, o.host.toUtf8().constData(), o.port, keepAlive);
    if (code != MOSQ_ERR_SUCCESS) {
        *error = QStringLiteral("%1 not reached: %2").arg(where, ClientError(code));
        return false;
    }
    if (mosquitto_loop_start(client) != MOSQ_ERR_SUCCESS) {
        *error = QStringLiteral("%1: the MQTT network thread did not start").arg(where);
        return false;
    }
    threadRunning = true;
    ui::WaitUntil([this] { return refusal >= 0; }, limitSeconds);
    if (refusal != 0) {
        QString why;
        {
            std::lock_guard<std::mutex> lock(errorMutex);
            why = lastLibraryError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lastLibraryError);
        }
        *error = refusal < 0 ? QStringLiteral("%1 not reached: no answer within %2 s%3")
                                   .arg(where)
                                   .arg(limitSeconds)
                                   .arg(why)
                             : QStringLiteral("%1 refused the connection: %2")
                                   .arg(where, QString::fromUtf8(mosquitto_connack_string(refusal)));
        mosquitto_disconnect(client);
        mosquitto_loop_stop(client, true);
        threadRunning = false;
        return false;
    }
    return true;
}

int Broker::Publish(const QByteArray& topic, const QByteArray& payload, bool retain,
                    QString* error) {
    int messageId = -1;
    const int code = mosquitto_publish(client, &messageId, topic.constData(),
                                       static_cast<int>(payload.size()), payload.constData(), 1,
                                       retain);
    if (code != MOSQ_ERR_SUCCESS) {
        *error = ClientError(code);
        return -1;
    }
    return messageId;
}

void Broker::Disconnect() {
    if (!threadRunning) {
        return;
    }
    mosquitto_disconnect(client);
    mosquitto_loop_stop(client, false);
    threadRunning = false;
    connected = false;
}

} // namespace cli
