/*
 * Builds a broker settings dialog and drives an MQTT client from it. loadProfile fills the edits
 * for each profile from the application settings, and saveProfile writes them back. Passwords go
 * to the credential store, or, while the store cannot be reached, into memory for this run only.
 * connectWithEdits turns the current edit texts into client options. The client's connected signal
 * then subscribes the shown gateway and renews every gateway marked as held, using topics built
 * from subTopicList by gatewayTopic, while incoming payloads other than gateway heartbeats are
 * appended to mqttRecvArray and trimmed to its newest bytes.
 */
#include "link/mymqttconfig.h"

#include "common/logdisplay.h"
#include "common/settingssave.h"
#include "link/secretredactor.h"
#include "platform/appsettings.h"
#include "platform/credentialstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
MyMqttConfig* mqttConfig_ui = nullptr;

namespace {
// Settings keys shared by all profiles: the profile list, the last used profile, the gateway ID
// list and the last gateway.
const QString keyProfileList = QStringLiteral("mqtt_profileNameList");
const QString keyProfile = QStringLiteral("mqtt_profileName");
const QString keyGatewayList = QStringLiteral("mqtt_gatewayIdList");
const QString keyGateway = QStringLiteral("mqtt_gatewayId");
// The subscribe button shows one of these two captions, chosen from the shown gateway's
// subscription state.
const QString captionSubscribe = QStringLiteral("订阅");
const QString captionUnsubscribe = QStringLiteral("取消订阅");

// Per-profile keys are the profile name with a suffix appended: profile "lab" and "_mqtt_port"
// give "lab_mqtt_port", which is also why clearing can match keys by the "<profile>_mqtt_" prefix.
QString profileKey(const QString& profile, const char* suffix)
{
    return profile + QLatin1String(suffix);
}

// The same string names the profile's credential store entry and its older key in the settings
// file, so migration, loading and removal all look under one name.
QString passwordEntry(const QString& profile)
{
    return profile + QStringLiteral("_mqtt_password");
}

QLabel* captionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(QFont(QStringLiteral("黑体"), 13, 10, false));
    return label;
}

// Selects an exact match; otherwise the text only goes into the edit field, without adding an
// item, so a stored name that is no longer listed still shows.
void selectText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

// Item texts in list order; text typed into the edit field counts only once it has been added as
// an item.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Heartbeats of a gateway, which must not be taken for a command's reply.
bool isHeartbeatTopic(const QString& topic)
{
    // Matches the login and ping templates after expansion: "thing/ABC/sv/ping" splits into four
    // levels with "sv" third and counts as a heartbeat, while "thing/ABC/sv/ack" does not.
    const QStringList levels = topic.split(QLatin1Char('/'));
    return levels.size() == 4 && levels.at(0) == QLatin1String("thing") && levels.at(2) == QLatin1String("sv")
        && (levels.at(3) == QLatin1String("login") || levels.at(3) == QLatin1String("ping"));
}
}

// Refuses both MQTT wildcards, the level separator and NUL, so an accepted ID always fills exactly
// one topic level; an empty ID passes.
bool gatewayIdIsValid(const QString& gatewayId)
{
    for (const QChar c : gatewayId) {
        if (c == QLatin1Char('+') || c == QLatin1Char('#') || c == QLatin1Char('/') || c.unicode() == 0)
            return false;
    }
    return true;
}

// Inserts the ID after the first five characters, the length of "thing", which every entry of
// subTopicList begins with: "thing/sv/login" and "ABC" give "thing/ABC/sv/login".
QString MyMqttConfig::gatewayTopic(const QString& templateTopic, const QString& gatewayId)
{
    return templateTopic.left(5) + QLatin1Char('/') + gatewayId + templateTopic.mid(5);
}

// Non-numbers give 60 and numbers are clamped: "3" gives 5, "100000" gives 65535, " 30 " gives 30
// after trimming. Parsing into 64 bits lets inputs past the int range still clamp to 65535 instead
// of falling back to 60.
int MyMqttConfig::keepAliveSeconds(const QString& text)
{
    bool ok = false;
    const qlonglong seconds = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return 60;
    return int(qBound<qlonglong>(5, seconds, 65535));
}

