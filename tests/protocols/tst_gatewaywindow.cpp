// The two gateway forms through the real window, its serial port and a
// simulated gateway on a pseudo-terminal: every group's read and setting,
// the whitelist, the Read-button routing, the refused replies, the masked
// password and the ping console.
#include "app/mainwindow.h"
#include "catalogue/devicemodelbuilders.h"
#include "common/logdisplay.h"
#include "forms/ui_createconfig.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "ptywindow.h"
#include "testkit.h"
#include "tools/modsim/gatewaysimulator.h"
#include "tools/modsim/ptymodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using modsim::GatewaySimulator;

namespace {
// This parses the text as a JSON object. Text that does not parse yields an empty object.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

QJsonValue jsonValue(const QString& text)
{
    // Wrapping the text in brackets lets a bare scalar, such as 9600 or "9600" with its quotes, be
    // parsed as the array's one element.
    return QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().at(0);
}

// The text a row's editor shows.
QString shown(const itemUnit_ts& row)
{
    // The editors are checked in the order combo, spin, line edit, and the first one present wins.
    // A row with none shows an empty string.
    if (row.comboBox)
        return row.comboBox->currentText();
    if (row.spinBox)
        return QString::number(row.spinBox->value());
    if (row.lineEdit)
        return row.lineEdit->text();
    return QString();
}

void enter(const itemUnit_ts& row, const QString& text)
{
    if (row.comboBox) {
        // A combo takes only an exact option text. A missing option fails the test; as with any Qt
        // verify macro in a helper, only the helper returns and the caller keeps running.
        const int found = row.comboBox->findText(text);
        QVERIFY2(found >= 0, qPrintable(row.key + " has no option " + text));
        row.comboBox->setCurrentIndex(found);
    } else if (row.spinBox) {
        // Spin boxes get text.toInt(), so non-numeric text enters 0.
        row.spinBox->setValue(text.toInt());
    } else if (row.lineEdit) {
        row.lineEdit->setText(text);
    }
}
}

// Drives both gateway forms against one MainWindow and one pseudo-terminal, which last for the
// whole test case. The simulator and the trace recorder are replaced before each case.
class TestGatewayWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void groupReadFillsRow_data();
    void groupReadFillsRow();
    void groupSettingSendsRows_data();
    void groupSettingSendsRows();
    void plainSettings_data();
    void plainSettings();
    void netDeviceBoxSwitchesLink_data();
    void netDeviceBoxSwitchesLink();
    void refusedReadReplies_data();
    void refusedReadReplies();
    void radioChannelNamesGroup();
    void bandwidthCodeOffset_data();
    void bandwidthCodeOffset();
    void clientCode_data();
    void clientCode();
    void whitelistRead_data();
    void whitelistRead();
    void whitelistSettings();
    void readButtonRouting_data();
    void readButtonRouting();
    void passwordMaskedInLog();
    void escapedPasswordNameMaskedInLog_data();
    void escapedPasswordNameMaskedInLog();
    void oversizeRequestRefused();
    void secondPressDuringWaitIgnored();
    void pingButtonOpensConsole_data();
    void pingButtonOpensConsole();

private:
    // Any name other than "GW_D48B" selects the GW_D48 rows.
    QList<itemUnit_ts>* rows(const QString& model) { return model == "GW_D48B" ? &rowsB : &rowsD48; }
    itemUnit_ts* row(const QString& model, const QString& key);
    void pressSet(const QString& model, const QString& key);
    void pressRead(const QString& model, const QString& key);
    QJsonObject lastRequest() const;
    // The one element of the last request's "params".
    QJsonObject lastPayload() const { return lastRequest().value("params").toArray().at(0).toObject(); }
    QString status() const { return label_status->text(); }
    QString log() const { return logDisplay_ui->plainTextEdit->toPlainText(); }
    // Nothing was sent only if the simulator saw no request and no trace holds the
    // "proccessStatus=2  " marker. Refused presses are checked both ways.
    bool sentNothing() const { return sim->requests().isEmpty() && !traces->messages().contains("proccessStatus=2  "); }

    MainWindow* window = nullptr;
    std::unique_ptr<GatewaySimulator> sim;
    std::unique_ptr<modsim::PtyModule> pty;
    std::unique_ptr<testkit::TraceRecorder> traces;
    // Holds the fake ping that ptywindow::installFakeProgram writes.
    QTemporaryDir fakeBin;
    // Forms at the highest rights level, so every group has its rows.
    QList<itemUnit_ts> rowsD48;
    QList<itemUnit_ts> rowsB;
};

