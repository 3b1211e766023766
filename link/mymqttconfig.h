#pragma once

#include <QByteArray>
#include <QPushButton>
#include <QString>

class QComboBox;

// The MQTT client and its settings dialog.
class MyMqttConfig : public QPushButton {
    Q_OBJECT
public:
    MyMqttConfig();

    QWidget* mqttDialog = nullptr;
    QComboBox* comboBox_mqtt_gatewayId = nullptr;
    QByteArray mqttRecvArray;
    bool mqttConnected = false;

    void publish(const QString& topic, const QByteArray& message, quint8 qos, bool retain);

signals:
    // A payload was appended to mqttRecvArray.
    void replyCollected();
};

// A gateway ID fit to be a topic level: no "+", "#", "/" or NUL.
bool gatewayIdIsValid(const QString& gatewayId);

extern MyMqttConfig* mqttConfig_ui;