// Concatenates six random values below 32768 in unpadded hex, so the ID is 6 to 24 characters
// long; 32767 becomes "7fff" and 26 becomes "1a".
QString MyMqttConfig::randomClientId()
{
    QString id;
    for (int i = 0; i < 6; ++i)
        id += QString::number(QRandomGenerator::global()->bounded(32768), 16);
    return id;
}

// The order matters here. Settings and password migration come first, and the box slots are
// connected only after the stored selections are restored, so restoring fires nothing. The edits
// are loaded from the selected profile before the client exists.
MyMqttConfig::MyMqttConfig()
{
    // Templates without a gateway level; the first two are the heartbeat topics that message
    // handling skips.
    subTopicList = QStringList{"thing/sv/login", "thing/sv/ping", "thing/sv/ack", "thing/sv/property/push",
        "thing/sv/firmware/push", "thing/sv/config/push"};
    settings = openAppSettings();
    // Runs before any profile is loaded, so loadProfile finds migrated passwords in the store
    // rather than in the file.
    movePasswordsIntoStore();

    mqttDialog = new QWidget;
    mqttDialog->setMinimumWidth(900);
    mqttDialog->setMaximumWidth(900);
    mqttDialog->setWindowTitle(QStringLiteral("mqtt"));
    mqttDialog->setWindowFlags(mqttDialog->windowFlags() | Qt::WindowStaysOnTopHint);
    auto* outer = new QHBoxLayout(mqttDialog);
    auto* column = new QVBoxLayout;
    outer->addLayout(column);

    column->addWidget(captionLabel(QStringLiteral("名称")));
    comboBox_mqtt_profileName = new QComboBox;
    comboBox_mqtt_profileName->setEditable(true);
    comboBox_mqtt_profileName->setDuplicatesEnabled(false);
    comboBox_mqtt_profileName->lineEdit()->setPlaceholderText(QStringLiteral("mqtt profile name"));
    // The last profile is selected only when the stored list exists; without it the box starts
    // empty and the connect button disabled.
    if (settings->contains(keyProfileList)) {
        comboBox_mqtt_profileName->addItems(settings->value(keyProfileList).toStringList());
        if (settings->contains(keyProfile))
            selectText(comboBox_mqtt_profileName, settings->value(keyProfile).toString());
    }
    column->addWidget(comboBox_mqtt_profileName);
    connect(comboBox_mqtt_profileName, &QComboBox::currentTextChanged, this,
        &MyMqttConfig::comboBox_mqtt_profileName_currentTextChanged);
    pushButton_mqtt_connect = new QPushButton(QStringLiteral("Connect"));
    connect(pushButton_mqtt_connect, &QPushButton::clicked, this, &MyMqttConfig::pushButton_mqtt_connect_clicked);
    column->addWidget(pushButton_mqtt_connect);

    column->addWidget(captionLabel(QStringLiteral("服务器地址")));
    // Defaults for the edits; loadProfile overwrites each one the profile has a stored value for.
    lineEdit_mqtt_brokerAddress = new QLineEdit(QStringLiteral("127.0.0.1"));
    lineEdit_mqtt_brokerAddress->setPlaceholderText(QStringLiteral("000.000.000.000/url"));
    connect(lineEdit_mqtt_brokerAddress, &QLineEdit::textChanged, this,
        &MyMqttConfig::lineEdit_mqtt_brokerAddress_textChanged);
    column->addWidget(lineEdit_mqtt_brokerAddress);

    column->addWidget(captionLabel(QStringLiteral("服务器端口号")));
    lineEdit_mqtt_port = new QLineEdit(QStringLiteral("1883"));
    connect(lineEdit_mqtt_port, &QLineEdit::textChanged, this,
        [](const QString& text) { qDebug() << "lineEdit_mqtt_port " << text; });
    column->addWidget(lineEdit_mqtt_port);

    column->addWidget(captionLabel(QStringLiteral("设备Client ID")));
    auto* idRow = new QHBoxLayout;
    // Each dialog starts with a fresh client ID; it belongs to no profile and is neither saved nor
    // loaded.
    lineEdit_mqtt_clientId = new QLineEdit(randomClientId());
    auto* pushbutton_mqtt_generate = new QPushButton(QStringLiteral("Generate"));
    connect(pushbutton_mqtt_generate, &QPushButton::clicked, this, &MyMqttConfig::pushbutton_mqtt_generate_clicked);
    idRow->addWidget(lineEdit_mqtt_clientId);
    idRow->addWidget(pushbutton_mqtt_generate);
    column->addLayout(idRow);

    column->addWidget(captionLabel(QStringLiteral("用户名")));
    lineEdit_mqtt_userName = new QLineEdit;
    connect(lineEdit_mqtt_userName, &QLineEdit::textChanged, this,
        [](const QString& text) { qDebug() << "lineEdit_mqtt_userName " << text; });
    column->addWidget(lineEdit_mqtt_userName);

    column->addWidget(captionLabel(QStringLiteral("密码")));
    lineEdit_mqtt_password = new QLineEdit;
    lineEdit_mqtt_password->setEchoMode(QLineEdit::Password);
    // Logs only that the password changed, never its text.
    connect(lineEdit_mqtt_password, &QLineEdit::textChanged, this, [] { qDebug() << "lineEdit_mqtt_password "; });
    column->addWidget(lineEdit_mqtt_password);

    column->addWidget(captionLabel(QStringLiteral("保活时间")));
    lineEdit_mqtt_keepAliveInterval = new QLineEdit(QStringLiteral("60"));
    connect(lineEdit_mqtt_keepAliveInterval, &QLineEdit::textChanged, this,
        [](const QString& text) { qDebug() << "lineEdit_mqtt_keepAliveInterval " << text; });
    column->addWidget(lineEdit_mqtt_keepAliveInterval);

    checkBox_mqtt_cleanSession = new QCheckBox(QStringLiteral("Clean session"));
    connect(checkBox_mqtt_cleanSession, &QCheckBox::stateChanged, this,
        [](int state) { qDebug() << "checkBox_mqtt_cleanSession " << state; });
    column->addWidget(checkBox_mqtt_cleanSession);
    checkBox_mqtt_enableSSLTLS = new QCheckBox(QStringLiteral("启用TLS"));
    connect(checkBox_mqtt_enableSSLTLS, &QCheckBox::stateChanged, this,
        [](int state) { qDebug() << "checkBox_mqtt_enableSSLTLS " << state; });
    column->addWidget(checkBox_mqtt_enableSSLTLS);

    pushButton_mqtt_cleanLog = new QPushButton(QStringLiteral("清空日志"));
    connect(pushButton_mqtt_cleanLog, &QPushButton::clicked, this, &MyMqttConfig::pushButton_mqtt_cleanLog_clicked);
    column->addWidget(pushButton_mqtt_cleanLog);

    column->addWidget(captionLabel(QStringLiteral("网关设备ID")));
    auto* gatewayRow = new QHBoxLayout;
    comboBox_mqtt_gatewayId = new QComboBox;
    comboBox_mqtt_gatewayId->setEditable(true);
    comboBox_mqtt_gatewayId->setDuplicatesEnabled(false);
    // Every stored gateway starts as not subscribed, since no session exists yet.
    if (settings->contains(keyGatewayList)) {
        const QStringList ids = settings->value(keyGatewayList).toStringList();
        comboBox_mqtt_gatewayId->addItems(ids);
        for (const QString& id : ids)
            gatewaySubList.append({id, false});
    }
    // Placed before the connect below, so restoring the stored gateway does not run the caption
    // slot.
    selectText(comboBox_mqtt_gatewayId, settings->value(keyGateway).toString());
    connect(comboBox_mqtt_gatewayId, &QComboBox::currentTextChanged, this,
        &MyMqttConfig::comboBox_mqtt_gatewayId_currentTextChanged);
    pushButton_mqtt_subscribe = new QPushButton(captionSubscribe);
    pushButton_mqtt_subscribe->setMaximumWidth(150);
    pushButton_mqtt_subscribe->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    connect(pushButton_mqtt_subscribe, &QPushButton::clicked, this, &MyMqttConfig::pushButton_mqtt_subscribe_clicked);
    pushButton_mqtt_clearBuffer = new QPushButton(QStringLiteral("清空"));
    pushButton_mqtt_clearBuffer->setMaximumWidth(70);
    connect(pushButton_mqtt_clearBuffer, &QPushButton::clicked, this,
        &MyMqttConfig::pushButton_mqtt_clearBuffer_clicked);
    gatewayRow->addWidget(comboBox_mqtt_gatewayId);
    gatewayRow->addWidget(pushButton_mqtt_subscribe);
    gatewayRow->addWidget(pushButton_mqtt_clearBuffer);
    column->addLayout(gatewayRow);
    column->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Qt calls slots in connection order, so on later profile changes the load slot connected
    // earlier refills the edits before reconnectOnProfileChange reconnects with them.
    loadProfile(comboBox_mqtt_profileName->currentText());
    pushButton_mqtt_connect->setEnabled(!comboBox_mqtt_profileName->currentText().isEmpty());
    connect(comboBox_mqtt_profileName, &QComboBox::currentTextChanged, this, &MyMqttConfig::reconnectOnProfileChange);

    // The client is parented to this object, and connectWithEdits starts the first connection at
    // once with the restored profile's edits.
    m_client = new MqttClient(this);
    connectWithEdits();
    connect(m_client, &MqttClient::connected, this, &MyMqttConfig::mqttClient_connected);
    connect(m_client, &MqttClient::disconnected, this, &MyMqttConfig::mqttClient_disconnected);
    connect(m_client, &MqttClient::connectionLost, this, &MyMqttConfig::mqttClient_connectionLost);
    connect(m_client, &MqttClient::messageReceived, this, &MyMqttConfig::mqttClient_messageReceived);
    connect(m_client, &MqttClient::pingResponseReceived, this, &MyMqttConfig::mqttClient_pingResponseReceived);
}

