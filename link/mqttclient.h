#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

struct mosquitto;
class QSocketNotifier;
class QTimer;
class QHostInfo;

// An MQTT 3.1.1 client over libmosquitto, driven by the Qt event loop. The
// library's callbacks only post notices; everything else runs from the loop.
// Each connect makes a new library object, since client ID and session
// options are fixed when it is created. There is no automatic reconnection.
class MqttClient : public QObject {
    Q_OBJECT
public:
    enum State { Disconnected = 0, Connecting = 1, Connected = 2 };

    struct Options {
        QString host;
        quint16 port = 1883;
        QString clientId; // empty: the broker assigns one
        QString userName;
        QString password;
        int keepAliveSeconds = 60;
        bool useTls = false; // system CA store, host name verified
    };

    explicit MqttClient(QObject* parent = nullptr);
    ~MqttClient() override;

    // Ends any session and starts a new connection.
    void connectToHost(const Options& options);
    void disconnectFromHost();
    State state() const { return m_state; }

    // Message ID, or -1 when refused (not connected or the library refused).
    int publish(const QString& topic, const QByteArray& payload, int qos, bool retain);
    // Whether a subscription request was made (never while not connected).
    bool subscribe(const QString& topic, int qos);
    void unsubscribe(const QString& topic);

    // How long a connection may take until the broker accepts it.
    static void setConnectDeadlineMs(int ms);

    // Whether a connection to this address (or, with TLS, host name) and
    // port may be tried; one that may not ends as a refused connect does.
    // Unset, every one may: the test programs keep theirs to the brokers
    // they started.
    using EndpointPolicy = std::function<bool(const QString& address, quint16 port)>;
    static void setEndpointPolicy(EndpointPolicy policy);

signals:
    void connected(bool sessionPresent);
    void disconnected();
    // Follows disconnected() when the session ended without being asked to
    // (broker lost or unreachable, connection refused).
    void connectionLost();
    void messageReceived(const QByteArray& payload, const QString& topic);
    void pingResponseReceived();

private:
    void resolved(const QHostInfo& info, quint64 session);
    void startSession(const QString& address);
    // Ends the session of the given number; false when it was not current.
    bool endSession(quint64 session, const char* reason, bool requested = false);
    void releaseLibraryObject();
    void onReadable();
    void onWritable();
    void onMiscTimer();
    void afterLibraryCall(int rc, const char* step);
    void updateWriteInterest();
    bool socketBroken() const;
    void connackReceived(quint64 session, int rc, int flags);

    static void onConnectCallback(struct mosquitto*, void* obj, int rc, int flags);
    static void onDisconnectCallback(struct mosquitto*, void* obj, int rc);
    static void onMessageCallback(struct mosquitto*, void* obj, const struct mosquitto_message* message);
    static void onLogCallback(struct mosquitto*, void* obj, int level, const char* text);

    Options m_options;
    State m_state = Disconnected;
    struct mosquitto* m_mosq = nullptr;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QTimer* m_miscTimer = nullptr;
    QTimer* m_connectDeadline = nullptr;
    quint64 m_session = 0; // incremented for every connect, so late notices of an old one are dropped
    int m_lookupId = -1;
    bool m_tcpEstablished = false;
    // Before CONNACK a write wish is honoured once per sign of progress from
    // the peer, so a TLS handshake waiting to read cannot spin the notifier.
    bool m_writeArmed = true;
};
