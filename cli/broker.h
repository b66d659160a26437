#pragma once

// The connection to the MQTT broker, on libmosquitto. Its network thread keeps the
// connection, reconnects after a loss and resends a QoS 1 message the broker has not
// acknowledged; what it reports (connected, lost, a message acknowledged) is handed to
// the thread of the event loop, so the rest of pelko-cli never sees another thread.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace cli {

struct BrokerOptions {
    QString host;
    int port = 1883;
    QString clientId;
    QString username; // empty: none
    QByteArray password; // never shown, never logged
    QString cafile;   // empty: plain TCP
    QByteArray willTopic;   // empty: no last will
    QByteArray willPayload; // retained, QoS 1
};

class Broker : public QObject {
public:
    Broker();
    ~Broker() override;

    // Connects and waits in the event loop (at most limitSeconds) for the broker to take
    // the connection; from then on the connection is kept by its own thread. False with
    // one line's reason when the broker cannot be reached or refuses.
    bool Connect(const BrokerOptions& options, double limitSeconds, QString* error);
    bool Connected() const { return connected; }
    // Hands a QoS 1 message over; it goes out now or once the broker is back. Returns its
    // message id, or -1 with the reason.
    int Publish(const QByteArray& topic, const QByteArray& payload, bool retain, QString* error);
    // Ends the connection without the last will.
    void Disconnect();
    // A topic filter to receive, asked for again at every connection (a restarted broker
    // has forgotten it). Given before Connect.
    void Subscribe(const QByteArray& filter, int qos);
    // Messages taken from the broker and not handed to onMessage because the event
    // loop's thread fell too far behind: dropped rather than let memory grow.
    long long MessagesDropped() const;

    // Reports, in the event loop's thread.
    std::function<void()> onConnected;
    std::function<void(const QString& reason)> onLost;
    std::function<void(int messageId)> onAcknowledged;
    // A message on a subscribed topic, in the order they came; those that come within
    // 20 ms of each other are handed over together, in one turn of the event loop.
    std::function<void(const QByteArray& topic, const QByteArray& payload)> onMessage;

private:
    static void OnConnect(mosquitto*, void* self, int code);
    static void OnDisconnect(mosquitto*, void* self, int code);
    static void OnPublish(mosquitto*, void* self, int messageId);
    static void OnLog(mosquitto*, void* self, int level, const char* text);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);
    void Post(std::function<void()> what);
    void DeliverMessages();

    mosquitto* client = nullptr;
    bool threadRunning = false;
    bool connected = false;
    int refusal = -1; // the broker's answer to the first connection: -1 none yet
    // The client library's last error (a TLS certificate refused, ...), written by the
    // network thread before the first connection is made.
    std::mutex errorMutex;
    QString lastLibraryError;
    // Fixed before Connect, read by the network thread at each connection.
    std::vector<std::pair<QByteArray, int>> subscriptions;
    // Messages from the network thread waiting for the event loop's thread.
    mutable std::mutex inboxMutex;
    std::vector<std::pair<QByteArray, QByteArray>> inbox;
    bool deliveryDue = false; // a delivery of the inbox is on its way
    long long dropped = 0;
};

} // namespace cli