// The dialog's layouts reparented every widget built in the constructor to it, so deleting the
// dialog removes them all.
MyMqttConfig::~MyMqttConfig()
{
    delete mqttDialog;
}

void MyMqttConfig::movePasswordsIntoStore()
{
    const QString suffix = QStringLiteral("_mqtt_password");
    bool removed = false;
    // The loop walks the list that allKeys returned, so removing a key inside it does not disturb
    // the walk. Key "lab_mqtt_password" yields profile "lab".
    for (const QString& key : settings->allKeys()) {
        if (!key.endsWith(suffix))
            continue;
        const QString profile = key.left(key.size() - suffix.size());
        // A password the store already holds is the newer one.
        credentialStore::Result result = credentialStore::read(passwordEntry(profile), nullptr);
        // Only a missing entry is written from the file; an entry the store already holds stays,
        // and in both cases the file copy is removed once the result is Ok.
        if (result == credentialStore::Result::NotFound)
            result = credentialStore::write(passwordEntry(profile), settings->value(key).toString());
        // The first failure ends the migration: the remaining profiles keep their file copies, and
        // the file is saved only if something was removed.
        if (result != credentialStore::Result::Ok) {
            qDebug() << "credential store not reachable: profile passwords stay in the settings file";
            break;
        }
        settings->remove(key);
        removed = true;
        qDebug() << "password of profile" << profile << "moved out of the settings file";
    }
    if (removed)
        saveAppSettings(*settings);
}

