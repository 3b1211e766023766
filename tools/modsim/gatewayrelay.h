#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

struct mosquitto;
struct mosquitto_message;

namespace modsim {

// A simulated gateway on an MQTT broker: takes the tool's commands from
// "thing/<id>/gw/config/get", hands each to the device behind it and
// publishes the device's reply on "thing/<id>/sv/config/push".
class GatewayRelay : public QObject {
    Q_OBJECT
public:
    // The device behind the gateway: request in, reply out (empty: silent).
    using Device = std::function<QByteArray(const QByteArray& request)>;

    GatewayRelay(const QString& gatewayId, Device device, QObject* parent = nullptr);
    ~GatewayRelay() override;

    // Connects and subscribes; ready() follows once the broker has granted
    // the subscription.
    bool start(const QString& host, quint16 port);
    bool isReady() const { return m_ready; }
    QString commandTopic() const;
    QString replyTopic() const;

signals:
    void ready();
    void relayed(const QByteArray& request, const QByteArray& reply);

private:
    static void onConnect(mosquitto* client, void* self, int rc);
    static void onSubscribe(mosquitto* client, void* self, int mid, int count, const int* granted);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);
    void relay(const QByteArray& request);

    QString m_gatewayId;
    Device m_device;
    mosquitto* m_client = nullptr;
    bool m_ready = false;
};

}
