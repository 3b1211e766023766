/*
 * Runs an MQTT session on the Qt event loop. connectToHost numbers a new session and resolves the
 * host if needed; startSession then creates a libmosquitto object whose socket is watched by read
 * and write notifiers, with a one-second timer for the library's timed work. Library callbacks
 * post queued notices tagged with the session number, and notices of an older session are dropped.
 * endSession tears a live session down: it stops the timers, frees the notifiers and the library
 * object, and emits disconnected and, unless the end was requested, connectionLost. Publish and
 * subscribe act only while Connected.
 */
#include "link/mqttclient.h"

#include <QDebug>
#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <sys/socket.h>

namespace {
// Shared by every client and read at each connectToHost, so a change applies from the next
// connect.
int connectDeadlineMs = 10000;

MqttClient::EndpointPolicy& endpointPolicy()
{
    static MqttClient::EndpointPolicy policy;
    return policy;
}

int keepAliveInRange(int seconds)
{
    // Example: 0 becomes 5 and 100000 becomes 65535.
    return qBound(5, seconds, 65535);
}
}

void MqttClient::setConnectDeadlineMs(int ms)
{
    connectDeadlineMs = ms;
}

void MqttClient::setEndpointPolicy(EndpointPolicy policy)
{
    endpointPolicy() = std::move(policy);
}

MqttClient::MqttClient(QObject* parent)
    : QObject(parent)
{
    // A function-local static runs the library's global init once per process, however many
    // clients are made.
    static const int libraryReady = mosquitto_lib_init();
    Q_UNUSED(libraryReady);
    m_miscTimer = new QTimer(this);
    // Drives the library's timed work once per second while a session has a socket.
    m_miscTimer->setInterval(1000);
    connect(m_miscTimer, &QTimer::timeout, this, &MqttClient::onMiscTimer);
    m_connectDeadline = new QTimer(this);
    m_connectDeadline->setSingleShot(true);
    connect(m_connectDeadline, &QTimer::timeout, this, [this] {
        // A timeout that finds the session past Connecting does nothing; otherwise the end counts
        // as unrequested, so connectionLost follows.
        if (m_state == Connecting)
            endSession(m_session, "no acceptance within the connect deadline");
    });
}

MqttClient::~MqttClient()
{
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    releaseLibraryObject();
}

void MqttClient::connectToHost(const Options& options)
{
    // Ending as requested here emits disconnected but not connectionLost.
    if (m_state != Disconnected)
        endSession(m_session, "new connection requested", true);
    m_options = options;
    // The number is raised before anything can post a notice, so notices of the previous session
    // fail their check.
    ++m_session;
    m_state = Connecting;
    // The deadline covers lookup, TCP connect, handshake and CONNACK together.
    m_connectDeadline->start(connectDeadlineMs);
    const quint64 session = m_session;
    QHostAddress literal;
    if (literal.setAddress(options.host)) {
        startSession(options.host);
        return;
    }
    // Resolved off the GUI thread; only a TLS connection hands the name itself
    // to the library (the certificate is checked against it).
    m_lookupId = QHostInfo::lookupHost(options.host, this, [this, session](const QHostInfo& info) {
        resolved(info, session);
    });
}

void MqttClient::resolved(const QHostInfo& info, quint64 session)
{
    // A result for an abandoned or replaced connect attempt is ignored.
    if (session != m_session || m_state != Connecting)
        return;
    m_lookupId = -1;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        qDebug() << "mqtt broker host not found:" << m_options.host << info.errorString();
        endSession(session, "host not found");
        return;
    }
    if (m_options.useTls) {
        startSession(m_options.host);
        return;
    }
    // Without TLS the first IPv4 address wins, else the first address of any kind.
    QHostAddress chosen = info.addresses().first();
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            chosen = address;
            break;
        }
    }
    startSession(chosen.toString());
}

