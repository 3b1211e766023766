/*
 * Bridges an MQTT broker to a device function. start() creates a libmosquitto client with the
 * relay as user data, connects asynchronously and starts the library's network thread. The static
 * callbacks subscribe once connected, then queue the subscription grant and each message onto the
 * relay's own thread. There, relay() calls the device and publishes any non-empty reply.
 */
#include "tools/modsim/gatewayrelay.h"

#include <QMetaObject>

#include <mosquitto.h>

namespace modsim {

GatewayRelay::GatewayRelay(const QString& gatewayId, Device device, QObject* parent)
    : QObject(parent)
    , m_gatewayId(gatewayId)
    , m_device(std::move(device))
{
    // The function-local static calls the library's init once, on the first construction.
    static const int initialised = mosquitto_lib_init();
    Q_UNUSED(initialised);
}

GatewayRelay::~GatewayRelay()
{
    if (m_client) {
        mosquitto_disconnect(m_client);
        // The network thread is stopped before the client is destroyed, so no callback runs
        // against a freed client.
        mosquitto_loop_stop(m_client, true);
        mosquitto_destroy(m_client);
    }
}

QString GatewayRelay::commandTopic() const
{
    return QStringLiteral("thing/%1/gw/config/get").arg(m_gatewayId);
}

QString GatewayRelay::replyTopic() const
{
    return QStringLiteral("thing/%1/sv/config/push").arg(m_gatewayId);
}

bool GatewayRelay::start(const QString& host, quint16 port)
{
    // A second start() returns false.
    if (m_client)
        return false;
    m_client = mosquitto_new(nullptr, true, this);
    if (!m_client)
        return false;
    mosquitto_connect_callback_set(m_client, &GatewayRelay::onConnect);
    mosquitto_subscribe_callback_set(m_client, &GatewayRelay::onSubscribe);
    mosquitto_message_callback_set(m_client, &GatewayRelay::onMessage);
    if (mosquitto_connect_async(m_client, host.toUtf8().constData(), port, 30) != MOSQ_ERR_SUCCESS)
        return false;
    return mosquitto_loop_start(m_client) == MOSQ_ERR_SUCCESS;
}

// The callbacks run on libmosquitto's network thread; the work is handed to
// the relay's own thread.
void GatewayRelay::onConnect(mosquitto* client, void* self, int rc)
{
    // A non-zero code means the connection failed: nothing is subscribed and ready() is never
    // emitted.
    if (rc != 0)
        return;
    auto* relay = static_cast<GatewayRelay*>(self);
    mosquitto_subscribe(client, nullptr, relay->commandTopic().toUtf8().constData(), 0);
}

void GatewayRelay::onSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto* relay = static_cast<GatewayRelay*>(self);
    QMetaObject::invokeMethod(relay, [relay] {
        relay->m_ready = true;
        emit relay->ready();
    }, Qt::QueuedConnection);
}

void GatewayRelay::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* relay = static_cast<GatewayRelay*>(self);
    // The payload is copied into a QByteArray so the queued lambda owns its bytes after the
    // callback returns.
    const QByteArray request(static_cast<const char*>(message->payload), message->payloadlen);
    QMetaObject::invokeMethod(relay, [relay, request] { relay->relay(request); }, Qt::QueuedConnection);
}

void GatewayRelay::relay(const QByteArray& request)
{
    // With no device set, or an empty reply, nothing is published, but relayed() still reports the
    // request.
    const QByteArray reply = m_device ? m_device(request) : QByteArray();
    if (!reply.isEmpty()) {
        mosquitto_publish(m_client, nullptr, replyTopic().toUtf8().constData(), reply.size(), reply.constData(), 0,
            false);
    }
    emit relayed(request, reply);
}

}