void MyMqttConfig::loadProfile(const QString& profile)
{
    // Each field is set only when its key exists, so a value the profile lacks keeps whatever the
    // previous profile or the defaults left in that edit.
    const auto load = [this, &profile](const char* suffix, const std::function<void(const QVariant&)>& apply) {
        const QString key = profileKey(profile, suffix);
        if (settings->contains(key))
            apply(settings->value(key));
    };
    load("_mqtt_brokerAddress", [this](const QVariant& v) { lineEdit_mqtt_brokerAddress->setText(v.toString()); });
    load("_mqtt_port", [this](const QVariant& v) { lineEdit_mqtt_port->setText(v.toString()); });
    load("_mqtt_userName", [this](const QVariant& v) { lineEdit_mqtt_userName->setText(v.toString()); });

    QString password;
    const credentialStore::Result stored = credentialStore::read(passwordEntry(profile), &password);
    const QString legacyKey = passwordEntry(profile);
    // Password sources in order: the store, then this run's cache when the store is unreachable,
    // then the older file key. When all three fail, the password edit also keeps its old text.
    if (stored == credentialStore::Result::Ok)
        lineEdit_mqtt_password->setText(password);
    else if (stored == credentialStore::Result::Unreachable && passwordsThisRun.contains(profile))
        lineEdit_mqtt_password->setText(passwordsThisRun.value(profile));
    else if (settings->contains(legacyKey))
        lineEdit_mqtt_password->setText(settings->value(legacyKey).toString());

    load("_mqtt_keepAliveInterval", [this](const QVariant& v) { lineEdit_mqtt_keepAliveInterval->setText(v.toString()); });
    // Check states were saved as ints, 0 or 2; toBool turns 2 into checked and 0 into unchecked.
    load("_mqtt_enableSSLTLS", [this](const QVariant& v) { checkBox_mqtt_enableSSLTLS->setChecked(v.toBool()); });
    load("_mqtt_cleanSession", [this](const QVariant& v) { checkBox_mqtt_cleanSession->setChecked(v.toBool()); });
    // Gateway IDs are merged into the box, never replaced, and get no gatewaySubList entry here.
    load("_mqtt_gatewayId", [this](const QVariant& v) {
        for (const QString& id : v.toStringList()) {
            if (comboBox_mqtt_gatewayId->findText(id, Qt::MatchExactly) < 0)
                comboBox_mqtt_gatewayId->addItem(id);
        }
    });
}