void TestGatewayWindow::initTestCase()
{
    // A ping that prints the arguments it got, one per line, and a line on standard error.
    QVERIFY(ptywindow::installFakeProgram(fakeBin, "ping",
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\necho 'fake ping done' >&2\n"));

    // The seams and the chosen port must be in place before the window is constructed, and the
    // port is opened only once the window exists.
    ptywindow::installSeams();
    sim = std::make_unique<GatewaySimulator>(GatewayModel::GW_D48);
    // The pty hands each complete JSON object it reads to the simulator's answerer, using the same
    // framer that tst_gatewaysim checks.
    pty = std::make_unique<modsim::PtyModule>(sim->answerer(), modsim::jsonObjectFrames());
    QVERIFY(pty->isOpen());
    ptywindow::chooseSerialPort(pty->slavePath());
    window = new MainWindow;
    QVERIFY(ptywindow::openSerialPort());

    // Built at level 255, the forms carry every group's rows, including the whitelist rows that
    // GW_D48B has.
    rowsD48 = createDeviceModel_GW_D48(255).paramsList;
    rowsB = createDeviceModel_GW_D48B(255).paramsList;
    for (QList<itemUnit_ts>* list : {&rowsD48, &rowsB}) {
        auto* form = new ui_createConfig(list);
        const bool variantB = list == &rowsB;
        // Each form's click signal is routed to the window's handler for that form's model.
        // variantB is captured by value, because the loop variable does not outlive the loop.
        connect(form, &ui_createConfig::click, window,
            [this, variantB](int index, QList<itemUnit_ts>* paramsList, QString objectname, void*) {
                if (variantB)
                    window->configClick_GW_D48B(index, paramsList, objectname);
                else
                    window->configClick_GW_D48(index, paramsList, objectname);
            });
    }
    // These two keys prove that both lists were built before any case relies on row() returning
    // non-null.
    QVERIFY(row("GW_D48", "set_params_netMainConfig") && row("GW_D48B", "set_rollId"));
}

void TestGatewayWindow::init()
{
    // The recorder is dropped first and recreated last, so actions taken during this setup never
    // count as traces of the case.
    traces.reset();
    // The cases of both forms share GW_D48's defaults; each scripts the values it checks.
    sim = std::make_unique<GatewaySimulator>(GatewayModel::GW_D48);
    // The pty is pointed at the new simulator's answerer so that requests reach it and not the one
    // just replaced.
    pty->setAnswer(sim->answerer());
    // With the box unchecked, requests use the "gw" link. netDeviceBoxSwitchesLink shows that
    // checking it moves them to "net".
    checkBox_netDevice->setChecked(false);
    // Rows a case may have left without an item, or on another channel or rate.
    for (const QString model : {"GW_D48", "GW_D48B"}) {
        for (itemUnit_ts& item : *rows(model)) {
            // A combo left at index -1 by a case, such as an out-of-range bandwidth read, is put
            // back on its first item. An emptied combo stays at -1.
            if (item.comboBox && item.comboBox->currentIndex() < 0)
                item.comboBox->setCurrentIndex(0);
        }
        // Index 0 selects radio group 0, the group that the rf cases name.
        row(model, "module_channel")->comboBox->setCurrentIndex(0);
        // GW_D48's serial-rate row is set_rfBaudrate, while GW_D48B's is set_uartBaudrate. Both go
        // back to 115200, the value that the "not an option" and "as text" read cases expect to
        // stay.
        row(model, model == "GW_D48B" ? "set_uartBaudrate" : "set_rfBaudrate")->comboBox->setCurrentText("115200");
    }
    ptywindow::resetConfigRequest(window);
    logDisplay_ui->clearDisplay();
    traces = std::make_unique<testkit::TraceRecorder>();
}

void TestGatewayWindow::cleanupTestCase()
{
    traces.reset();
    delete window;
    pty.reset();
}

itemUnit_ts* TestGatewayWindow::row(const QString& model, const QString& key)
{
    for (itemUnit_ts& item : *rows(model)) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

// The click returns only after the form has handled the reply or given up waiting for it, so each
// case can check the status and the simulator right after this call.
void TestGatewayWindow::pressSet(const QString& model, const QString& key)
{
    itemUnit_ts* item = row(model, key);
    QVERIFY2(item && item->pushButton, qPrintable(model + " " + key));
    item->pushButton->click();
}

void TestGatewayWindow::pressRead(const QString& model, const QString& key)
{
    itemUnit_ts* item = row(model, key);
    QVERIFY2(item, qPrintable(model + " " + key));
    // The editor is found in the order combo, line edit, spin box. The Read button is then
    // searched among all descendants of the editor's parent, and the first one whose text matches
    // is clicked.
    QWidget* editor = item->comboBox ? static_cast<QWidget*>(item->comboBox)
                                     : item->lineEdit ? static_cast<QWidget*>(item->lineEdit) : item->spinBox;
    QVERIFY(editor && editor->parentWidget());
    for (QPushButton* button : editor->parentWidget()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("读取")) {
            button->click();
            return;
        }
    }
    // Reached only when no button with the Read text exists; the failure names the model and key.
    QFAIL(qPrintable(model + " " + key + " has no Read button"));
}

QJsonObject TestGatewayWindow::lastRequest() const
{
    // Before any request this returns an empty object, so lastPayload() is also empty and never
    // dereferences a missing request.
    return sim->requests().isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sim->requests().last()).object();
}

void TestGatewayWindow::groupReadFillsRow_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("readKey");
    QTest::addColumn<QString>("group");  // as the request names it
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");  // JSON
    QTest::addColumn<QString>("rowKey"); // empty: the software-version label
    QTest::addColumn<QString>("shown");
    for (const QString model : {"GW_D48", "GW_D48B"}) {
        const QByteArray m = model.toLatin1() + ' ';
        const bool b = model == "GW_D48B";
        // Each row scripts one field in the simulator, presses the group's read, and checks what
        // one row shows. For example, netCh 2 shows as "4G", and lr_cr 3 shows as "4/7".
        QTest::newRow(m + "base netCh") << model << "get_params_base" << "deviceInfor" << "netCh" << "2" << "net_mode_channel" << "4G";
        QTest::newRow(m + "base dbe") << model << "get_params_base" << "deviceInfor" << "dbe" << "1" << "enable_console" << "使能";
        QTest::newRow(m + "base dvId") << model << "get_params_base" << "deviceInfor" << "dvId" << "\"0000ABCD\"" << "device_id" << "0000ABCD";
        QTest::newRow(m + "base cltNumb") << model << "get_params_base" << "deviceInfor" << "cltNumb" << "7" << "clientNumb" << "7";
        QTest::newRow(m + "base ver") << model << "get_params_base" << "deviceInfor" << "ver" << "\"1.0.3\"" << "" << "1.0.3";
        QTest::newRow(m + "uart br") << model << "get_params_uart" << "uart485" << "br" << "9600"
                                     << (b ? "set_uartBaudrate" : "set_rfBaudrate") << "9600";
        // 300 is not in the rate combo, so the row keeps the 115200 that init set.
        QTest::newRow(m + "uart br not an option") << model << "get_params_uart" << "uart485" << "br" << "300"
                                                   << (b ? "set_uartBaudrate" : "set_rfBaudrate") << "115200";
        // A rate sent as a JSON string is skipped, so the row stays at 115200.
        QTest::newRow(m + "uart br as text") << model << "get_params_uart" << "uart485" << "br" << "\"9600\""
                                             << (b ? "set_uartBaudrate" : "set_rfBaudrate") << "115200";
        QTest::newRow(m + "rf ch") << model << "get_params_rf" << "lwpnRf0" << "ch" << "16" << "set_channel" << "16";
        QTest::newRow(m + "rf lr_cr") << model << "get_params_rf" << "lwpnRf0" << "lr_cr" << "3" << "set_rf_coderate" << "4/7";
        QTest::newRow(m + "rf lr_sf") << model << "get_params_rf" << "lwpnRf0" << "lr_sf" << "9" << "set_rf_sf" << "9";
        QTest::newRow(m + "rf br") << model << "get_params_rf" << "lwpnRf0" << "br" << "4" << "set_rfbaudrate" << "5000";
        QTest::newRow(m + "intNet dsm") << model << "get_params_intNetData" << "intNet" << "dsm" << "\"255.255.0.0\"" << "intNet_dsm" << "255.255.0.0";
        QTest::newRow(m + "intNet lp") << model << "get_params_intNetData" << "intNet" << "lp" << "8080" << "intNet_lp" << "8080";
        QTest::newRow(m + "server url") << model << "get_params_netData" << "server" << "url" << "\"a.test\"" << "server_url_netData" << "a.test";
        QTest::newRow(m + "server np") << model << "get_params_netData" << "server" << "np" << "4" << "net_protocol_mode_netData" << "MQTT";
        QTest::newRow(m + "clientServer port") << model << "get_params_netClientConfig" << "clientServer" << "port" << "8883"
                                               << "server_port_netClientConfig" << "8883";
        QTest::newRow(m + "mainServer mla") << model << "get_params_netMainConfig" << "mainServer" << "mla" << "\"admin\""
                                            << "mqtt_user_name_netMainConfig" << "admin";
    }
    // The power code mapping is checked only on GW_D48B, and the bandwidth code 2 only on GW_D48,
    // because the bandwidth codes differ by model (see bandwidthCodeOffset).
    QTest::newRow("GW_D48B rf pwr 7 is 0 dBm") << "GW_D48B" << "get_params_rf" << "lwpnRf0" << "pwr" << "7" << "set_rfPower" << "0";
    QTest::newRow("GW_D48 rf lr_bw") << "GW_D48" << "get_params_rf" << "lwpnRf0" << "lr_bw" << "2" << "set_rf_bandwind" << "250";
}

