// Remote mode through the window: the check box's guard and a command's round
// trip through a real broker to a simulated gateway.
#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/registry.h"
#include "link/commandtransport.h"
#include "link/mqttclient.h"
#include "link/mymqttconfig.h"
#include "linkfixture.h"
#include "platform/messageboxes.h"
#include "remotewindow.h"
#include "testkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <ctime>

namespace {
// Answers every command on its topic with a heartbeat first, then the reply.
class SimulatedGateway : public QObject {
public:
    // Subscribes only from the connected handler, so the subscription is sent on a live session;
    // the client id "gateway-" plus the id keeps it apart from the window's own client on the same
    // broker.
    SimulatedGateway(quint16 port, const QString& id)
    {
        MqttClient::Options o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = port;
        o.clientId = QStringLiteral("gateway-") + id;
        connect(&client, &MqttClient::connected, this, [this, id] {
            client.subscribe(QStringLiteral("thing/%1/gw/config/get").arg(id), 0);
        });
        // Every payload is recorded before the answering check, so a test still sees what arrived
        // while replies are off. The heartbeat goes out first on another topic, so the window's
        // wait has to pass over it and return the config push; commandRoundTripThroughTheBroker
        // compares the result with reply.
        connect(&client, &MqttClient::messageReceived, this, [this, id](const QByteArray& payload, const QString&) {
            commands.append(payload);
            if (!answering)
                return;
            client.publish(QStringLiteral("thing/%1/sv/ping").arg(id), "heartbeat", 0, false);
            client.publish(QStringLiteral("thing/%1/sv/config/push").arg(id), reply, 0, false);
        });
        client.connectToHost(o);
    }
    MqttClient client;
    QList<QByteArray> commands;
    QByteArray reply = "{\"method\":\"thing/sv/config/push\",\"params\":[{\"mlp\":\"pw\"}]}";
    // Cleared by a test to stand for a gateway that receives but never answers.
    bool answering = true;
};
}

// Slots run in declaration order against one window, one broker and one boxes list, and several
// lean on what the previous one left. remoteModeRefusedWhileDisconnected stops the broker and
// reconnect starts it again. brokerKilledDuringGatewayRead leaves remote mode on for
// moduleSetWithoutBroker.
class tst_Remote : public QObject {
    Q_OBJECT

    testkit::RemoteWindow remote;
    // Bound to remote's broker, so it must stay declared after remote, which is initialized first.
    testkit::MosquittoBroker& broker = remote.broker();
    MainWindow* window = nullptr;
    // Every message box the window asks for while the tests run, filled by the handler given in
    // initTestCase.
    QList<messageBoxes::Request> boxes;

    // Scans the item list of deviceModelList[model] for key and returns that item's button, or
    // nullptr when no item matches; callers QVERIFY the result before clicking it.
    static QPushButton* button(int model, const QString& key)
    {
        for (const itemUnit_ts& item : deviceModelList[model].paramsList) {
            if (item.key == key)
                return item.pushButton;
        }
        return nullptr;
    }
    static QPushButton* gatewayRead() { return button(21, QStringLiteral("get_params_uart")); }
    // The host:port text that the connection log lines carry, used to count exactly those lines.
    QString brokerAddress() const { return QStringLiteral("127.0.0.1:%1").arg(broker.port()); }
    // The broker back at its port, and the dialog connected again by hand.
    bool reconnect()
    {
        // Fails at once if the broker cannot start. Otherwise it clicks the dialog's connect
        // button and polls mqttConnected for up to 10 s.
        if (!broker.start(true))
            return false;
        mqttConfig_ui->pushButton_mqtt_connect->click();
        return testkit::waitUntil([] { return mqttConfig_ui->mqttConnected; }, 10000);
    }

private slots:
    void initTestCase()
    {
        // Each box is recorded and answered No, so a question the window asks is always declined.
        const bool opened = remote.open(QStringLiteral("gw1"), [this](const messageBoxes::Request& r) {
            boxes.append(r);
            return QMessageBox::No;
        });
        window = remote.window();
        QVERIFY(opened);
    }
    void cleanupTestCase()
    {
        remote.close();
    }

    void menuShowsTheDialog()
    {
        window->action_mqttParams_triggered();
        QVERIFY(mqttConfig_ui->mqttDialog->isVisible());
        mqttConfig_ui->mqttDialog->hide();
    }

    void commandRoundTripThroughTheBroker()
    {
        // Lives only for this slot and subscribes to the get topic for gw1, the id the window was
        // opened with.
        SimulatedGateway gateway(broker.port(), "gw1");
        QVERIFY(testkit::waitUntil([&] { return gateway.client.state() == MqttClient::Connected; }, 5000));
        // With the broker connected, entering remote mode must raise no box.
        QVERIFY(remote.enterRemoteMode());
        QVERIFY(boxes.isEmpty());

        logDisplay_ui->clearDisplay();
        // The explicit length keeps the embedded zero; without it the array would stop after two
        // bytes.
        const QByteArray command("\x05\x1e\x00\x01\x02", 5);
        // The gateway's subscription may still be on its way.
        QByteArray reply;
        QVERIFY(remote.awaitRoundTrip(command, 500, &reply));
        QCOMPARE(reply, gateway.reply);
        // Only the last command is checked, because the round trip may have been sent more than
        // once before the subscription was in place.
        QCOMPARE(gateway.commands.last(), command);
        const QStringList log = linktest::logMessages();
        // The last two lines are the hex form and then the text form. The text form stops at the
        // command's zero byte, so it shows only 0x05 0x1e. No receive line is written in remote
        // mode.
        QCOMPARE(log.mid(log.size() - 2), (QStringList{"T>>> 5>>051e000102", "T>>> 5>>\x05\x1e"}));
        QVERIFY(!logDisplay_ui->plainTextEdit->toPlainText().contains("R<<< "));

        // A reply that never comes costs the full wait; a wait of 0 returns at once.
        gateway.answering = false;
        QElapsedTimer t;
        t.start();
        // With answering off the string command gets no reply and must use up the whole 300 ms.
        // The zero wait in the next step must come back in under 100 ms.
        QVERIFY(sendCmdStringAndWait("{\"a\":1}", 300).isEmpty());
        QVERIFY(t.elapsed() >= 300);
        t.restart();
        QVERIFY(sendCmdAndWait("\x01", 1, 0).isEmpty());
        QVERIFY(t.elapsed() < 100);
        // Leaves remote mode, so the next slot enters it afresh.
        checkBox_remoteOperation->setChecked(false);
    }

