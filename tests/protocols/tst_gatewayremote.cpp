// A gateway form in remote mode: its presses travel through a real broker
// to the simulated gateway and its replies come back into the form.
#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/registry.h"
#include "remotewindow.h"
#include "testkit.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/gatewaysimulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Runs the gateway form in remote mode. One testkit RemoteWindow is opened once for the whole test
// case and shared by every slot.
class TestGatewayRemote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readAndSettingThroughBroker();

private:
    itemUnit_ts* row(const QString& key);
    testkit::RemoteWindow remote;
};

void TestGatewayRemote::initTestCase()
{
    QVERIFY(remote.open(QStringLiteral("G")));
}

void TestGatewayRemote::cleanupTestCase()
{
    remote.close();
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
    modsim::GatewaySimulator sim(GatewayModel::GW_D48B);
    sim.setGroup("uart485", QJsonObject{{"br", 9600}, {"fm", 3}});
    modsim::GatewayRelay relay(QStringLiteral("G"), sim.answerer());
    QVERIFY(remote.startGateway(relay));
    QVERIFY(remote.enterRemoteMode());
    const QByteArray probe = R"({"method":"thing/gw/config/get","params":[{"nodeId":1}],"sys":{"ack":0,"src":"gw"}})";
    QVERIFY(remote.awaitRoundTrip(probe));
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
    // The log tab shows the setting reply indented by three spaces.
    QVERIFY(logDisplay_ui->plainTextEdit->toPlainText().contains("   " + modsim::GatewaySimulator::settingReply()));

    // The gateway gone quiet: no reply within the wait.
    sim.setSilent(true);
    row("get_params_uart")->pushButton->click();
    // A silent gateway leaves the form with the same status that a missing reply gives.
    QCOMPARE(label_status->text(), QStringLiteral("请先进入配置模式"));
    checkBox_remoteOperation->setChecked(false);
}

QTEST_MAIN(TestGatewayRemote)
#include "tst_gatewayremote.moc"