void TestGatewayWindow::groupReadFillsRow()
{
    QFETCH(QString, model);
    QFETCH(QString, readKey);
    QFETCH(QString, group);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, rowKey);
    QFETCH(QString, shown);
    // Requests name radio groups "lwpnRf…" while the simulator keeps them as "lwqnRf…". For
    // example, "lwpnRf0".mid(6) is "0", which gives "lwqnRf0".
    const QString kept = group.startsWith("lwpnRf") ? "lwqnRf" + group.mid(6) : group;
    // Only the one field changes; the rest of the group keeps the simulator's defaults.
    QJsonObject values = sim->group(kept);
    values.insert(field, jsonValue(value));
    sim->setGroup(kept, values);

    pressSet(model, readKey);

    QCOMPARE(sim->requests().size(), 1);
    // A read asks for exactly one group, with the value 1, on the "gw" link with ack 0.
    QCOMPARE(lastPayload(), QJsonObject({{group, 1}}));
    QCOMPARE(lastRequest().value("sys").toObject(), json(R"({"ack":0,"src":"gw"})"));
    QCOMPARE(status(), QStringLiteral("获取成功"));
    QVERIFY(log().contains("thing/sv/config/push"));
    if (rowKey.isEmpty())
        QCOMPARE(label_softVersion->text(), shown);
    else
        QCOMPARE(::shown(*row(model, rowKey)), shown);
}

