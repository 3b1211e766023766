/*
 * Drives the MyMqttConfig dialog through its widgets against a broker that init() starts afresh
 * for each case. Settings are cleared before each case, and cleanup() removes the keyring
 * passwords of the lab, home and other profiles. Results are read back from the settings file,
 * credentialStore, the dialog's public members and its m_client. What the dialog's client is
 * really subscribed to is measured by topicsReachingDialog, which publishes from a second client
 * and fences the result with probe messages.
 */
#include "link/mqttclient.h"
#include "link/mymqttconfig.h"
#include "platform/appsettings.h"
#include "platform/credentialstore.h"
#include "testkit.h"
#include "tlsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <memory>

// The MQTT dialog against a real broker, with the passwords in a real keyring.
class tst_MqttDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<testkit::MosquittoBroker> broker;

    // sync() writes the cleared store out before the dialog built next opens the settings.
    static void clearSettings()
    {
        auto s = openAppSettings();
        s->clear();
        s->sync();
    }

    // A stored profile "lab" for the test broker, made current.
    void storeProfile(const QString& gatewayList = QString(), const QString& gateway = QString())
    {
        // Keys follow the pattern "<profile>_mqtt_<field>", e.g. "lab_mqtt_port". The port is
        // taken from the broker init() started, so this must run after init(). A gateway list such
        // as "123,456" is stored as the list ["123", "456"], and empty arguments leave those keys
        // unset.
        auto s = openAppSettings();
        s->setValue("mqtt_profileNameList", QStringList{"lab"});
        s->setValue("mqtt_profileName", "lab");
        s->setValue("lab_mqtt_brokerAddress", "127.0.0.1");
        s->setValue("lab_mqtt_port", QString::number(broker->port()));
        if (!gatewayList.isEmpty())
            s->setValue("mqtt_gatewayIdList", gatewayList.split(','));
        if (!gateway.isEmpty())
            s->setValue("mqtt_gatewayId", gateway);
        s->sync();
    }

    // Polls mqttConnected for up to 10 s until it equals state. Passing false waits for a
    // disconnect.
    static bool waitConnected(MyMqttConfig& dialog, bool state = true)
    {
        return testkit::waitUntil([&] { return dialog.mqttConnected == state; }, 10000);
    }

    // With nothing stored the dialog connects to 127.0.0.1:1883 at start; the
    // test program keeps it from a broker it did not start there, and the
    // refused attempt is waited out before the test's own Connect.
    static bool leaveStartupConnection(MyMqttConfig& dialog)
    {
        // Fails if the attempt is still running after 10 s or if it ended connected.
        return testkit::waitUntil([&] { return dialog.m_client->state() != MqttClient::Connecting; }, 10000)
            && !dialog.mqttConnected;
    }

    // A second client that publishes on the six topics of a gateway and, last,
    // on a probe topic the dialog's client also holds; returns what the
    // dialog's client received before the probe.
    QStringList topicsReachingDialog(MyMqttConfig& dialog, const QString& gatewayId)
    {
        MqttClient peer;
        MqttClient::Options o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = broker->port();
        o.clientId = QStringLiteral("peer");
        peer.connectToHost(o);
        // Failures come back as a one-item text list. It can never equal an expected topic list,
        // so the comparison fails with a readable reason.
        if (!testkit::waitUntil([&] { return peer.state() == MqttClient::Connected; }, 5000))
            return {QStringLiteral("peer not connected")};
        QStringList topics;
        // The dialog's own requests reach the broker in order: once its probe
        // subscription delivers, every earlier (un)subscription is in force.
        // Then the gateway topics and a second probe go out in order, and the
        // topics that arrive before that probe are the ones it hears.
        static int probeNumber = 0;
        // probeNumber persists across calls, so every probe payload is unique, e.g. "1" and "2" in
        // the first call and "3" and "4" in the second. A late copy of an earlier probe therefore
        // cannot end this wait.
        QByteArray expected = QByteArray::number(++probeNumber);
        bool probeSeen = false;
        bool counting = false;
        auto c = connect(dialog.m_client, &MqttClient::messageReceived, this,
            [&](const QByteArray& payload, const QString& topic) {
                if (topic == QLatin1String("probe"))
                    probeSeen = probeSeen || payload == expected;
                else if (counting && !probeSeen && topic.startsWith(QStringLiteral("thing/%1/").arg(gatewayId)))
                    topics.append(topic);
            });
        // The dialog's client subscribes to the probe topic itself. Its result is not checked,
        // because the polling below stands in for that check.
        dialog.m_client->subscribe(QStringLiteral("probe"), 0);
        bool ok = testkit::waitUntil([&] {
            peer.publish(QStringLiteral("probe"), expected, 0, false);
            return probeSeen;
        }, 5000, 100);
        if (ok) {
            expected = QByteArray::number(++probeNumber);
            probeSeen = false;
            counting = true;
            // Every topic in subTopicList is published for the gateway, in the order the dialog
            // holds them.
            for (const QString& t : qAsConst(dialog.subTopicList))
                peer.publish(MyMqttConfig::gatewayTopic(t, gatewayId), "x", 0, false);
            peer.publish(QStringLiteral("probe"), expected, 0, false);
            ok = testkit::waitUntil([&] { return probeSeen; }, 5000);
        }
        disconnect(c);
        // The probe subscription is dropped so that only the dialog's own subscriptions remain
        // between calls.
        dialog.m_client->unsubscribe(QStringLiteral("probe"));
        if (!ok)
            return {QStringLiteral("probe lost")};
        // A topic delivered more than once counts once.
        topics.removeDuplicates();
        return topics;
    }

    // QStringList equality depends on order, so this order must match the order in which
    // subTopicList is published and its messages delivered.
    static QStringList sixTopics(const QString& id)
    {
        QStringList topics;
        for (const char* t : {"thing/sv/login", "thing/sv/ping", "thing/sv/ack", "thing/sv/property/push",
                 "thing/sv/firmware/push", "thing/sv/config/push"})
            topics.append(MyMqttConfig::gatewayTopic(QString::fromLatin1(t), id));
        return topics;
    }