    void wildcardGatewayIdIsRefusedForCommands()
    {
        QVERIFY(remote.enterRemoteMode());
        const QString previous = mqttConfig_ui->comboBox_mqtt_gatewayId->currentText();
        // "+" is MQTT's single-level wildcard. A command must return empty in under 1 s although
        // it asks for 2 s, so it is refused before any wait.
        mqttConfig_ui->comboBox_mqtt_gatewayId->setEditText("+");
        QElapsedTimer t;
        t.start();
        QVERIFY(sendCmdAndWait("\x01", 1, 2000).isEmpty());
        QVERIFY(t.elapsed() < 1000);
        // Restores gw1 so that later slots publish to the topics the window was set up with.
        mqttConfig_ui->comboBox_mqtt_gatewayId->setEditText(previous);
        checkBox_remoteOperation->setChecked(false);
    }

    void remoteModeRefusedWhileDisconnected()
    {
        // With the broker gone, checking the box is undone at once and raises exactly one
        // parentless Yes/No question. The handler answers No.
        broker.stop();
        QVERIFY(testkit::waitUntil([] { return !mqttConfig_ui->mqttConnected; }, 5000));
        boxes.clear();
        checkBox_remoteOperation->setChecked(true);
        QVERIFY(!checkBox_remoteOperation->isChecked());
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().kind, messageBoxes::Kind::Question);
        QCOMPARE(boxes.first().parent, nullptr);
        QCOMPARE(boxes.first().title, QStringLiteral("提示"));
        QCOMPARE(boxes.first().text,
            QStringLiteral("请先在工具栏《参数设置->mqtt参数》中连接mqtt以及打开订阅主题(输入对应的设备ID即可)"));
        QCOMPARE(boxes.first().buttons, QMessageBox::Yes | QMessageBox::No);
    }

    void brokerKilledDuringGatewayRead()
    {
        QVERIFY(reconnect());
        QVERIFY(remote.enterRemoteMode());
        // The slot tests the pointer before clicking it, since button returns nullptr for a
        // missing key.
        QVERIFY(gatewayRead());
        logDisplay_ui->clearDisplay();
        const qint64 pid = broker.pid();
        QVERIFY(pid > 0);
        // SIGKILL gives the broker no chance to end the session, so the client sees its socket
        // drop during the read's wait. The press must still return within 2500 ms and log the loss
        // once.
        QTimer::singleShot(200, [pid] { ::kill(pid_t(pid), SIGKILL); });
        QElapsedTimer t;
        t.start();
        gatewayRead()->click();
        QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!mqttConfig_ui->mqttConnected);
        QCOMPARE(linktest::logMessages().count(QStringLiteral("MQTT连接已断开：") + brokerAddress()), 1);
    }

    // Remote mode stays on after the loss; a press finds no session.
    void moduleSetWithoutBroker()
    {
        // Relies on brokerKilledDuringGatewayRead having left remote mode on, as the comment above
        // says.
        QVERIFY(checkBox_remoteOperation->isChecked());
        QVERIFY(button(4, QStringLiteral("set_channel")));
        logDisplay_ui->clearDisplay();
        QElapsedTimer t;
        t.start();
        button(4, QStringLiteral("set_channel"))->click();
        QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
        const QStringList log = linktest::logMessages();
        QCOMPARE(log.count(QStringLiteral("MQTT未连接：") + brokerAddress()), 1);
        // The display was cleared at the start of this slot, so this checks that the press itself
        // logs no second loss line, only the single not-connected line.
        QVERIFY(log.filter(QStringLiteral("MQTT连接已断开")).isEmpty());
        checkBox_remoteOperation->setChecked(false);
    }

    // Last: closing the window ends the application.
    void windowClosedDuringRemoteWait()
    {
        QVERIFY(reconnect());
        QVERIFY(remote.enterRemoteMode());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        bool pressReturned = false;
        // Deferred with a zero timer, so the press and its blocking wait run inside qApp->exec
        // below. pressReturned shows whether the click came back at all.
        QTimer::singleShot(0, this, [&pressReturned] {
            gatewayRead()->click();
            pressReturned = true;
        });
        // Fires inside the press's 5000 ms reply wait: nobody answers.
        QTimer::singleShot(300, window, [this] { window->close(); });
        QElapsedTimer elapsed;
        elapsed.start();
        const std::clock_t cpuBefore = std::clock();
        // Runs until the window's close ends the application.
        qApp->exec();
        // std::clock measures the process's CPU time. Keeping it under 1500 ms while the wall
        // clock runs toward 2500 ms shows the wait did not spin.
        const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;
        QVERIFY(pressReturned);
        QVERIFY2(elapsed.elapsed() < 2500, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY2(cpuMs < 1500, qPrintable(QString::number(cpuMs)));
    }
};

QTEST_MAIN(tst_Remote)
#include "tst_remote.moc"