void TestGatewayWindow::groupSettingSendsRows_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("setKey");
    QTest::addColumn<QString>("rowKey");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("group"); // as the request names it
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sent"); // JSON
    // The full sorted key list of the group sent. QJsonObject::keys() is sorted, so a setting must
    // send every row of its group, not only the edited one.
    QTest::addColumn<QStringList>("fields");
    const QStringList radio{"bf", "ch", "cs", "lr_bw", "lr_cr", "lr_sf", "pwr"};
    // All three server-type groups send this same key set.
    const QStringList server{"hp", "ip", "mla", "mlp", "np", "port", "url"};
    for (const QString model : {"GW_D48", "GW_D48B"}) {
        const QByteArray m = model.toLatin1() + ' ';
        const bool b = model == "GW_D48B";
        QTest::newRow(m + "base appId") << model << "set_params_base" << "app_id" << "12345678" << "deviceInfor" << "appId"
                                        << "\"12345678\"" << QStringList{"appId", "netCh"};
        QTest::newRow(m + "base netCh") << model << "set_params_base" << "net_mode_channel" << "以太网" << "deviceInfor"
                                        << "netCh" << "1" << QStringList{"appId", "netCh"};
        QTest::newRow(m + "uart br") << model << "set_params_uart" << (b ? "set_uartBaudrate" : "set_rfBaudrate") << "9600"
                                     << "uart485" << "br" << "9600" << QStringList{"br", "fm"};
        QTest::newRow(m + "uart fm") << model << "set_params_uart" << "uart_device_type" << "定位模块" << "uart485" << "fm"
                                     << "2" << QStringList{"br", "fm"};
        QTest::newRow(m + "rf lr_cr") << model << "set_params_rf" << "set_rf_coderate" << "4/7" << "lwpnRf0" << "lr_cr" << "3" << radio;
        QTest::newRow(m + "rf lr_sf") << model << "set_params_rf" << "set_rf_sf" << "9" << "lwpnRf0" << "lr_sf" << "9" << radio;
        QTest::newRow(m + "rf bf") << model << "set_params_rf" << "set_rfBaseFreq" << "470000000" << "lwpnRf0" << "bf" << "470000000" << radio;
        QTest::newRow(m + "intNet dia") << model << "set_params_intNetData" << "intNet_dia" << "10.0.0.5" << "intNet" << "dia"
                                        << "\"10.0.0.5\"" << QStringList{"dia", "dnia", "dsm", "lp"};
        QTest::newRow(m + "server mlp") << model << "set_params_netData" << "mqtt_user_password_netData" << "pw" << "server"
                                        << "mlp" << "\"pw\"" << server;
        QTest::newRow(m + "clientServer hp") << model << "set_params_netClientConfig" << "net_heart_period_netClientConfig"
                                             << "30" << "clientServer" << "hp" << "30" << server;
        QTest::newRow(m + "mainServer url") << model << "set_params_netMainConfig" << "server_url_netMainConfig" << "x.test"
                                            << "mainServer" << "url" << "\"x.test\"" << server;
        // The client code has its own button, and it sends only cltNumb inside deviceInfor.
        QTest::newRow(m + "client code") << model << "clientNumb" << "clientNumb" << "7" << "deviceInfor" << "cltNumb" << "7"
                                         << QStringList{"cltNumb"};
    }
    QTest::newRow("GW_D48 rf lr_bw 250") << "GW_D48" << "set_params_rf" << "set_rf_bandwind" << "250" << "lwpnRf0" << "lr_bw" << "2" << radio;
    // The same 250 choice is sent as 2 on GW_D48 and as 8 on GW_D48B, so the two models' bandwidth
    // codes must not be shared.
    QTest::newRow("GW_D48B rf lr_bw 250") << "GW_D48B" << "set_params_rf" << "set_rf_bandwind" << "250" << "lwpnRf0" << "lr_bw" << "8" << radio;
    QTest::newRow("GW_D48B rf pwr 0 dBm") << "GW_D48B" << "set_params_rf" << "set_rfPower" << "0" << "lwpnRf0" << "pwr" << "7" << radio;
}

void TestGatewayWindow::groupSettingSendsRows()
{
    QFETCH(QString, model);
    QFETCH(QString, setKey);
    QFETCH(QString, rowKey);
    QFETCH(QString, input);
    QFETCH(QString, group);
    QFETCH(QString, field);
    QFETCH(QString, sent);
    QFETCH(QStringList, fields);
    enter(*row(model, rowKey), input);

    pressSet(model, setKey);

    QCOMPARE(sim->requests().size(), 1);
    QCOMPARE(lastRequest().value("method").toString(), QStringLiteral("thing/gw/config/set"));
    QCOMPARE(lastRequest().value("sys").toObject(), json(R"({"ack":1,"src":"gw"})"));
    const QJsonObject values = lastPayload().value(group).toObject();
    QCOMPARE(values.keys(), fields);
    QCOMPARE(values.value(field), jsonValue(sent));
    const QString kept = group.startsWith("lwpnRf") ? "lwqnRf" + group.mid(6) : group;
    // The value must also have landed in the simulator's kept group, not merely have been sent.
    QCOMPARE(sim->group(kept).value(field), jsonValue(sent));
    QCOMPARE(status(), QStringLiteral("设置成功"));
    // The setting reply is logged with three spaces of indent, the same as in remote mode.
    QVERIFY(log().contains("   " + GatewaySimulator::settingReply()));
}

void TestGatewayWindow::plainSettings_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonObject>("payload");
    for (const QString model : {"GW_D48", "GW_D48B"}) {
        const QByteArray m = model.toLatin1() + ' ';
        // The roll ID is sent exactly as typed, leading space included. The factory and restart
        // payloads are fixed, whatever that text is.
        QTest::newRow(m + "roll ID") << model << "set_rollId" << json(R"({"rollId":" 12ab34CD"})");
        QTest::newRow(m + "factory") << model << "resetFactory" << json(R"({"factory":1})");
        QTest::newRow(m + "restart") << model << "reset_device" << json(R"({"restart":1})");
    }
}

void TestGatewayWindow::plainSettings()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(QJsonObject, payload);
    // The roll-ID text is filled in for every row, so the factory and restart rows show that it
    // stays out of their payloads.
    row(model, "set_rollId")->lineEdit->setText(" 12ab34CD");

    pressSet(model, key);

    QCOMPARE(lastPayload(), payload);
    QCOMPARE(status(), QStringLiteral("设置成功"));
    // Each counter rises only for its own action. The simulator is new for each case, so every
    // count starts at zero.
    QCOMPARE(sim->rollId(), key == "set_rollId" ? QStringLiteral(" 12ab34CD") : QString());
    QCOMPARE(sim->factoryResets(), key == "resetFactory" ? 1 : 0);
    QCOMPARE(sim->restarts(), key == "reset_device" ? 1 : 0);
}

void TestGatewayWindow::netDeviceBoxSwitchesLink_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("net");
    QTest::addColumn<QByteArray>("request");
    for (const QString model : {"GW_D48", "GW_D48B"}) {
        const QByteArray m = model.toLatin1() + ' ';
        QTest::newRow(m + "read gw") << model << "get_params_base" << false
                                     << QByteArray(R"({"method":"thing/gw/config/get","params":[{"deviceInfor":1}],"sys":{"ack":0,"src":"gw"}})");
        QTest::newRow(m + "read net") << model << "get_params_base" << true
                                      << QByteArray(R"({"method":"thing/net/config/get","params":[{"deviceInfor":1}],"sys":{"ack":0,"src":"net"}})");
        QTest::newRow(m + "restart net") << model << "reset_device" << true
                                         << QByteArray(R"({"method":"thing/net/config/set","params":[{"restart":1}],"sys":{"ack":1,"src":"net"}})");
    }
    // The whitelist rows, present only on GW_D48B, follow the same switch: a clear goes to "net"
    // with ack 1, and a read goes to "gw" with ack 0.
    QTest::newRow("whitelist clear net") << "GW_D48B" << "clear_whiteListId" << true
                                         << QByteArray(R"({"method":"thing/net/config/set","params":[{"nodeIdClr":1}],"sys":{"ack":1,"src":"net"}})");
    QTest::newRow("whitelist read gw") << "GW_D48B" << "get_whiteListId" << false
                                       << QByteArray(R"({"method":"thing/gw/config/get","params":[{"nodeId":1}],"sys":{"ack":0,"src":"gw"}})");
}