private slots:
    // Every case starts from empty settings and a fresh broker on its own port.
    void init()
    {
        clearSettings();
        broker = std::make_unique<testkit::MosquittoBroker>();
        QVERIFY(broker->start());
    }
    // Passwords live in the keyring, which clearSettings() does not touch, so the three profile
    // names used here are removed explicitly.
    void cleanup()
    {
        broker.reset();
        for (const char* p : {"lab", "home", "other"})
            credentialStore::remove(QString::fromLatin1(p) + QStringLiteral("_mqtt_password"));
    }

    void nothingStoredShowsDefaults()
    {
        MyMqttConfig dialog;
        QCOMPARE(dialog.comboBox_mqtt_profileName->count(), 0);
        QVERIFY(!dialog.pushButton_mqtt_connect->isEnabled());
        QCOMPARE(dialog.lineEdit_mqtt_brokerAddress->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dialog.lineEdit_mqtt_port->text(), QStringLiteral("1883"));
        // A generated client id of 6 to 24 lowercase hex digits is expected.
        QVERIFY(QRegularExpression("^[0-9a-f]{6,24}$").match(dialog.lineEdit_mqtt_clientId->text()).hasMatch());
        QVERIFY(dialog.lineEdit_mqtt_userName->text().isEmpty());
        QVERIFY(dialog.lineEdit_mqtt_password->text().isEmpty());
        QCOMPARE(dialog.lineEdit_mqtt_password->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.lineEdit_mqtt_keepAliveInterval->text(), QStringLiteral("60"));
        QVERIFY(!dialog.checkBox_mqtt_enableSSLTLS->isChecked());
        QVERIFY(!dialog.checkBox_mqtt_cleanSession->isChecked());
        QCOMPARE(dialog.comboBox_mqtt_gatewayId->count(), 0);
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("订阅"));
        QCOMPARE(dialog.mqttDialog->windowTitle(), QStringLiteral("mqtt"));
        QCOMPARE(dialog.mqttDialog->maximumWidth(), 900);
        // The start-up attempt against the default address must end unconnected, and the test
        // program must have recorded that endpoint as refused.
        QVERIFY(leaveStartupConnection(dialog));
        QVERIFY(testkit::refusedBrokerEndpoints().contains(QStringLiteral("127.0.0.1:1883")));
    }

    // The start-up connection with nothing stored, against a broker of the
    // test's own on the default address: the empty gateway ID's six topics.
    void nothingStoredConnectsToTheDefaultBroker()
    {
        {
            // The scoped server only tests whether 1883 is free; it closes at the end of the block
            // so the broker can bind the port.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 1883))
                QSKIP("127.0.0.1:1883 is taken by a program this test did not start");
        }
        // This replaces the broker init() started, whose port was random.
        broker = std::make_unique<testkit::MosquittoBroker>();
        QVERIFY(broker->startOnPort(1883));
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        QCOMPARE(dialog.brokerAddress(), QStringLiteral("127.0.0.1:1883"));
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("取消订阅"));
        // Even an empty gateway id yields the six topics.
        QCOMPARE(topicsReachingDialog(dialog, QString()), sixTopics(QString()));
    }

    void brokerAddressCommasBecomePoints_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("commas") << "192,168,1,10" << "192.168.1.10";
        QTest::newRow("comma and blank") << "10, 0,0,1" << "10.0.0.1";
        QTest::newRow("host name") << "broker.example" << "broker.example";
    }
    void brokerAddressCommasBecomePoints()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        MyMqttConfig dialog;
        // setText alone changes what is shown, so the rewrite follows the text change itself.
        dialog.lineEdit_mqtt_brokerAddress->setText(typed);
        QCOMPARE(dialog.lineEdit_mqtt_brokerAddress->text(), shown);
    }

    void keepAliveIsBounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        // The result is clamped to 5…65535, e.g. 1 gives 5 and 70000 gives 65535. Text that is
        // empty or not a number gives 60.
        QTest::newRow("60") << "60" << 60;
        QTest::newRow("1 becomes 5") << "1" << 5;
        QTest::newRow("4 becomes 5") << "4" << 5;
        QTest::newRow("65535") << "65535" << 65535;
        QTest::newRow("above 65535") << "70000" << 65535;
        QTest::newRow("no number") << "abc" << 60;
        QTest::newRow("empty") << "" << 60;
    }
    void keepAliveIsBounded()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        QCOMPARE(MyMqttConfig::keepAliveSeconds(text), seconds);
    }

    void storedProfileConnectsAtStartAndSubscribesCurrentGateway()
    {
        // Of the stored gateways 123 and 456, only the current one, 123, must be subscribed after
        // start-up.
        storeProfile("123,456", "123");
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        QCOMPARE(dialog.pushButton_mqtt_connect->text(), QStringLiteral("Disconnect"));
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("取消订阅"));
        QCOMPARE(topicsReachingDialog(dialog, "123"), sixTopics("123"));
        QCOMPARE(topicsReachingDialog(dialog, "456"), QStringList());
    }

    void connectSavesProfileAndPasswordGoesToTheStore()
    {
        MyMqttConfig dialog;
        QVERIFY(leaveStartupConnection(dialog));
        // Typing a profile name alone enables Connect, and clearing it disables the button again.
        dialog.comboBox_mqtt_profileName->setEditText("home");
        QVERIFY(dialog.pushButton_mqtt_connect->isEnabled());
        dialog.lineEdit_mqtt_brokerAddress->setText("127.0.0.1");
        dialog.lineEdit_mqtt_port->setText(QString::number(broker->port()));
        dialog.lineEdit_mqtt_userName->setText("fielduser");
        dialog.lineEdit_mqtt_password->setText("pa55word");
        dialog.lineEdit_mqtt_keepAliveInterval->setText("30");
        dialog.checkBox_mqtt_cleanSession->setChecked(true);
        dialog.comboBox_mqtt_gatewayId->addItem("g1");
        dialog.pushButton_mqtt_connect->click();
        QVERIFY(waitConnected(dialog));

        auto s = openAppSettings();
        QCOMPARE(s->value("mqtt_profileName").toString(), QStringLiteral("home"));
        QCOMPARE(s->value("mqtt_profileNameList").toStringList(), QStringList{"home"});
        QCOMPARE(s->value("home_mqtt_brokerAddress").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(s->value("home_mqtt_port").toString(), QString::number(broker->port()));
        QCOMPARE(s->value("home_mqtt_userName").toString(), QStringLiteral("fielduser"));
        QCOMPARE(s->value("home_mqtt_keepAliveInterval").toString(), QStringLiteral("30"));
        // The ticked clean-session box is stored as 2 and the unticked TLS box as 0, matching
        // Qt::Checked and Qt::Unchecked.
        QCOMPARE(s->value("home_mqtt_cleanSession").toInt(), 2);
        QCOMPARE(s->value("home_mqtt_enableSSLTLS").toInt(), 0);
        QCOMPARE(s->value("home_mqtt_gatewayId").toStringList(), QStringList{"g1"});
        QString secret;
        QCOMPARE(credentialStore::read("home_mqtt_password", &secret), credentialStore::Result::Ok);
        QCOMPARE(secret, QStringLiteral("pa55word"));
        // The raw settings file bytes must not contain the password; it is kept only in
        // credentialStore.
        QFile file(s->fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("pa55word"));

        // The button now disconnects, and saves again.
        dialog.lineEdit_mqtt_userName->setText("other");
        // A click while connected saves the fields first, so the changed user name is in the
        // settings after the disconnect.
        dialog.pushButton_mqtt_connect->click();
        QVERIFY(waitConnected(dialog, false));
        QCOMPARE(dialog.pushButton_mqtt_connect->text(), QStringLiteral("Connect"));
        QCOMPARE(openAppSettings()->value("home_mqtt_userName").toString(), QStringLiteral("other"));
    }

    void switchingProfilesLoadsThem()
    {
        auto s = openAppSettings();
        s->setValue("mqtt_profileNameList", QStringList{"lab", "other"});
        s->setValue("mqtt_profileName", "lab");
        s->setValue("lab_mqtt_brokerAddress", "10.1.1.1");
        s->setValue("lab_mqtt_port", "1884");
        s->setValue("lab_mqtt_enableSSLTLS", 2);
        s->setValue("lab_mqtt_gatewayId", QStringList{"a", "b"});
        s->setValue("other_mqtt_brokerAddress", "10.2.2.2");
        s->setValue("other_mqtt_gatewayId", QStringList{"b", "c"});
        s->sync();
        credentialStore::write("lab_mqtt_password", "labpw");
        MyMqttConfig dialog;
        QCOMPARE(dialog.lineEdit_mqtt_brokerAddress->text(), QStringLiteral("10.1.1.1"));
        QCOMPARE(dialog.lineEdit_mqtt_password->text(), QStringLiteral("labpw"));
        QVERIFY(dialog.checkBox_mqtt_enableSSLTLS->isChecked());
        // Profile "other" has no port or TLS keys, so those fields keep lab's 1884 and ticked
        // state. The gateway combo then has three entries, not four, from lab's a, b and other's
        // b, c.
        dialog.comboBox_mqtt_profileName->setCurrentIndex(1);
        QCOMPARE(dialog.lineEdit_mqtt_brokerAddress->text(), QStringLiteral("10.2.2.2"));
        // Keys the profile lacks keep what the previous one showed.
        QCOMPARE(dialog.lineEdit_mqtt_port->text(), QStringLiteral("1884"));
        QVERIFY(dialog.checkBox_mqtt_enableSSLTLS->isChecked());
        QCOMPARE(dialog.comboBox_mqtt_gatewayId->count(), 3);
        // A typed name that is no profile loads nothing.
        dialog.comboBox_mqtt_profileName->setEditText("lab2");
        QCOMPARE(dialog.lineEdit_mqtt_brokerAddress->text(), QStringLiteral("10.2.2.2"));
        dialog.comboBox_mqtt_profileName->setEditText("");
        QVERIFY(!dialog.pushButton_mqtt_connect->isEnabled());
    }

    void typingAProfileNameReconnects()
    {
        storeProfile();
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        QSignalSpy connections(dialog.m_client, &MqttClient::connected);
        QSignalSpy losses(dialog.m_client, &MqttClient::disconnected);
        // A typed change disconnects at once, so the disconnected signal has fired before
        // setEditText returns. The reconnect that follows comes later.
        dialog.comboBox_mqtt_profileName->setEditText("l");
        QCOMPARE(losses.count(), 1);
        QVERIFY(connections.wait(5000));
        // Nothing is loaded for a name that is no profile.
        QCOMPARE(dialog.lineEdit_mqtt_port->text(), QString::number(broker->port()));
        // The partial name must not create profile keys.
        QVERIFY(!openAppSettings()->contains("l_mqtt_port"));
    }

    void legacyPasswordMovesIntoTheStore()
    {
        storeProfile();
        auto s = openAppSettings();
        s->setValue("lab_mqtt_password", "oldpw");
        s->sync();
        MyMqttConfig dialog;
        // A password still in the settings file is shown in the field.
        QCOMPARE(dialog.lineEdit_mqtt_password->text(), QStringLiteral("oldpw"));
        QVERIFY(waitConnected(dialog));
        dialog.pushButton_mqtt_connect->click(); // saves, then disconnects
        QString secret;
        QCOMPARE(credentialStore::read("lab_mqtt_password", &secret), credentialStore::Result::Ok);
        QCOMPARE(secret, QStringLiteral("oldpw"));
        // The file key is removed once the password sits in the store.
        QVERIFY(!openAppSettings()->contains("lab_mqtt_password"));
    }

    // An older settings file: at start every profile's password goes into
    // the store, whose own copy wins, and leaves the file.
    void filePasswordsMoveIntoTheStoreAtStart()
    {
        storeProfile();
        auto s = openAppSettings();
        s->setValue("mqtt_profileNameList", QStringList{"lab", "home", "other"});
        s->setValue("lab_mqtt_password", "oldlab");
        s->setValue("home_mqtt_password", "oldhome");
        s->setValue("other_mqtt_password", "oldother");
        s->sync();
        // home already has "newhome" in the store. That copy must win over the file's "oldhome",
        // which must vanish from the file anyway.
        QCOMPARE(credentialStore::write("home_mqtt_password", "newhome"), credentialStore::Result::Ok);

        MyMqttConfig dialog;
        QCOMPARE(dialog.lineEdit_mqtt_password->text(), QStringLiteral("oldlab"));
        QFile file(openAppSettings()->fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        const QList<QPair<QString, QString>> expected{
            {"lab_mqtt_password", "oldlab"}, {"home_mqtt_password", "newhome"}, {"other_mqtt_password", "oldother"}};
        for (const auto& entry : expected) {
            // No password key name may remain anywhere in the file bytes.
            QVERIFY2(!contents.contains(entry.first.toUtf8()), qPrintable(entry.first));
            QString secret;
            QCOMPARE(credentialStore::read(entry.first, &secret), credentialStore::Result::Ok);
            QCOMPARE(secret, entry.second);
        }
        QVERIFY(!contents.contains("oldhome"));
        // Switching to home shows the store's value, not the one the file held.
        dialog.comboBox_mqtt_profileName->setCurrentText("home");
        QCOMPARE(dialog.lineEdit_mqtt_password->text(), QStringLiteral("newhome"));
    }

    void subscribeAndUnsubscribeAGateway()
    {
        storeProfile();
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        dialog.comboBox_mqtt_gatewayId->setEditText("123");
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("订阅"));
        // The subscribe click stores the id as current and in the list, appends it as the combo's
        // last item and flips the button to its subscribed label.
        dialog.pushButton_mqtt_subscribe->click();
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("取消订阅"));
        auto s = openAppSettings();
        QCOMPARE(s->value("mqtt_gatewayId").toString(), QStringLiteral("123"));
        QCOMPARE(s->value("mqtt_gatewayIdList").toStringList(), QStringList{"123"});
        QCOMPARE(dialog.comboBox_mqtt_gatewayId->itemText(dialog.comboBox_mqtt_gatewayId->count() - 1),
            QStringLiteral("123"));
        QCOMPARE(topicsReachingDialog(dialog, "123"), sixTopics("123"));

        dialog.pushButton_mqtt_subscribe->click();
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("订阅"));
        // After the second click nothing for 123 reaches the dialog.
        QCOMPARE(topicsReachingDialog(dialog, "123"), QStringList());
    }

    void subscribeEdgeCases_data()
    {
        QTest::addColumn<QString>("gatewayId");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("reaching");
        // An empty id subscribes six topics with an empty level and is not stored. Ids containing
        // "+", "#" or "/" are refused: nothing is subscribed and mqtt_gatewayIdList stays absent.
        QTest::newRow("empty ID: an empty topic level") << "" << false << sixTopics("");
        QTest::newRow("wildcard refused") << "+" << false << QStringList();
        QTest::newRow("multi-level wildcard refused") << "#" << false << QStringList();
        QTest::newRow("level separator refused") << "a/b" << false << QStringList();
    }
    void subscribeEdgeCases()
    {
        QFETCH(QString, gatewayId);
        QFETCH(bool, stored);
        QFETCH(QStringList, reaching);
        storeProfile();
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        // The start-up subscription took the empty ID already: drop it.
        for (const QString& t : sixTopics(""))
            dialog.m_client->unsubscribe(t);
        dialog.comboBox_mqtt_gatewayId->setEditText(gatewayId);
        dialog.pushButton_mqtt_subscribe->click();
        // storeProfile() without gateway arguments leaves this key absent, so its presence shows
        // the id was stored by the click.
        QCOMPARE(openAppSettings()->contains("mqtt_gatewayIdList"), stored);
        QCOMPARE(topicsReachingDialog(dialog, gatewayId), reaching);
        if (gatewayId.isEmpty()) {
            // No entry holds the empty ID: the next press subscribes again.
            dialog.pushButton_mqtt_subscribe->click();
            QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("取消订阅"));
        }
    }

    void subscribeWhileDisconnectedFails()
    {
        storeProfile();
        broker->stop();
        // The broker is stopped before the dialog exists, so its start-up connect fails. The
        // subscribe click then records the gateway with subState false and keeps the unsubscribed
        // label.
        MyMqttConfig dialog;
        dialog.comboBox_mqtt_gatewayId->setEditText("77");
        dialog.pushButton_mqtt_subscribe->click();
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("订阅"));
        QCOMPARE(dialog.gatewaySubList.size(), 1);
        QVERIFY(!dialog.gatewaySubList.first().subState);
    }

    void brokerRestartThenConnectResubscribes()
    {
        storeProfile("123,456", "123");
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        // 456 is subscribed, then the combo goes back to 123. After the reconnect, both must be
        // subscribed again from gatewaySubList, not just the current one.
        dialog.comboBox_mqtt_gatewayId->setCurrentText("456");
        dialog.pushButton_mqtt_subscribe->click();
        dialog.comboBox_mqtt_gatewayId->setCurrentText("123");

        broker->stop();
        QVERIFY(waitConnected(dialog, false));
        QCOMPARE(dialog.pushButton_mqtt_connect->text(), QStringLiteral("Connect"));
        // Any topic does here, since publish returns -1 while disconnected.
        QCOMPARE(dialog.m_client->publish("thing/123/gw/config/get", "x", 0, false), -1);
        QVERIFY(broker->start(true));
        // No automatic reconnection.
        QTest::qWait(500);
        QVERIFY(!dialog.mqttConnected);
        dialog.pushButton_mqtt_connect->click();
        QVERIFY(waitConnected(dialog));
        QCOMPARE(topicsReachingDialog(dialog, "123"), sixTopics("123"));
        QCOMPARE(topicsReachingDialog(dialog, "456"), sixTopics("456"));
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("取消订阅"));
    }

    void replyBufferSkipsHeartbeatsAndIsCapped()
    {
        MyMqttConfig dialog;
        QSignalSpy collected(&dialog, &MyMqttConfig::replyCollected);
        // The emissions must be handled before invokeMethod returns, as the checks right after it
        // need. Login and ping messages are skipped, while config/push and ack are appended:
        // "{\"a\":" then "1}" give {"a":1}, and replyCollected fires once for each of the two.
        QMetaObject::invokeMethod(dialog.m_client, [&] {
            emit dialog.m_client->messageReceived("beat", "thing/9/sv/login");
            emit dialog.m_client->messageReceived("beat", "thing/9/sv/ping");
            emit dialog.m_client->messageReceived("{\"a\":", "thing/9/sv/config/push");
            emit dialog.m_client->messageReceived("1}", "thing/9/sv/ack");
        });
        QCOMPARE(dialog.mqttRecvArray, QByteArray("{\"a\":1}"));
        QCOMPARE(collected.count(), 2);
        dialog.mqttRecvArray.clear();
        QMetaObject::invokeMethod(dialog.m_client, [&] {
            // A full cap of 'a' followed by "tail" leaves exactly mqttReplyBufferCap bytes ending
            // in "tail". The four oldest bytes are dropped from the front.
            emit dialog.m_client->messageReceived(QByteArray(mqttReplyBufferCap, 'a'), "thing/9/sv/ack");
            emit dialog.m_client->messageReceived("tail", "thing/9/sv/ack");
        });
        QCOMPARE(dialog.mqttRecvArray.size(), mqttReplyBufferCap);
        QVERIFY(dialog.mqttRecvArray.endsWith("aaatail"));
    }

    void clearRemovesOnlyTheDialogsKeys()
    {
        storeProfile("123", "123");
        auto s = openAppSettings();
        s->setValue("serial_com", "/dev/ttyS0 x");
        s->setValue("account_name", "someone");
        s->setValue("lab_mqtt_userName", "u");
        s->sync();
        credentialStore::write("lab_mqtt_password", "pw");
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        // Clearing must remove only the dialog's mqtt keys and the profile's stored password.
        // serial_com and account_name stay, and the live connection survives.
        dialog.pushButton_mqtt_clearBuffer->click();
        s = openAppSettings();
        for (const char* key : {"mqtt_profileNameList", "mqtt_profileName", "mqtt_gatewayIdList", "mqtt_gatewayId",
                 "lab_mqtt_brokerAddress", "lab_mqtt_port", "lab_mqtt_userName"})
            QVERIFY2(!s->contains(key), key);
        QCOMPARE(s->value("serial_com").toString(), QStringLiteral("/dev/ttyS0 x"));
        QCOMPARE(s->value("account_name").toString(), QStringLiteral("someone"));
        QCOMPARE(credentialStore::read("lab_mqtt_password", nullptr), credentialStore::Result::NotFound);
        QCOMPARE(dialog.comboBox_mqtt_gatewayId->count(), 0);
        QVERIFY(dialog.gatewaySubList.isEmpty());
        QCOMPARE(dialog.pushButton_mqtt_subscribe->text(), QStringLiteral("订阅"));
        // One profile entry stays in the combo even though its settings keys are gone.
        QCOMPARE(dialog.comboBox_mqtt_profileName->count(), 1);
        QVERIFY(dialog.mqttConnected);
    }

    void tlsTickedConnectsWithTls()
    {
        linktest::TestCa ca;
        QVERIFY(ca.make());
        QVERIFY(ca.makeServer("broker", "IP:127.0.0.1"));
        broker->setExtraConfig(ca.brokerConfig("broker"));
        QVERIFY(broker->start());
        storeProfile();
        auto s = openAppSettings();
        s->setValue("lab_mqtt_enableSSLTLS", 2);
        s->sync();
        // The dialog's TLS client trusts the test CA through SSL_CERT_FILE, which is removed at
        // the end of the case.
        qputenv("SSL_CERT_FILE", ca.path("ca.crt").toLocal8Bit());
        MyMqttConfig dialog;
        QVERIFY(waitConnected(dialog));
        // Unticked, the same broker cannot be reached in plain TCP.
        dialog.checkBox_mqtt_enableSSLTLS->setChecked(false);
        // With 2 s as the deadline, the plain attempt on the TLS port fails quickly.
        MqttClient::setConnectDeadlineMs(2000);
        dialog.pushButton_mqtt_connect->click(); // disconnect
        QVERIFY(waitConnected(dialog, false));
        dialog.pushButton_mqtt_connect->click();
        // The short pause lets the new attempt begin, so the wait below sees it end in
        // Disconnected rather than the state the disconnect left behind.
        QTest::qWait(100);
        QVERIFY(testkit::waitUntil([&] { return dialog.m_client->state() == MqttClient::Disconnected; }, 5000));
        QVERIFY(!dialog.mqttConnected);
        MqttClient::setConnectDeadlineMs(10000);
        qunsetenv("SSL_CERT_FILE");
    }
};

// A full application object is needed here, because the dialog creates widgets.
QTEST_MAIN(tst_MqttDialog)
#include "tst_mqttdialog.moc"
