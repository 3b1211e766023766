// Remote mode of the module forms: a press goes through the real broker to a
// simulated gateway relaying to a simulated module (a frame module, the
// advertising module's text commands, RM0302's attribute frames), and the
// reply comes back into the form and the status indicator.
#include "app/mainwindow.h"
#include "common/registry.h"
#include "link/commandtransport.h"
#include "protocols/configframe.h"
#include "remotewindow.h"
#include "formrows.h"
#include "testkit.h"
#include "tools/modsim/attributemodule.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/textmodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "tracecapture.h"

using formrows::readButtonOf;
using formrows::row;

namespace {
// Form positions handed to formrows::row as its first argument; each test wraps one of them in its
// local row lambda, so that test's keys resolve only among that form's rows.
constexpr int frameModulePosition = 4;
constexpr int attributePosition = 10;
constexpr int advertisingPosition = 27;
}

// All three tests share one remote window and the same gateway name "G"; each builds its own
// simulated module and GatewayRelay, so nothing but the window carries over between tests.
class TestModuleRemote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTripThroughGateway();
    void textCommandsThroughGateway();
    void attributeFramesThroughGateway();
    void cleanupTestCase();

private:
    // Opened once in initTestCase and closed in cleanupTestCase; every test ends by unchecking
    // checkBox_remoteOperation so the next one starts from local mode and enters remote mode
    // itself.
    testkit::RemoteWindow remote;
};

void TestModuleRemote::initTestCase()
{
    // The name must match the one every GatewayRelay is built with; a failure here stops the whole
    // run before any test uses the window.
    QVERIFY(remote.open(QStringLiteral("G")));
}

void TestModuleRemote::roundTripThroughGateway()
{
    MainWindow* window = remote.window();
    auto row = [](const QString& key) { return formrows::row(frameModulePosition, key); };
    modsim::ModuleSimulator module(*modsim::profileFor("RM1104"));
    // The soft version 0x21 is expected to come back as the label text "2.1" after the read.
    module.setSoftVersion(0x21);
    module.settings().channel = 42;
    module.settings().deviceId = 0xA1B2C3D4;
    modsim::GatewayRelay gateway(QStringLiteral("G"), module.answerer());
    QVERIFY(remote.startGateway(gateway));
    QVERIFY(remote.enterRemoteMode());
    // A carrier-test frame that must make the full trip proves the broker and relay are connected;
    // clearRequests then drops it so the comparison below sees only the two presses.
    QVERIFY(remote.awaitRoundTrip(buildCommandFrame(CMD_CARRIER_TEST, 1)));
    module.clearRequests();

    // Capture brackets only the clicks, and the checks follow with no wait, so both presses must
    // finish their round trips before click() returns.
    tracecapture::start();
    row("config_mode")->pushButton->click();
    row("get_params")->pushButton->click();
    tracecapture::stop();
    // Exactly one request per press, in press order; an extra retry or a reordered send fails this
    // comparison.
    QCOMPARE(module.requests(), (QList<QByteArray>{QByteArray::fromHex("0326018E"), QByteArray::fromHex("032401A4")}));
    // Compared as a whole list, so any added, missing or reordered status report fails.
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "5  设置成功", "5  进入成功", "2  ", "5  "}));
    QVERIFY(window->inConfigMode);
    QCOMPARE(row("set_channel")->spinBox->value(), 42);
    // The device id 0xA1B2C3D4 set in the simulator must reach the form as uppercase hex with no
    // prefix.
    QCOMPARE(row("set_deviceId")->lineEdit->text(), QStringLiteral("A1B2C3D4"));
    QCOMPARE(label_softVersion->text(), QStringLiteral("2.1"));
    checkBox_remoteOperation->setChecked(false);
}