void TestGatewayWindow::netDeviceBoxSwitchesLink()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(bool, net);
    QFETCH(QByteArray, request);
    // The box is read at each press: set it the other way first, then flip it.
    checkBox_netDevice->setChecked(!net);
    pressSet(model, key);
    checkBox_netDevice->setChecked(net);
    pressSet(model, key);
    // Two presses give two requests. The first used the other link, so it must differ from the
    // expected one.
    QCOMPARE(sim->requests().size(), 2);
    QCOMPARE(sim->requests().last(), request);
    QVERIFY(sim->requests().first() != request);
}

void TestGatewayWindow::refusedReadReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("uartRate");
    // Every row replaces the simulator's answer and checks the status and the serial-rate row. A
    // refused reply leaves the row at 115200. The rows show the rules. The method match is
    // case-sensitive, and the method is required. "params" must be a non-empty array of objects.
    // The group must be an object. Two objects back to back are refused outright, rather than the
    // first being taken.
    QTest::newRow("method in other case") << QByteArray(R"({"method":"thing/SV/config/push","params":[{"uart485":{"br":9600}}]})")
                                          << "操作出错" << "115200";
    QTest::newRow("no method") << QByteArray(R"({"params":[{"uart485":{"br":9600}}]})") << "操作出错" << "115200";
    QTest::newRow("params not an array") << QByteArray(R"({"method":"thing/sv/config/push","params":{"uart485":{"br":9600}}})")
                                         << "操作出错" << "115200";
    QTest::newRow("empty params") << QByteArray(R"({"method":"thing/sv/config/push","params":[]})") << "操作出错" << "115200";
    QTest::newRow("non-object element") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"uart485":{"br":9600}},5]})")
                                        << "操作出错" << "115200";
    QTest::newRow("group as a number") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"uart485":1}]})")
                                       << "操作出错" << "115200";
    QTest::newRow("two objects back to back")
        << QByteArray(R"({"method":"thing/sv/config/push","params":[{"uart485":{"br":9600}}]}{"method":"thing/sv/config/push","params":[]})")
        << "操作出错" << "115200";
    QTest::newRow("not JSON") << QByteArray("busy") << "操作出错" << "115200";
    // When several elements carry the group, the last one decides, so 9600 wins over 4800.
    QTest::newRow("last match wins")
        << QByteArray(R"({"method":"thing/sv/config/push","params":[{"uart485":{"br":4800}},{"other":{}},{"uart485":{"br":9600}}]})")
        << "获取成功" << "9600";
    QTest::newRow("rate as text skipped")
        << QByteArray(R"({"method":"thing/sv/config/push","params":[{"uart485":{"br":"9600","fm":2}}]})") << "获取成功" << "115200";
    // An empty override stands for no reply at all.
    QTest::newRow("no reply") << QByteArray() << "请先进入配置模式" << "115200";
}

void TestGatewayWindow::refusedReadReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);
    QFETCH(QString, uartRate);
    // Both rows are reset here as well as in init, because this case checks them directly.
    row("GW_D48", "set_rfBaudrate")->comboBox->setCurrentText("115200");
    row("GW_D48", "uart_device_type")->comboBox->setCurrentIndex(0);
    sim->setReplyOverride(reply);

    pressSet("GW_D48", "get_params_uart");

    QCOMPARE(this->status(), status);
    QCOMPARE(row("GW_D48", "set_rfBaudrate")->comboBox->currentText(), uartRate);
    // Even a refused reply is logged in full. A missing reply has nothing to log.
    if (!reply.isEmpty())
        QVERIFY(log().contains(QString::fromUtf8(reply)));
}

void TestGatewayWindow::radioChannelNamesGroup()
{
    // Channel index 2 makes the form name radio group 2 in its requests.
    row("GW_D48B", "module_channel")->comboBox->setCurrentIndex(2);
    QJsonObject radio = sim->group("lwqnRf2");
    radio.insert("ch", 42);
    radio.insert("lr_bw", 8);
    sim->setGroup("lwqnRf2", radio);
    pressSet("GW_D48B", "get_params_rf");
    QCOMPARE(lastPayload(), json(R"({"lwpnRf2":1})"));
    QCOMPARE(row("GW_D48B", "set_channel")->spinBox->value(), 42);

    // Only the reply name with q counts.
    sim->setReplyOverride(QByteArray(R"({"method":"thing/sv/config/push","params":[{"lwpnRf2":{"ch":7}}]})"));
    pressSet("GW_D48B", "get_params_rf");
    QCOMPARE(status(), QStringLiteral("操作出错"));
    QCOMPARE(row("GW_D48B", "set_channel")->spinBox->value(), 42);

    // std::nullopt removes the override, so the simulator answers for itself again.
    sim->setReplyOverride(std::nullopt);
    row("GW_D48B", "set_channel")->spinBox->setValue(9);
    pressSet("GW_D48B", "set_params_rf");
    QCOMPARE(sim->group("lwqnRf2").value("ch").toInt(), 9);
    // The setting went only to group 2; group 0 keeps its value.
    QCOMPARE(sim->group("lwqnRf0").value("ch").toInt(), 0);
    row("GW_D48B", "module_channel")->comboBox->setCurrentIndex(0);
}