void MyMqttConfig::saveProfile(const QString& profile)
{
    // Values only go into settings; the caller writes the file.
    settings->setValue(profileKey(profile, "_mqtt_brokerAddress"), lineEdit_mqtt_brokerAddress->text());
    settings->setValue(profileKey(profile, "_mqtt_port"), lineEdit_mqtt_port->text());
    const QString password = lineEdit_mqtt_password->text();
    // On success the run cache and the once-only notice flag are cleared, so a later store failure
    // for this profile is reported again.
    if (credentialStore::write(passwordEntry(profile), password) == credentialStore::Result::Ok) {
        passwordsThisRun.remove(profile);
        unsavedPasswordNoticed.remove(profile);
        // The file's copy goes only once the store holds the password.
        settings->remove(passwordEntry(profile));
    } else {
        qDebug() << "credential store not reachable: the password of" << profile << "is kept for this run only";
        // The notice appears once per profile and only for a non-empty password, while the
        // password itself stays in passwordsThisRun so loadProfile can restore it as long as the
        // store is unreachable.
        if (!password.isEmpty() && !unsavedPasswordNoticed.contains(profile) && logDisplay_ui) {
            logDisplay_ui->set(QStringLiteral("MQTT密码未保存：无法访问系统凭据存储"));
            unsavedPasswordNoticed.insert(profile);
        }
        passwordsThisRun.insert(profile, password);
    }
    settings->setValue(profileKey(profile, "_mqtt_userName"), lineEdit_mqtt_userName->text());
    settings->setValue(profileKey(profile, "_mqtt_keepAliveInterval"), lineEdit_mqtt_keepAliveInterval->text());
    // The raw check state is stored, Qt::Checked being 2.
    settings->setValue(profileKey(profile, "_mqtt_enableSSLTLS"), int(checkBox_mqtt_enableSSLTLS->checkState()));
    settings->setValue(profileKey(profile, "_mqtt_cleanSession"), int(checkBox_mqtt_cleanSession->checkState()));
    // Saves every ID in the gateway box under this profile, including IDs merged in from other
    // profiles.
    settings->setValue(profileKey(profile, "_mqtt_gatewayId"), itemsOf(comboBox_mqtt_gatewayId));
}

void MyMqttConfig::connectWithEdits()
{
    // Reads the edits as they stand at call time; edit or profile changes reach the client only
    // through a new call.
    MqttClient::Options options;
    options.host = lineEdit_mqtt_brokerAddress->text();
    bool ok = false;
    // "1883" gives 1883 and a non-number gives 0; a larger number keeps its low 16 bits, so
    // "70000" gives 4464.
    const uint port = lineEdit_mqtt_port->text().toUInt(&ok, 10);
    options.port = ok ? quint16(port & 0xFFFF) : 0;
    options.clientId = lineEdit_mqtt_clientId->text();
    options.userName = lineEdit_mqtt_userName->text();
    options.password = lineEdit_mqtt_password->text();
    options.keepAliveSeconds = keepAliveSeconds(lineEdit_mqtt_keepAliveInterval->text());
    options.useTls = checkBox_mqtt_enableSSLTLS->isChecked();
    // Recorded before connecting, so brokerAddress and the connection-lost notice name this
    // attempt even when it fails.
    connectedBroker = QStringLiteral("%1:%2").arg(options.host, QString::number(options.port));
    m_client->connectToHost(options);
}

