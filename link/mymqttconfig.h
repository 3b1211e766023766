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
};

extern MyMqttConfig* mqttConfig_ui;