void TestGatewayWindow::bandwidthCodeOffset_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index"); // -1: no current item
    // On GW_D48B, code minus 7 gives the combo index: 7 is 0 and 9 is 2. On GW_D48, the code is
    // the index. Any code outside the list leaves the box with no current item.
    QTest::newRow("B 7 is 125") << "GW_D48B" << 7 << 0;
    QTest::newRow("B 9 is 500") << "GW_D48B" << 9 << 2;
    QTest::newRow("B 6 below the list") << "GW_D48B" << 6 << -1;
    QTest::newRow("B 10 beyond the list") << "GW_D48B" << 10 << -1;
    QTest::newRow("D48 0 is 62.5") << "GW_D48" << 0 << 0;
    QTest::newRow("D48 3 is 500") << "GW_D48" << 3 << 3;
    QTest::newRow("D48 7 beyond the list") << "GW_D48" << 7 << -1;
}

void TestGatewayWindow::bandwidthCodeOffset()
{
    QFETCH(QString, model);
    QFETCH(int, code);
    QFETCH(int, index);
    QJsonObject radio = sim->group("lwqnRf0");
    radio.insert("lr_bw", code);
    sim->setGroup("lwqnRf0", radio);
    pressSet(model, "get_params_rf");
    QCOMPARE(row(model, "set_rf_bandwind")->comboBox->currentIndex(), index);

    // What was read goes back unchanged; a box left without an item sends nothing.
    sim->clearRequests();
    traces->clear();
    pressSet(model, "set_params_rf");
    // A box with no current item refuses the setting with the bad-parameter status. It is reset to
    // item 0 so later cases have a valid bandwidth.
    if (index < 0) {
        QVERIFY(sim->requests().isEmpty());
        QCOMPARE(status(), QStringLiteral("参数有误"));
        row(model, "set_rf_bandwind")->comboBox->setCurrentIndex(0);
    } else {
        // A value read in is sent back as the same code, so 9 on GW_D48B returns as 9, not as an
        // index.
        QCOMPARE(lastPayload().value("lwpnRf0").toObject().value("lr_bw").toInt(), code);
    }
}

void TestGatewayWindow::clientCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonValue>("sent"); // null: nothing sent
    // The text must be a decimal 32-bit int. Negatives pass, but 2147483648 (one past the largest)
    // fails, as do hexadecimal, letters and empty text. Those send nothing and report bad
    // parameters.
    QTest::newRow("7") << "7" << QJsonValue(7);
    QTest::newRow("negative") << "-5" << QJsonValue(-5);
    QTest::newRow("largest") << "2147483647" << QJsonValue(2147483647);
    QTest::newRow("letters") << "abc" << QJsonValue();
    QTest::newRow("beyond 32 bits") << "2147483648" << QJsonValue();
    QTest::newRow("hexadecimal") << "0x10" << QJsonValue();
    QTest::newRow("empty") << "" << QJsonValue();
}

void TestGatewayWindow::clientCode()
{
    QFETCH(QString, text);
    QFETCH(QJsonValue, sent);
    for (const QString model : {"GW_D48", "GW_D48B"}) {
        // Cleared on each pass, so the emptiness check sees only this model's press.
        sim->clearRequests();
        row(model, "clientNumb")->lineEdit->setText(text);
        pressSet(model, "clientNumb");
        if (sent.isNull()) {
            QVERIFY(sim->requests().isEmpty());
            QCOMPARE(status(), QStringLiteral("参数有误"));
        } else {
            // The accepted value goes out as a JSON number, not a string.
            QCOMPARE(lastPayload(), QJsonObject({{"deviceInfor", QJsonObject{{"cltNumb", sent}}}}));
            QCOMPARE(status(), QStringLiteral("设置成功"));
        }
    }
}

void TestGatewayWindow::whitelistRead_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("items");
    // The combo starts with these two entries, so each row can tell whether a read replaced the
    // list.
    const QStringList before{"old1", "old2"};
    QTest::newRow("two IDs") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":{"list":["0000ABCD","0000ABCE"]}}]})")
                             << "获取成功" << QStringList{"0000ABCD", "0000ABCE"};
    // Entries that are not strings are dropped, and the strings keep their order.
    QTest::newRow("mixed types") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":{"list":["A",5,null,{"x":1},"B"]}}]})")
                                 << "获取成功" << QStringList{"A", "B"};
    QTest::newRow("empty list") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":{"list":[]}}]})")
                                << "获取成功" << QStringList{};
    // A missing list, or a list that is not an array, still reports success but leaves the old
    // entries. A nodeId that is not an object is refused.
    QTest::newRow("missing list") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":{}}]})")
                                  << "获取成功" << before;
    QTest::newRow("list not an array") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":{"list":"A"}}]})")
                                       << "获取成功" << before;
    QTest::newRow("nodeId a number") << QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":1}]})")
                                     << "操作出错" << before;
    QTest::newRow("no reply") << QByteArray() << "请先进入配置模式" << before;
}

void TestGatewayWindow::whitelistRead()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);
    QFETCH(QStringList, items);
    QComboBox* list = row("GW_D48B", "get_whiteListId")->comboBox;
    list->clear();
    list->addItems({"old1", "old2"});
    sim->setReplyOverride(reply);

    pressSet("GW_D48B", "get_whiteListId");

    // The read request is checked even when the reply is overridden; it always asks for nodeId 1.
    QCOMPARE(lastPayload(), json(R"({"nodeId":1})"));
    QCOMPARE(this->status(), status);
    QStringList shownItems;
    for (int i = 0; i < list->count(); ++i)
        shownItems << list->itemText(i);
    QCOMPARE(shownItems, items);
}