void TestModuleRemote::textCommandsThroughGateway()
{
    MainWindow* window = remote.window();
    auto row = [](const QString& key) { return formrows::row(advertisingPosition, key); };
    modsim::TextModule module;
    modsim::GatewayRelay gateway(QStringLiteral("G"), module.answerer());
    QVERIFY(remote.startGateway(gateway));
    QVERIFY(remote.enterRemoteMode());
    // The warm-up is the baud-rate query line, confirming text commands reach the module before
    // the counted presses.
    QVERIFY(remote.awaitRoundTrip("TTM:BPS-?\r\n"));
    module.clearRequests();
    // Rows are checked before they are dereferenced; a failing QVERIFY returns from the test, so
    // the arrows below never run on a null row.
    QVERIFY(row("uartBaudrate") && row("uartBaudrate")->pushButton);
    QVERIFY(row("CIT") && readButtonOf(*row("CIT")));

    // A setting: the module takes the rate and acknowledges.
    row("uartBaudrate")->comboBox->setCurrentText("9600");
    // Set directly so the check at the end of this section shows that a successful setting clears
    // the flag.
    window->inConfigMode = true;
    tracecapture::start();
    row("uartBaudrate")->pushButton->click();
    tracecapture::stop();
    QCOMPARE(module.requests(), QList<QByteArray>{"TTM:BPS-9600\r\n"});
    // The simulator's own state proves it parsed the rate, not just that the form reported
    // success.
    QCOMPARE(module.settings().uartBaud, 9600);
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "5  设置成功"}));
    QCOMPARE(label_status->text(), QStringLiteral("设置成功"));
    QVERIFY(!window->inConfigMode);

    // A query: the module's interval comes back into the form.
    module.settings().connectionIntervalMs = 300;
    tracecapture::start();
    readButtonOf(*row("CIT"))->click();
    tracecapture::stop();
    QCOMPARE(module.requests().last(), QByteArray("TTM:CIT-?\r\n"));
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "5  读取成功"}));
    QCOMPARE(label_status->text(), QStringLiteral("读取成功"));
    // The interval 300 placed in the simulator must land in the row's drop-down text.
    QCOMPARE(row("CIT")->comboBox->currentText(), QStringLiteral("300"));

    // The module gone quiet: the query fails and the row keeps its value.
    module.setScriptedReply(QByteArray());
    readButtonOf(*row("CIT"))->click();
    // A third request proves the query was still sent, so the failure comes from the reply, and
    // the row keeps the earlier 300.
    QCOMPARE(module.requests().size(), 3);
    QCOMPARE(label_status->text(), QStringLiteral("读取失败"));
    QCOMPARE(row("CIT")->comboBox->currentText(), QStringLiteral("300"));
    checkBox_remoteOperation->setChecked(false);
}

void TestModuleRemote::attributeFramesThroughGateway()
{
    MainWindow* window = remote.window();
    auto row = [](const QString& key) { return formrows::row(attributePosition, key); };
    modsim::AttributeModule module;
    modsim::GatewayRelay gateway(QStringLiteral("G"), module.answerer());
    QVERIFY(remote.startGateway(gateway));
    QVERIFY(remote.enterRemoteMode());
    // The same frame is later expected as the read request, so the warm-up doubles as a first
    // read.
    QVERIFY(remote.awaitRoundTrip(QByteArray::fromHex("5AA500000000FF")));
    module.clearRequests();
    QVERIFY(row("set_params") && row("set_params")->pushButton);
    QVERIFY(row("get_params") && row("get_params")->pushButton);

    // A setting: one frame carries the four parameters.
    row("set_rfBaudrate")->comboBox->setCurrentIndex(1);
    row("set_channel")->spinBox->setValue(42);
    row("set_uartBaudrate")->comboBox->setCurrentIndex(7);
    row("set_uartCheck")->comboBox->setCurrentIndex(0);
    row("set_rfPower")->comboBox->setCurrentIndex(10);
    // Cleared here so the check below shows that a successful parameter frame enters configuration
    // mode.
    window->inConfigMode = false;
    tracecapture::start();
    row("set_params")->pushButton->click();
    tracecapture::stop();
    // The five row values travel in one frame; the module's settings are then checked field by
    // field.
    QCOMPARE(module.requests(), QList<QByteArray>{QByteArray::fromHex("5AA581AA8F8A43")});
    QCOMPARE(int(module.settings().rfBaudIndex), 1);
    QCOMPARE(int(module.settings().channel), 42);
    QCOMPARE(int(module.settings().uartBaudIndex), 7);
    QCOMPARE(int(module.settings().rfPowerIndex), 10);
    QCOMPARE(tracecapture::statuses(), (QStringList{"5  设置成功", "5  进入成功"}));
    QVERIFY(window->inConfigMode);

    // A read: the module's parameters come back into the five rows.
    module.settings() = {4, 200, 5, 2, 3};
    tracecapture::start();
    row("get_params")->pushButton->click();
    tracecapture::stop();
    QCOMPARE(module.requests().last(), QByteArray::fromHex("5AA500000000FF"));
    // The label shows 操作成功 even though the last captured status carries no text.
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "5  "}));
    QCOMPARE(label_status->text(), QStringLiteral("操作成功"));
    QCOMPARE(row("set_rfBaudrate")->comboBox->currentIndex(), 4);
    QCOMPARE(row("set_channel")->spinBox->value(), 200);
    QCOMPARE(row("set_uartBaudrate")->comboBox->currentIndex(), 5);
    QCOMPARE(row("set_uartCheck")->comboBox->currentIndex(), 2);
    QCOMPARE(row("set_rfPower")->comboBox->currentIndex(), 3);

    // A reply spoilt on its way fails and leaves the rows as they were.
    module.setFault(modsim::Fault::WrongCrc);
    module.settings().channel = 9;
    row("get_params")->pushButton->click();
    QCOMPARE(module.requests().size(), 3);
    QCOMPARE(label_status->text(), QStringLiteral("设置失败"));
    QCOMPARE(row("set_channel")->spinBox->value(), 200);
    checkBox_remoteOperation->setChecked(false);
}

void TestModuleRemote::cleanupTestCase()
{
    remote.close();
}

QTEST_MAIN(TestModuleRemote)
#include "tst_moduleremote.moc"