void MyMqttConfig::comboBox_mqtt_profileName_currentTextChanged(const QString& text)
{
    qDebug() << "comboBox_mqtt_profileName currentTextChanged" << text;
    pushButton_mqtt_connect->setEnabled(!text.isEmpty());
    // A typed name that matches no item loads nothing, so a new profile starts from the current
    // edits and the connect button saves it under that name.
    if (comboBox_mqtt_profileName->findText(text, Qt::MatchExactly) >= 0)
        loadProfile(text);
}

void MyMqttConfig::reconnectOnProfileChange(const QString& text)
{
    Q_UNUSED(text);
    qDebug() << "comboBox_mqtt_profileName currentTextChanged";
    // Only a live connection is restarted; the edits have already been refilled by the load slot
    // connected first.
    if (m_client->state() == MqttClient::Connected) {
        m_client->disconnectFromHost();
        connectWithEdits();
    }
}

void MyMqttConfig::pushButton_mqtt_connect_clicked()
{
    qDebug() << "pushButton_mqtt_connect clicked";
    // The profile and the profile list are saved on every click, whether it connects or
    // disconnects.
    const QString profile = comboBox_mqtt_profileName->currentText();
    saveProfile(profile);
    if (comboBox_mqtt_profileName->findText(profile, Qt::MatchExactly) < 0)
        comboBox_mqtt_profileName->addItem(profile);
    settings->setValue(keyProfile, profile);
    settings->setValue(keyProfileList, itemsOf(comboBox_mqtt_profileName));
    saveAppSettings(*settings);
    // mqttConnected follows the client's connected and disconnected signals, so while it is set
    // the button acts as Disconnect and starts no new connection.
    if (mqttConnected) {
        if (m_client->state() == MqttClient::Connected)
            m_client->disconnectFromHost();
        return;
    }
    // A client that reports Connected although mqttConnected is clear is disconnected before the
    // new connection starts.
    if (m_client->state() == MqttClient::Connected)
        m_client->disconnectFromHost();
    connectWithEdits();
}

void MyMqttConfig::lineEdit_mqtt_brokerAddress_textChanged(const QString& text)
{
    qDebug() << "lineEdit_mqtt_brokerAddress " << text;
    QString normalised = text;
    normalised.replace(QStringLiteral(", "), QStringLiteral("."));
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalised != text)
        lineEdit_mqtt_brokerAddress->setText(normalised);
}

void MyMqttConfig::pushbutton_mqtt_generate_clicked()
{
    qDebug() << "pushbutton_mqtt_generate ";
    const QString id = randomClientId();
    lineEdit_mqtt_clientId->setText(id);
    qDebug() << "randId" << id;
}

void MyMqttConfig::pushButton_mqtt_cleanLog_clicked()
{
    qDebug() << "pushButton_mqtt_cleanLog ";
}

bool MyMqttConfig::subStateOf(const QString& gatewayId) const
{
    // The first matching entry decides; an ID without an entry counts as not subscribed.
    for (const gatewaySubscription_ts& entry : gatewaySubList) {
        if (entry.gatewayId == gatewayId)
            return entry.subState;
    }
    return false;
}

void MyMqttConfig::setSubState(const QString& gatewayId, bool state)
{
    // Updates every entry with that ID; an ID without an entry stays untracked, which is why the
    // subscribe handler adds the entry first.
    for (gatewaySubscription_ts& entry : gatewaySubList) {
        if (entry.gatewayId == gatewayId)
            entry.subState = state;
    }
}

void MyMqttConfig::comboBox_mqtt_gatewayId_currentTextChanged(const QString& text)
{
    qDebug() << "comboBox_mqtt_gatewayId currentTextChanged" << text;
    // Keeps the caption in step with whichever gateway is shown.
    pushButton_mqtt_subscribe->setText(subStateOf(text) ? captionUnsubscribe : captionSubscribe);
}

