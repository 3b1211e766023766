#include "link/mymqttconfig.h"

#include <QComboBox>
#include <QWidget>

MyMqttConfig* mqttConfig_ui = nullptr;

MyMqttConfig::MyMqttConfig()
{
    mqttDialog = new QWidget;
    comboBox_mqtt_gatewayId = new QComboBox(mqttDialog);
}

void MyMqttConfig::publish(const QString& topic, const QByteArray& message, quint8 qos, bool retain)
{
    Q_UNUSED(topic);
    Q_UNUSED(message);
    Q_UNUSED(qos);
    Q_UNUSED(retain);
}

bool gatewayIdIsValid(const QString& gatewayId)
{
    for (const QChar c : gatewayId) {
        if (c == QLatin1Char('+') || c == QLatin1Char('#') || c == QLatin1Char('/') || c.unicode() == 0)
            return false;
    }
    return true;
}
