// A gateway form in remote mode: its presses travel through a real broker
// to the simulated gateway and its replies come back into the form.
#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/registry.h"
#include "link/commandtransport.h"
#include "link/mymqttconfig.h"
#include "platform/appsettings.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "mqttprofile.h"
#include "testkit.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/gatewaysimulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class TestGatewayRemote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readAndSettingThroughBroker();

private:
    itemUnit_ts* row(const QString& key);
    testkit::MosquittoBroker broker;
    MainWindow* window = nullptr;
};

void TestGatewayRemote::initTestCase()
{
    QVERIFY(broker.start());
    testkit::storeMqttProfile(broker.port(), "G");
    processExit::setExitFunction([](int) {});
    messageBoxes::setPresenter([](const messageBoxes::Request&) { return QMessageBox::No; });
    window = new MainWindow;
    QVERIFY(testkit::waitUntil([] { return mqttConfig_ui->mqttConnected; }, 10000));
}

void TestGatewayRemote::cleanupTestCase()
{
    delete window;
}

itemUnit_ts* TestGatewayRemote::row(const QString& key)
{
    for (itemUnit_ts& item : deviceModelList[21].paramsList) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

void TestGatewayRemote::readAndSettingThroughBroker()
{
    modsim::GatewaySimulator sim;
    sim.setGroup("uart485", QJsonObject{{"br", 9600}, {"fm", 3}});
    modsim::GatewayRelay relay(QStringLiteral("G"), sim.answerer());
    QVERIFY(relay.start(QStringLiteral("127.0.0.1"), broker.port()));
    QVERIFY(testkit::waitUntil([&] { return relay.isReady(); }, 5000));
    checkBox_remoteOperation->setChecked(true);
    QVERIFY(checkBox_remoteOperation->isChecked());
    // The tool's own reply subscription may still be on its way: ask until it answers.
    const QByteArray probe = R"({"method":"thing/gw/config/get","params":[{"nodeId":1}],"sys":{"ack":0,"src":"gw"}})";
    QVERIFY(testkit::waitUntil([&] {
        return !sendCmdAndWait(probe.constData(), quint16(probe.size()), 300).isEmpty();
    }, 5000, 10));
    sim.clearRequests();

    QVERIFY(row("get_params_uart") && row("get_params_uart")->pushButton);
    row("get_params_uart")->pushButton->click();
    QCOMPARE(label_status->text(), QStringLiteral("获取成功"));
    QCOMPARE(row("set_uartBaudrate")->comboBox->currentText(), QStringLiteral("9600"));
    QCOMPARE(row("uart_device_type")->comboBox->currentIndex(), 3);

    row("set_uartBaudrate")->comboBox->setCurrentText("57600");
    row("set_params_uart")->pushButton->click();
    QCOMPARE(label_status->text(), QStringLiteral("设置成功"));
    QCOMPARE(sim.group("uart485").value("br").toInt(), 57600);
    QCOMPARE(sim.requests().size(), 2);
    QVERIFY(logDisplay_ui->plainTextEdit->toPlainText().contains("   " + modsim::GatewaySimulator::settingReply()));

    // The gateway gone quiet: no reply within the wait.
    sim.setSilent(true);
    row("get_params_uart")->pushButton->click();
    QCOMPARE(label_status->text(), QStringLiteral("请先进入配置模式"));
    checkBox_remoteOperation->setChecked(false);
}

QTEST_MAIN(TestGatewayRemote)
#include "tst_gatewayremote.moc"