bool MyMqttConfig::subscribeGateway(const QString& gatewayId, bool* anyMade)
{
    // Tries every template even after a failure. The return is only the last subscribe's result,
    // while *anyMade turns true if any one succeeded, so the caller must preset it: results true,
    // true, false give false with anyMade true.
    bool made = false;
    for (const QString& templateTopic : qAsConst(subTopicList)) {
        const QString topic = gatewayTopic(templateTopic, gatewayId);
        qDebug() << "subTopic=" << topic;
        made = m_client->subscribe(topic, 0);
        if (made && anyMade)
            *anyMade = true;
    }
    return made;
}

void MyMqttConfig::pushButton_mqtt_subscribe_clicked()
{
    qDebug() << "pushButton_mqtt_subscribe ";
    const QString gatewayId = comboBox_mqtt_gatewayId->currentText();
    // Checked before anything is stored, so a refused ID never reaches the box or the settings.
    if (!gatewayIdIsValid(gatewayId)) {
        qDebug() << "gateway ID refused: it may not hold \"+\", \"#\", \"/\" or NUL:" << gatewayId;
        return;
    }
    // An empty ID is not stored but still goes on to the subscribe or unsubscribe below.
    if (!gatewayId.isEmpty()) {
        QStringList ids = itemsOf(comboBox_mqtt_gatewayId);
        if (!ids.contains(gatewayId)) {
            ids.append(gatewayId);
            comboBox_mqtt_gatewayId->addItem(gatewayId);
        }
        // An ID typed and entered (or brought by a profile) has no entry yet.
        const bool known = std::any_of(gatewaySubList.begin(), gatewaySubList.end(),
            [&gatewayId](const gatewaySubscription_ts& e) { return e.gatewayId == gatewayId; });
        if (!known)
            gatewaySubList.append({gatewayId, false});
        // The ID becomes the stored last gateway, and the file is written at once.
        settings->setValue(keyGateway, gatewayId);
        settings->setValue(keyGatewayList, ids);
        saveAppSettings(*settings);
    }
    const bool subscribed = subStateOf(gatewayId);
    qDebug() << "subState=" << (subscribed ? "true" : "false");
    // A subscribed gateway has all its topics unsubscribed and is marked unsubscribed without
    // waiting for the broker's answer.
    if (subscribed) {
        for (const QString& templateTopic : qAsConst(subTopicList)) {
            const QString topic = gatewayTopic(templateTopic, gatewayId);
            qDebug() << "subTopic=" << topic;
            m_client->unsubscribe(topic);
        }
        pushButton_mqtt_subscribe->setText(captionSubscribe);
        setSubState(gatewayId, false);
        return;
    }
    // Marked subscribed only when the last topic was accepted, so a partly made subscription shows
    // as unsubscribed and the next click tries every topic again.
    const bool lastMade = subscribeGateway(gatewayId, nullptr);
    pushButton_mqtt_subscribe->setText(lastMade ? captionUnsubscribe : captionSubscribe);
    setSubState(gatewayId, lastMade);
}

void MyMqttConfig::pushButton_mqtt_clearBuffer_clicked()
{
    qDebug() << "pushButton_mqtt_clearBuffer ";
    // Removes the shared keys, then for each listed profile every key starting with
    // "<profile>_mqtt_", its stored password and its cached one.
    for (const QString& key : {keyProfileList, keyProfile, keyGatewayList, keyGateway})
        settings->remove(key);
    const QStringList allKeys = settings->allKeys();
    // The key list is read once before the loop; the profile box keeps its items.
    for (const QString& profile : itemsOf(comboBox_mqtt_profileName)) {
        const QString prefix = profile + QStringLiteral("_mqtt_");
        for (const QString& key : allKeys) {
            if (key.startsWith(prefix))
                settings->remove(key);
        }
        credentialStore::remove(passwordEntry(profile));
        passwordsThisRun.remove(profile);
    }
    saveAppSettings(*settings);
    // Emptied before the box is cleared, so the caption slot that the clear triggers finds no
    // subscription and shows the subscribe caption.
    gatewaySubList.clear();
    comboBox_mqtt_gatewayId->clear();
}