void TestGatewayWindow::whitelistSettings()
{
    QComboBox* list = row("GW_D48B", "get_whiteListId")->comboBox;
    list->clear();
    list->addItem("shown");
    // The simulator's whitelist is seeded separately from the shown combo, so the two can be told
    // apart.
    sim->setWhitelist({"00000001"});

    // Added IDs are sent as typed, with the leading space and lower case. An empty field is still
    // sent as one empty entry.
    row("GW_D48B", "set_whiteListId")->lineEdit->setText(" 0000abcd");
    pressSet("GW_D48B", "set_whiteListId");
    QCOMPARE(lastPayload(), json(R"({"nodeIdAdd":{"list":[" 0000abcd"]}})"));
    QCOMPARE(status(), QStringLiteral("设置成功"));
    row("GW_D48B", "set_whiteListId")->lineEdit->clear();
    pressSet("GW_D48B", "set_whiteListId");
    QCOMPARE(lastPayload(), json(R"({"nodeIdAdd":{"list":[""]}})"));
    // The simulator appends additions after what it already holds, in order.
    QCOMPARE(sim->whitelist(), (QStringList{"00000001", " 0000abcd", ""}));

    row("GW_D48B", "remove_whiteListId")->lineEdit->setText("00000001");
    pressSet("GW_D48B", "remove_whiteListId");
    QCOMPARE(lastPayload(), json(R"({"nodeIdRmv":{"list":["00000001"]}})"));
    QCOMPARE(sim->whitelist(), (QStringList{" 0000abcd", ""}));

    pressSet("GW_D48B", "clear_whiteListId");
    QCOMPARE(lastPayload(), json(R"({"nodeIdClr":1})"));
    QVERIFY(sim->whitelist().isEmpty());
    // Only a read changes the shown list.
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->itemText(0), QStringLiteral("shown"));

    sim->setWhitelist({"0000ABCD"});
    pressSet("GW_D48B", "get_whiteListId");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->itemText(0), QStringLiteral("0000ABCD"));
}

void TestGatewayWindow::readButtonRouting_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("readButton");
    QTest::addColumn<QJsonObject>("payload"); // empty: nothing sent
    QTest::addColumn<QString>("logged");
    const QJsonObject whitelistRead = json(R"({"nodeId":1})");
    const QJsonObject baseRead = json(R"({"deviceInfor":1})");
    // On GW_D48B, the Read button beside any of the four whitelist rows sends the whitelist read.
    for (const QString key : {"set_whiteListId", "remove_whiteListId", "clear_whiteListId", "get_whiteListId"})
        QTest::newRow(qPrintable("GW_D48B read " + key)) << "GW_D48B" << key << true << whitelistRead << "";
    for (const QString model : {"GW_D48", "GW_D48B"}) {
        const QByteArray m = model.toLatin1() + ' ';
        // The client code's Read sends the base-group read. The roll ID's Read sends nothing and
        // only logs its key.
        QTest::newRow(m + "read client code") << model << "clientNumb" << true << baseRead << "";
        QTest::newRow(m + "read roll ID") << model << "set_rollId" << true << QJsonObject() << "set_rollId";
    }
    for (const QString key : {"set_whiteListId", "remove_whiteListId", "clear_whiteListId", "get_whiteListId"}) {
        // On GW_D48, which lacks these groups, the whitelist keys do nothing, either as set or as
        // Read: the status and log stay unchanged.
        QTest::newRow(qPrintable("GW_D48 set " + key)) << "GW_D48" << key << false << QJsonObject() << "";
        QTest::newRow(qPrintable("GW_D48 read " + key)) << "GW_D48" << key << true << QJsonObject() << "";
    }
}

void TestGatewayWindow::readButtonRouting()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(bool, readButton);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, logged);
    // The status and log are captured first, so a press that does nothing can be shown to have
    // left both as they were.
    const QString statusBefore = status();
    const QString logBefore = log();
    if (readButton)
        pressRead(model, key);
    else
        pressSet(model, key);
    if (payload.isEmpty()) {
        QVERIFY(sentNothing());
        QCOMPARE(status(), statusBefore);
        if (!logged.isEmpty())
            QVERIFY(log().contains(logged));
        else
            QCOMPARE(log(), logBefore);
    } else {
        QCOMPARE(sim->requests().size(), 1);
        QCOMPARE(lastPayload(), payload);
        // A routed read gets the simulator's normal answer, so it ends with the read-success
        // status.
        QCOMPARE(status(), QStringLiteral("获取成功"));
    }
}

void TestGatewayWindow::passwordMaskedInLog()
{
    QJsonObject server = sim->group("server");
    server.insert("mlp", "s3cr3t-pass");
    sim->setGroup("server", server);
    pressSet("GW_D48B", "get_params_netData");
    // The form receives the real password, while the log shows only "***" in its place.
    QCOMPARE(row("GW_D48B", "mqtt_user_password_netData")->lineEdit->text(), QStringLiteral("s3cr3t-pass"));
    QVERIFY(log().contains("\"mlp\":\"***\""));

    row("GW_D48B", "mqtt_user_password_netData")->lineEdit->setText("n3w-pass");
    pressSet("GW_D48B", "set_params_netData");
    QCOMPARE(sim->group("server").value("mlp").toString(), QStringLiteral("n3w-pass"));
    // After the read and then a setting with a new password, neither password may appear in the
    // log or in any trace. This holds for the plain text and for the lowercase hex of its UTF-8
    // bytes.
    for (const QString& secret : {QStringLiteral("s3cr3t-pass"), QStringLiteral("n3w-pass")}) {
        QVERIFY2(!log().contains(secret), qPrintable(secret));
        QVERIFY(!log().contains(QString::fromLatin1(secret.toUtf8().toHex())));
        for (const QString& line : traces->messages())
            QVERIFY2(!line.contains(secret) && !line.contains(QString::fromLatin1(secret.toUtf8().toHex())), qPrintable(line));
    }
}