void MqttClient::startSession(const QString& address)
{
    const quint64 session = m_session;
    // Failures are posted, so endSession and its signals never run inside connectToHost itself;
    // the captured number drops the notice if another connect came first.
    const auto fail = [this, session](const char* reason) {
        QMetaObject::invokeMethod(this, [this, session, reason] { endSession(session, reason); }, Qt::QueuedConnection);
    };
    const EndpointPolicy& policy = endpointPolicy();
    if (policy && !policy(address, m_options.port)) {
        qDebug().noquote() << QStringLiteral("mqtt connection to %1:%2 not allowed").arg(address).arg(m_options.port);
        fail("connect failed");
        return;
    }
    const QByteArray clientId = m_options.clientId.toUtf8();
    // An empty client ID passes nullptr so the library chooses one; clean session is on, and this
    // comes back to every callback as obj.
    m_mosq = mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), true, this);
    if (!m_mosq) {
        fail("client object not created");
        return;
    }
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_with_flags_callback_set(m_mosq, &MqttClient::onConnectCallback);
    mosquitto_disconnect_callback_set(m_mosq, &MqttClient::onDisconnectCallback);
    mosquitto_message_callback_set(m_mosq, &MqttClient::onMessageCallback);
    mosquitto_log_callback_set(m_mosq, &MqttClient::onLogCallback);
    if (!m_options.userName.isEmpty()) {
        const QByteArray user = m_options.userName.toUtf8();
        const QByteArray password = m_options.password.toUtf8();
        // An empty password is passed as nullptr, so the user name goes without one.
        mosquitto_username_pw_set(m_mosq, user.constData(), password.isEmpty() ? nullptr : password.constData());
    }
    if (m_options.useTls)
        mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);

    const int rc = mosquitto_connect_async(m_mosq, address.toUtf8().constData(), m_options.port,
        keepAliveInRange(m_options.keepAliveSeconds));
    // rc is only reported; the socket decides, since a failed asynchronous connect leaves none.
    const int sock = mosquitto_socket(m_mosq);
    if (sock < 0) {
        qDebug() << "mqtt connect failed:" << mosquitto_strerror(rc);
        fail("connect failed");
        return;
    }
    // The first write readiness marks the end of the non-blocking TCP connect, so write interest
    // starts on.
    m_tcpEstablished = false;
    m_writeArmed = true;
    m_readNotifier = new QSocketNotifier(sock, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &MqttClient::onReadable);
    m_writeNotifier = new QSocketNotifier(sock, QSocketNotifier::Write, this);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &MqttClient::onWritable);
    m_miscTimer->start();
}

bool MqttClient::endSession(quint64 session, const char* reason, bool requested)
{
    // Stale numbers and repeated ends return false, so the signals fire once per session even when
    // several notices report the same loss.
    if (session != m_session || m_state == Disconnected)
        return false;
    qDebug() << "mqtt session ended:" << reason;
    // The state changes before the signals, so slots that call back in see Disconnected.
    m_state = Disconnected;
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_connectDeadline->stop();
    m_miscTimer->stop();
    releaseLibraryObject();
    emit disconnected();
    if (!requested)
        emit connectionLost();
    return true;
}

