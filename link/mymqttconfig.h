#pragma once

#include "link/mqttclient.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSettings;

struct gatewaySubscription_ts {
    QString gatewayId;
    bool subState = false;
};

// The reply buffer keeps its newest bytes.
constexpr int mqttReplyBufferCap = 64 * 1024;

// The MQTT client and its settings dialog: broker profiles, gateway IDs with
// their six service topics, and the reply buffer of the command transport.
class MyMqttConfig : public QPushButton {
    Q_OBJECT
public:
    MyMqttConfig();
    ~MyMqttConfig() override;

    QWidget* mqttDialog = nullptr;
    QPushButton* pushButton_mqtt_connect = nullptr;
    QPushButton* pushButton_mqtt_cleanLog = nullptr;
    QPushButton* pushButton_mqtt_subscribe = nullptr;
    QPushButton* pushButton_mqtt_clearBuffer = nullptr;
    QLineEdit* lineEdit_mqtt_brokerAddress = nullptr;
    QLineEdit* lineEdit_mqtt_port = nullptr;
    QLineEdit* lineEdit_mqtt_clientId = nullptr;
    QLineEdit* lineEdit_mqtt_userName = nullptr;
    QLineEdit* lineEdit_mqtt_password = nullptr;
    QLineEdit* lineEdit_mqtt_keepAliveInterval = nullptr;
    QComboBox* comboBox_mqtt_gatewayId = nullptr;
    QComboBox* comboBox_mqtt_profileName = nullptr;
    QCheckBox* checkBox_mqtt_enableSSLTLS = nullptr;
    QCheckBox* checkBox_mqtt_cleanSession = nullptr;
    MqttClient* m_client = nullptr;
    QList<gatewaySubscription_ts> gatewaySubList;
    QByteArray mqttRecvArray;
    bool mqttConnected = false;
    QStringList subTopicList;

    // The client's message ID, or -1 when it refused the message.
    int publish(const QString& topic, const QByteArray& message, quint8 qos, bool retain);
    // "host:port" of the last connection started, as the edits gave it.
    QString brokerAddress() const { return connectedBroker; }

    // The topic of a template ("thing/sv/login") for a gateway ID.
    static QString gatewayTopic(const QString& templateTopic, const QString& gatewayId);
    // The keep-alive edit's text as seconds: 5 to 65535, 60 when no number.
    static int keepAliveSeconds(const QString& text);

signals:
    // A payload was appended to mqttRecvArray.
    void replyCollected();
    // The session ended without being asked to; logged once.
    void sessionLost();

private:
    void comboBox_mqtt_profileName_currentTextChanged(const QString& text);
    void reconnectOnProfileChange(const QString& text);
    void pushButton_mqtt_connect_clicked();
    void lineEdit_mqtt_brokerAddress_textChanged(const QString& text);
    void pushbutton_mqtt_generate_clicked();
    void pushButton_mqtt_cleanLog_clicked();
    void comboBox_mqtt_gatewayId_currentTextChanged(const QString& text);
    void pushButton_mqtt_subscribe_clicked();
    void pushButton_mqtt_clearBuffer_clicked();
    void mqttClient_connected(bool sessionPresent);
    void mqttClient_disconnected();
    void mqttClient_connectionLost();
    void mqttClient_messageReceived(const QByteArray& payload, const QString& topic);
    void mqttClient_pingResponseReceived();

    // Profile passwords an older settings file holds go into the credential
    // store; the file's copy is removed once the store holds the password.
    void movePasswordsIntoStore();
    void loadProfile(const QString& profile);
    void saveProfile(const QString& profile);
    void connectWithEdits();
    bool subStateOf(const QString& gatewayId) const;
    void setSubState(const QString& gatewayId, bool state);
    // Subscribes the six topics; true when the last one was made.
    bool subscribeGateway(const QString& gatewayId, bool* anyMade);
    static QString randomClientId();

    std::unique_ptr<QSettings> settings;
    QString connectedBroker;
    // Passwords the credential store could not take, for this run only.
    QHash<QString, QString> passwordsThisRun;
    // Profiles whose typed password the log tab has called unsaved.
    QSet<QString> unsavedPasswordNoticed;
};

// A gateway ID fit to be a topic level: no "+", "#", "/" or NUL.
bool gatewayIdIsValid(const QString& gatewayId);

extern MyMqttConfig* mqttConfig_ui;