void MyMqttConfig::mqttClient_connected(bool sessionPresent)
{
    qDebug() << "m_client->connected=" << int(m_client->state());
    mqttConnected = true;
    pushButton_mqtt_connect->setText(QStringLiteral("Disconnect"));
    // heldBefore is taken before the shown gateway is subscribed below. A gateway subscribed just
    // now is therefore not repeated in the renewal loop, while one already marked held is renewed
    // there. Duplicate IDs are collapsed.
    QStringList heldBefore;
    for (const gatewaySubscription_ts& entry : qAsConst(gatewaySubList)) {
        if (entry.subState && !heldBefore.contains(entry.gatewayId))
            heldBefore.append(entry.gatewayId);
    }

    const QString gatewayId = comboBox_mqtt_gatewayId->currentText();
    const bool subscribed = subStateOf(gatewayId);
    qDebug() << "subState=" << (subscribed ? "true" : "false");
    if (!gatewayIdIsValid(gatewayId)) {
        qDebug() << "gateway ID refused for subscription:" << gatewayId;
    } else if (!subscribed) {
        bool anyMade = false;
        subscribeGateway(gatewayId, &anyMade);
        if (anyMade) {
            pushButton_mqtt_subscribe->setText(captionUnsubscribe);
            setSubState(gatewayId, true);
        }
    } else {
        // Already marked held: only the topics are logged here, and the renewal below resubscribes
        // them when the session is new.
        for (const QString& templateTopic : qAsConst(subTopicList))
            qDebug() << "subTopic=" << gatewayTopic(templateTopic, gatewayId);
    }

    // A broker without our session (always so: the session is clean) has
    // forgotten every subscription; renew those the list says are held.
    if (sessionPresent)
        return;
    // An invalid ID is skipped on its own and does not end the loop.
    for (const QString& id : qAsConst(heldBefore)) {
        if (!gatewayIdIsValid(id)) {
            qDebug() << "gateway ID refused for subscription:" << id;
            continue;
        }
        qDebug() << "resubscribing gateway" << id;
        subscribeGateway(id, nullptr);
    }
}

void MyMqttConfig::mqttClient_disconnected()
{
    qDebug() << "m_client->disconnected=" << int(m_client->state());
    // Subscription states are kept, so the next connect can renew them.
    mqttConnected = false;
    pushButton_mqtt_connect->setText(QStringLiteral("Connect"));
}

void MyMqttConfig::mqttClient_connectionLost()
{
    // mqttConnected and the button caption are not touched here.
    if (logDisplay_ui)
        logDisplay_ui->set(QStringLiteral("MQTT连接已断开：%1").arg(connectedBroker));
    emit sessionLost();
}

void MyMqttConfig::mqttClient_messageReceived(const QByteArray& payload, const QString& topic)
{
    qDebug() << "m_client->topic=" << topic;
    // Payloads are logged only through redactSecrets.
    qDebug() << "m_client->messageReceived=" << redactSecrets(payload);
    if (isHeartbeatTopic(topic)) {
        qDebug() << "heartbeat not collected as a reply:" << topic;
        return;
    }
    // The cap is checked after the append: with 65000 bytes held and a 1000-byte payload, 66000
    // exceeds 65536, and the oldest 464 bytes go.
    mqttRecvArray.append(payload);
    if (mqttRecvArray.size() > mqttReplyBufferCap) {
        const int dropped = mqttRecvArray.size() - mqttReplyBufferCap;
        mqttRecvArray.remove(0, dropped);
        qDebug() << "mqttRecvArray full, oldest bytes dropped:" << dropped;
    }
    // Emitted after trimming, so receivers never see more than mqttReplyBufferCap bytes.
    emit replyCollected();
}

void MyMqttConfig::mqttClient_pingResponseReceived()
{
    qDebug() << "m_client->pingResponseReceived=" << QDateTime::currentDateTime().toString() << " PingResponse" << "\n";
}

int MyMqttConfig::publish(const QString& topic, const QByteArray& message, quint8 qos, bool retain)
{
    // The message is logged through redactSecrets, and the client's return value is passed on
    // unchanged.
    qDebug() << "topic:" << topic;
    qDebug() << "message:" << redactSecrets(message);
    const int messageId = m_client->publish(topic, message, qos, retain);
    qDebug() << "m_client->publish:" << messageId;
    return messageId;
}
