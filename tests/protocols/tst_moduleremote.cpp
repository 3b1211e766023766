// Remote mode of the module forms: a press goes through the real broker to a
// simulated gateway relaying to a simulated module, and the reply comes back.
#include "app/mainwindow.h"
#include "common/registry.h"
#include "link/commandtransport.h"
#include "link/mymqttconfig.h"
#include "platform/appsettings.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "protocols/configframe.h"
#include "mqttprofile.h"
#include "testkit.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/modulesimulator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "tracecapture.h"

class TestModuleRemote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTripThroughGateway();
    void cleanupTestCase();

private:
    itemUnit_ts* row(const QString& key);

    testkit::MosquittoBroker broker;
    MainWindow* window = nullptr;
};

itemUnit_ts* TestModuleRemote::row(const QString& key)
{
    for (itemUnit_ts& item : deviceModelList[4].paramsList) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

void TestModuleRemote::initTestCase()
{
    QVERIFY(broker.start());
    testkit::storeMqttProfile(broker.port(), "G");
    processExit::setExitFunction([](int) {});
    messageBoxes::setPresenter([](const messageBoxes::Request&) { return QMessageBox::No; });
    window = new MainWindow;
    QVERIFY(testkit::waitUntil([] { return mqttConfig_ui->mqttConnected; }, 10000));
}

void TestModuleRemote::roundTripThroughGateway()
{
    modsim::ModuleSimulator module(*modsim::profileFor("RM1104"));
    module.setSoftVersion(0x21);
    module.settings().channel = 42;
    module.settings().deviceId = 0xA1B2C3D4;
    modsim::GatewayRelay gateway(QStringLiteral("G"), module.answerer());
    QVERIFY(gateway.start(QStringLiteral("127.0.0.1"), broker.port()));
    QVERIFY(testkit::waitUntil([&] { return gateway.isReady(); }, 5000));
    checkBox_remoteOperation->setChecked(true);
    QVERIFY(checkBox_remoteOperation->isChecked());

    // The tool's own subscription may still be on its way: ask until the
    // gateway's reply comes back.
    const QByteArray probe = buildCommandFrame(CMD_CARRIER_TEST, 1);
    QVERIFY(testkit::waitUntil([&] {
        return !sendCmdAndWait(probe.constData(), quint16(probe.size()), 300).isEmpty();
    }, 5000, 10));
    module.clearRequests();

    tracecapture::start();
    row("config_mode")->pushButton->click();
    row("get_params")->pushButton->click();
    tracecapture::stop();
    QCOMPARE(module.requests(), (QList<QByteArray>{QByteArray::fromHex("0326018E"), QByteArray::fromHex("032401A4")}));
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "5  设置成功", "5  进入成功", "2  ", "5  "}));
    QVERIFY(window->inConfigMode);
    QCOMPARE(row("set_channel")->spinBox->value(), 42);
    QCOMPARE(row("set_deviceId")->lineEdit->text(), QStringLiteral("A1B2C3D4"));
    QCOMPARE(label_softVersion->text(), QStringLiteral("2.1"));
    checkBox_remoteOperation->setChecked(false);
}

void TestModuleRemote::cleanupTestCase()
{
    delete window;
    messageBoxes::setPresenter({});
}

QTEST_MAIN(TestModuleRemote)
#include "tst_moduleremote.moc"