// However the gateway spells the password's name, the form gets the password
// and neither the log tab nor a trace shows it.
void TestGatewayWindow::escapedPasswordNameMaskedInLog_data()
{
    QTest::addColumn<QByteArray>("server"); // the reply's "server" group
    QTest::newRow("escaped m") << QByteArray("{\"\\u006dlp\":\"s3cr3t-pass\",\"np\":4}");
    QTest::newRow("needless backslashes") << QByteArray("{\"\\m\\l\\p\":\"s3cr3t-pass\"}");
    // The parser takes a backslash before any byte as that byte: the text is
    // no valid UTF-8, and must be masked as the bytes it came in.
    QTest::newRow("stray byte after a backslash") << QByteArray("{\"\\u006dlp\":\"s3cr3t-pass\",\"url\":\"\\\xC3\"}");
    QTest::newRow("duplicate, the last one counts") << QByteArray("{\"mlp\":\"0ld-pass\",\"ml\\u0070\":\"s3cr3t-pass\"}");
}

void TestGatewayWindow::escapedPasswordNameMaskedInLog()
{
    QFETCH(QByteArray, server);
    row("GW_D48B", "mqtt_user_password_netData")->lineEdit->clear();
    sim->setReplyOverride("{\"method\":\"thing/sv/config/push\",\"params\":[{\"server\":" + server + "}]}");
    pressSet("GW_D48B", "get_params_netData");
    sim->setReplyOverride(std::nullopt);
    QCOMPARE(status(), QStringLiteral("获取成功"));
    QCOMPARE(row("GW_D48B", "mqtt_user_password_netData")->lineEdit->text(), QStringLiteral("s3cr3t-pass"));
    // The masked value must appear, which shows the escaped name was recognized as the password
    // and not simply dropped.
    QVERIFY(log().contains(QStringLiteral("\"***\"")));
    for (const QString& secret : {QStringLiteral("s3cr3t-pass"), QStringLiteral("0ld-pass")}) {
        const QString hex = QString::fromLatin1(secret.toUtf8().toHex());
        QVERIFY2(!log().contains(secret) && !log().contains(hex), qPrintable(secret));
        for (const QString& line : traces->messages())
            QVERIFY2(!line.contains(secret) && !line.contains(hex), qPrintable(line));
    }
}

void TestGatewayWindow::oversizeRequestRefused()
{
    // Each line edit holds at most 32767 characters; four of them overflow the 16-bit count.
    const QString longText(32767, QLatin1Char('a'));
    for (const QString key : {"server_url_netData", "server_ip_addr_netData", "mqtt_user_name_netData", "mqtt_user_password_netData"})
        row("GW_D48", key)->lineEdit->setText(longText);
    pressSet("GW_D48", "set_params_netData");
    QVERIFY(sentNothing());
    QCOMPARE(status(), QStringLiteral("操作出错"));
    QVERIFY(log().contains("65535"));
    // The long texts are cleared here because init does not reset line edits.
    for (const QString key : {"server_url_netData", "server_ip_addr_netData", "mqtt_user_name_netData", "mqtt_user_password_netData"})
        row("GW_D48", key)->lineEdit->clear();
}

void TestGatewayWindow::secondPressDuringWaitIgnored()
{
    // The timer fires inside the first press's wait for its reply.
    bool pressed = false;
    // A zero-delay timer runs only when the event loop spins. pressSet blocks on the reply, so it
    // can only run during that wait, where the second press on the other form must be ignored.
    QTimer::singleShot(0, this, [&] {
        pressed = true;
        pressSet("GW_D48B", "reset_device");
    });
    pressSet("GW_D48", "get_params_base");
    // If the timer had not fired inside the first press, pressed would still be false here, and
    // the checks below would prove nothing.
    QVERIFY(pressed);
    QCOMPARE(sim->requests().size(), 1);
    QCOMPARE(lastPayload(), json(R"({"deviceInfor":1})"));
    // The ignored restart never reached the simulator, and the first press still completed with
    // its read.
    QCOMPARE(sim->restarts(), 0);
    QCOMPARE(status(), QStringLiteral("获取成功"));
}

void TestGatewayWindow::pingButtonOpensConsole_data()
{
    QTest::addColumn<bool>("readButton");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("argv");
    QTest::newRow("PING") << false << " 192.168.1.10 " << "[-c]\n[4]\n[-W]\n[2]\n[--]\n[192.168.1.10]\n";
    QTest::newRow("Read") << true << "000.000.000.000" << "[-c]\n[4]\n[-W]\n[2]\n[--]\n[000.000.000.000]\n";
    QTest::newRow("option-like text") << false << "-f 1.2.3.4" << "[-c]\n[4]\n[-W]\n[2]\n[--]\n[-f 1.2.3.4]\n";
}

void TestGatewayWindow::pingButtonOpensConsole()
{
    QFETCH(bool, readButton);
    QFETCH(QString, address);
    QFETCH(QString, argv);
    row("GW_D48B", "intNet_dia")->lineEdit->setText(address);
    // Top-level widgets are captured first, so the console is found as the new one holding
    // label_pingOutput.
    const QWidgetList shownBefore = QApplication::topLevelWidgets();
    const QSet<QWidget*> before(shownBefore.begin(), shownBefore.end());
    if (readButton)
        pressRead("GW_D48B", "intNet_dia");
    else
        pressSet("GW_D48B", "intNet_dia");
    QWidget* console = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && widget->findChild<QLabel*>("label_pingOutput"))
            console = widget;
    }
    QVERIFY(console);
    // The label shows the standard output and then the standard error line.
    QCOMPARE(console->findChild<QLabel*>("label_pingOutput")->text(), argv + "fake ping done\n");
    // The ping runs locally, and nothing goes out on the serial port.
    QVERIFY(sentNothing());
    QPointer<QWidget> watched(console);
    console->close();
    // The QPointer turns null only when the widget is destroyed, so this waits up to 2000 ms for
    // the closed console to be deleted.
    QVERIFY(testkit::waitUntil([&] { return watched.isNull(); }, 2000));
}

QTEST_MAIN(TestGatewayWindow)
#include "tst_gatewaywindow.moc"