void MqttClient::releaseLibraryObject()
{
    // A notifier may be inside its own activated signal, so each is disabled and deleted later
    // rather than at once, before the library object is destroyed.
    for (QSocketNotifier** notifier : {&m_readNotifier, &m_writeNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    if (m_mosq) {
        mosquitto_destroy(m_mosq);
        m_mosq = nullptr;
    }
}

void MqttClient::disconnectFromHost()
{
    if (m_state == Disconnected)
        return;
    // A DISCONNECT packet is requested only when the broker accepted the session; other states
    // just tear down.
    if (m_state == Connected && m_mosq)
        mosquitto_disconnect(m_mosq);
    endSession(m_session, "disconnect requested", true);
}

void MqttClient::afterLibraryCall(int rc, const char* step)
{
    if (!m_mosq)
        return;
    // Any error code, or a library call that left no socket, ends the session as an unrequested
    // loss.
    if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(m_mosq) < 0) {
        qDebug() << "mqtt" << step << "ended the connection:" << mosquitto_strerror(rc);
        endSession(m_session, "connection lost");
        return;
    }
    updateWriteInterest();
}

void MqttClient::updateWriteInterest()
{
    if (!m_writeNotifier || !m_mosq)
        return;
    // Until TCP connects, write readiness is the only sign of connect completion; afterwards the
    // notifier is on only when the library has bytes queued and, before CONNACK, write is still
    // armed.
    bool want = true;
    if (m_tcpEstablished)
        want = mosquitto_want_write(m_mosq) && (m_state == Connected || m_writeArmed);
    m_writeNotifier->setEnabled(want);
}

void MqttClient::onReadable()
{
    if (!m_mosq)
        return;
    m_writeArmed = true;
    const quint64 session = m_session;
    afterLibraryCall(mosquitto_loop_read(m_mosq, 1), "read");
    // afterLibraryCall may have ended the session, so it is checked again before the socket probe.
    if (session == m_session && m_mosq && m_state == Connecting && socketBroken())
        endSession(session, "connect failed");
}

// Before CONNACK the library may swallow a refused or reset connection (a
// failed TLS connect reports nothing), leaving a socket that reads forever.
bool MqttClient::socketBroken() const
{
    const int sock = mosquitto_socket(m_mosq);
    int error = 0;
    socklen_t length = sizeof error;
    if (sock < 0 || ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return true;
    char byte = 0;
    // MSG_PEEK leaves any byte for the library; 0 means the peer closed, and the would-block
    // errors mean open but idle.
    const ssize_t n = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void MqttClient::onWritable()
{
    if (!m_mosq)
        return;
    if (!m_tcpEstablished) {
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR tells whether the non-blocking connect succeeded; this runs only on the first
        // write readiness.
        if (::getsockopt(mosquitto_socket(m_mosq), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            qDebug() << "mqtt connect failed:" << std::strerror(error);
            endSession(m_session, "connect failed");
            return;
        }
        m_tcpEstablished = true;
    }
    if (m_state != Connected) {
        // The TLS handshake advances only through the read step.
        m_writeArmed = false;
        const quint64 session = m_session;
        afterLibraryCall(mosquitto_loop_read(m_mosq, 1), "handshake");
        if (session != m_session || !m_mosq)
            return;
        // The handshake read may hide a refused or reset connection, so the socket is probed as on
        // the read path.
        if (socketBroken()) {
            endSession(session, "connect failed");
            return;
        }
    }
    // Queued data is written; with nothing queued the notifier is switched off instead of firing
    // again.
    if (mosquitto_want_write(m_mosq))
        afterLibraryCall(mosquitto_loop_write(m_mosq, 1), "write");
    else
        updateWriteInterest();
}

void MqttClient::onMiscTimer()
{
    if (!m_mosq)
        return;
    // Lets the library do its timed work such as keep-alive pings; an error it returns ends the
    // session.
    afterLibraryCall(mosquitto_loop_misc(m_mosq), "keep-alive");
}

void MqttClient::connackReceived(quint64 session, int rc, int flags)
{
    // Only a CONNACK for the current, still connecting session counts.
    if (session != m_session || m_state != Connecting)
        return;
    if (rc != 0) {
        qDebug() << "mqtt broker refused the connection:" << mosquitto_connack_string(rc);
        endSession(session, "refused by the broker");
        return;
    }
    // Write is re-armed and interest refreshed so packets the library queued can leave now that
    // the session is up.
    m_state = Connected;
    m_connectDeadline->stop();
    m_writeArmed = true;
    updateWriteInterest();
    // Bit 0 of the CONNACK flags is the session-present flag.
    emit connected((flags & 1) != 0);
}

int MqttClient::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (m_state != Connected || !m_mosq)
        return -1;
    int mid = 0;
    const int rc = mosquitto_publish(m_mosq, &mid, topic.toUtf8().constData(), payload.size(), payload.constData(), qos,
        retain);
    if (rc != MOSQ_ERR_SUCCESS) {
        qDebug() << "mqtt publish refused:" << mosquitto_strerror(rc);
        return -1;
    }
    // The message is only queued here; enabling write interest lets the notifier send it.
    updateWriteInterest();
    return mid;
}

bool MqttClient::subscribe(const QString& topic, int qos)
{
    if (m_state != Connected || !m_mosq)
        return false;
    const int rc = mosquitto_subscribe(m_mosq, nullptr, topic.toUtf8().constData(), qos);
    if (rc != MOSQ_ERR_SUCCESS) {
        qDebug() << "mqtt subscribe refused:" << mosquitto_strerror(rc);
        return false;
    }
    updateWriteInterest();
    return true;
}

void MqttClient::unsubscribe(const QString& topic)
{
    if (m_state != Connected || !m_mosq)
        return;
    mosquitto_unsubscribe(m_mosq, nullptr, topic.toUtf8().constData());
    updateWriteInterest();
}

// The callbacks run inside library calls: they only post notices.
void MqttClient::onConnectCallback(struct mosquitto*, void* obj, int rc, int flags)
{
    auto* self = static_cast<MqttClient*>(obj);
    // The number is read when the library calls back, so a CONNACK meant for a replaced session
    // fails the check in connackReceived.
    const quint64 session = self->m_session;
    // With self as context, the queued call is dropped if the client is destroyed first.
    QMetaObject::invokeMethod(self, [self, session, rc, flags] { self->connackReceived(session, rc, flags); },
        Qt::QueuedConnection);
}

void MqttClient::onDisconnectCallback(struct mosquitto*, void* obj, int)
{
    auto* self = static_cast<MqttClient*>(obj);
    const quint64 session = self->m_session;
    // Not marked as requested, so a loss reported by the library also emits connectionLost; after
    // a requested end the session check drops it.
    QMetaObject::invokeMethod(self, [self, session] { self->endSession(session, "connection lost"); },
        Qt::QueuedConnection);
}

void MqttClient::onMessageCallback(struct mosquitto*, void* obj, const struct mosquitto_message* message)
{
    auto* self = static_cast<MqttClient*>(obj);
    const quint64 session = self->m_session;
    // Payload and topic are copied into Qt types before the callback returns.
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    const QString topic = QString::fromUtf8(message->topic);
    QMetaObject::invokeMethod(self, [self, session, payload, topic] {
        if (session == self->m_session && self->m_state == Connected)
            emit self->messageReceived(payload, topic);
    }, Qt::QueuedConnection);
}

// The library reports a ping response only here, while it holds its log lock.
void MqttClient::onLogCallback(struct mosquitto*, void* obj, int level, const char* text)
{
    // Only debug lines containing this text matter, so the match depends on the library's log
    // wording.
    if (level != MOSQ_LOG_DEBUG || !text || !std::strstr(text, "received PINGRESP"))
        return;
    auto* self = static_cast<MqttClient*>(obj);
    const quint64 session = self->m_session;
    QMetaObject::invokeMethod(self, [self, session] {
        if (session == self->m_session && self->m_state == Connected)
            emit self->pingResponseReceived();
    }, Qt::QueuedConnection);
}
