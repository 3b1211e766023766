// The eight LoRa module forms through the real window, its serial port and a
// simulated module on a pseudo-terminal: each press's frame, the
// configuration-mode sequences, the verdict of a reply, parameter reads and
// the one-command rule. A reply split on the line is in tst_modulesplit.
#include "app/mainwindow.h"
#include "common/registry.h"
#include "link/myserialport.h"
#include "modulebench.h"
#include "protocols/configframe.h"
#include "testkit.h"
#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/ptymodule.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "tracecapture.h"

#include <memory>

using modsim::ModuleSimulator;
using modulebench::familyModels;

namespace {
// Turns a hex literal into bytes, so each expected frame reads in the test as it appears on the
// line.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Wraps the expected frames in a QList so QCOMPARE against sim.requests() checks both the order
// and the count of what was sent; one extra request fails the comparison.
QList<QByteArray> frames(std::initializer_list<QByteArray> list)
{
    return QList<QByteArray>(list);
}

// Every editor's value in form order, to tell whether a press changed the form.
QStringList formValues(const QString& model)
{
    QStringList values;
    // Walks the model's paramsList in form order, so two snapshots compare equal only when every
    // editor kept its value.
    for (const itemUnit_ts& item : deviceModelList[modulebench::positionOf(model)].paramsList) {
        // Each row gives at most one entry: a spin box's value first, then a combo box's index,
        // then a line edit's text. Rows with no editor, such as push-button rows, add nothing.
        if (item.spinBox)
            values << item.key + '=' + QString::number(item.spinBox->value());
        else if (item.comboBox)
            values << item.key + '=' + QString::number(item.comboBox->currentIndex());
        else if (item.lineEdit)
            values << item.key + '=' + item.lineEdit->text();
    }
    return values;
}
}

// The slots rely on helpers inherited from modulebench::Bench (openWindow, play, press, row,
// startCase, endCase, closeWindow) and on its pty and window members.
class TestModuleWindow : public QObject, modulebench::Bench {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void keyFrames_data();
    void keyFrames();
    void configModeAccepted_data();
    void configModeAccepted();
    void configModeRefusedOrUnanswered_data();
    void configModeRefusedOrUnanswered();
    void resetClearsConfigMode_data();
    void resetClearsConfigMode();
    void everyOtherReplyCodeRefuses_data();
    void everyOtherReplyCodeRefuses();
    void parameterReadFillsForm_data();
    void parameterReadFillsForm();
    void replyOfAnotherLayoutChangesNothing();
    void refusedTextSendsNothing();
    void codeBeyondListLeavesNoSelection();
    void secondPressDuringWaitIgnored();
};

// The window is opened once and shared by every case, so each case must leave the form in a state
// the next one can use.
void TestModuleWindow::initTestCase()
{
    QVERIFY(openWindow());
    // Every later config-mode case presses this row's push button, so a model without it fails
    // here and names the model.
    for (const QString& model : familyModels)
        QVERIFY2(row(model, "config_mode") && row(model, "config_mode")->pushButton, qPrintable(model));
}

void TestModuleWindow::init()
{
    // Runs before each data row, so each row starts on a fresh case.
    startCase();
}

void TestModuleWindow::cleanup()
{
    // Closes the case that init started.
    endCase();
}

void TestModuleWindow::cleanupTestCase()
{
    // Closes the one window opened in initTestCase.
    closeWindow();
}

// One row per model and key; the value column is read according to the editor the row has: a spin
// value, a combo position or a line-edit text.
void TestModuleWindow::keyFrames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // spin value, list position or text
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("status");
    // Each family model gets the rows shared by all models. RM1102 stops after the read row
    // because its form lacks the output-mode, target and group rows.
    for (const QString& model : familyModels) {
        // The model name and a space prefix every row name, so names stay unique across the eight
        // models.
        const QByteArray m = model.toLatin1() + ' ';
        const bool rm1102 = model == QLatin1String("RM1102");
        QTest::newRow(m + "channel step 100") << model << "set_channelStep" << "100" << hex("030B64F5") << "设置成功";
        QTest::newRow(m + "channel 16") << model << "set_channel" << "16" << hex("0301103C") << "设置成功";
        // Enumerated settings take their expected frame from buildCommandFrame with the command
        // byte and the chosen position, rather than from a literal.
        QTest::newRow(m + "air rate 3") << model << "set_rfBaudrate" << "3" << buildCommandFrame(0x04, 3) << "设置成功";
        QTest::newRow(m + "power 5") << model << "set_rfPower" << "5" << buildCommandFrame(0x03, 5) << "设置成功";
        QTest::newRow(m + "band 2") << model << "set_rfFreqBand" << "2" << buildCommandFrame(0x02, 2) << "设置成功";
        // RM1102 sends the protocol under command 0x08, the same byte the other models use for the
        // output mode on the row further down.
        QTest::newRow(m + "protocol 1") << model << "set_rfProtocol" << "1"
                                        << buildCommandFrame(rm1102 ? 0x08 : 0x0A, 1) << "设置成功";
        QTest::newRow(m + "uart 4") << model << "set_uartBaudrate" << "4" << buildCommandFrame(0x05, 4) << "设置成功";
        QTest::newRow(m + "device id") << model << "set_deviceId" << "12345678" << hex("060D785634126F") << "设置成功";
        // These keys have no editor, so an empty value is never applied and the press sends a
        // fixed frame.
        QTest::newRow(m + "carrier test") << model << "test_carrywave" << "" << hex("032301CF") << "设置成功";
        QTest::newRow(m + "restart") << model << "reset_device" << "" << hex("032201DA") << "设置成功";
        QTest::newRow(m + "factory reset") << model << "resetFactory" << "" << hex("032101E5") << "设置成功";
        // A read reports a different success text from a set.
        QTest::newRow(m + "read") << model << "get_params" << "" << hex("032401A4") << "操作成功";
        if (rm1102)
            continue;
        QTest::newRow(m + "output mode 2") << model << "set_uartOutputMode" << "2" << buildCommandFrame(0x08, 2) << "设置成功";
        // The target ID text is read as a hex number and framed by buildNumberFrame, not given as
        // a literal.
        QTest::newRow(m + "target id") << model << "set_targetId" << "abcdef01" << buildNumberFrame(0x0E, 0xABCDEF01) << "设置成功";
        QTest::newRow(m + "group F") << model << "set_groupId" << "F" << hex("03280F72") << "设置成功";
        QTest::newRow(m + "group 5") << model << "set_groupId" << "5" << hex("03280544") << "设置成功";
        // Only RM1102_NEW has a down-channel row.
        if (model == QLatin1String("RM1102_NEW"))
            QTest::newRow(m + "down channel 7") << model << "set_rfDownChannel" << "7" << buildCommandFrame(0x10, 7) << "设置成功";
    }
}

// Puts the value into the row's editor, presses the row and requires exactly one request equal to
// the expected frame, plus the final status text.
void TestModuleWindow::keyFrames()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, frame);
    QFETCH(QString, status);
    ModuleSimulator& sim = play(model);
    itemUnit_ts* item = row(model, key);
    QVERIFY2(item, qPrintable(key));
    // These are separate ifs, so every editor the row has gets the value; value.toInt() is 0 for
    // empty text.
    if (item->spinBox)
        item->spinBox->setValue(value.toInt());
    if (item->comboBox)
        item->comboBox->setCurrentIndex(value.toInt());
    if (item->lineEdit)
        item->lineEdit->setText(value);
    press(model, key);
    // An exact list: a press that also sent a config-mode frame, or sent nothing, fails.
    QCOMPARE(sim.requests(), frames({frame}));
    QCOMPARE(label_status->text(), status);
}

void TestModuleWindow::configModeAccepted_data()
{
    QTest::addColumn<QString>("model");
    for (const QString& model : familyModels)
        QTest::newRow(model.toLatin1()) << model;
}

// Enter and then leave configuration mode on every family model, checking the frame, the reports,
// and both the window's and the simulator's flags.
void TestModuleWindow::configModeAccepted()
{
    QFETCH(QString, model);
    ModuleSimulator& sim = play(model);
    // RM1102 reports only the entry text; the other models first report a set success, then the
    // entry.
    const bool once = model == QLatin1String("RM1102");
    press(model, "config_mode");
    QCOMPARE(sim.requests(), frames({hex("0326018E")}));
    QCOMPARE(tracecapture::statuses(), once ? QStringList({"2  ", "5  进入成功"}) : QStringList({"2  ", "5  设置成功", "5  进入成功"}));
    QVERIFY(window->inConfigMode);
    QVERIFY(sim.inConfigMode());
    // After a successful entry the pending request stays at CONFIG_MODE_ENTER.
    QCOMPARE(int(window->configModeRequest), int(CONFIG_MODE_ENTER));
    // Clearing the traces makes the leave's reports start from an empty list; requests still
    // accumulate, hence .last() below.
    tracecapture::traces.clear();
    press(model, "config_mode");
    QCOMPARE(sim.requests().last(), hex("03260089"));
    QCOMPARE(tracecapture::statuses().last(), QStringLiteral("5  退出成功"));
    QCOMPARE(label_status->text(), QStringLiteral("退出成功"));
    QVERIFY(!window->inConfigMode);
    // A successful leave leaves CONFIG_MODE_LEAVE recorded.
    QCOMPARE(int(window->configModeRequest), int(CONFIG_MODE_LEAVE));
}

void TestModuleWindow::configModeRefusedOrUnanswered_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");
    // Three models, each with three faults: nine rows.
    for (const char* model : {"RM1104", "RM1102", "RM0605"}) {
        QTest::newRow(QByteArray(model) + " refused") << model << "refuse";
        QTest::newRow(QByteArray(model) + " no reply") << model << "no-reply";
        QTest::newRow(QByteArray(model) + " wrong crc") << model << "wrong-crc";
    }
}

// A leave that is refused, unanswered or has a bad CRC must still clear the flag, so the next
// press enters again.
void TestModuleWindow::configModeRefusedOrUnanswered()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    ModuleSimulator& sim = play(model);
    // faultFromName returns an optional that is dereferenced, so every name in the data must be
    // one it knows.
    sim.setFault(*modsim::faultFromName(fault));
    window->inConfigMode = true; // believed in configuration mode: the press leaves
    press(model, "config_mode");
    // The failed leave is sent once and never retried.
    QCOMPARE(sim.requests(), frames({hex("03260089")}));
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "4  设置失败"}));
    QCOMPARE(label_status->text(), QStringLiteral("设置失败"));
    QVERIFY(!window->inConfigMode);
    // Any failure resets the pending request to CONFIG_MODE_NONE, unlike the success path.
    QCOMPARE(int(window->configModeRequest), int(CONFIG_MODE_NONE));
    // The flag was cleared, so the next press enters again.
    sim.setFault(modsim::Fault::None);
    press(model, "config_mode");
    QCOMPARE(sim.requests().last(), hex("0326018E"));
    QVERIFY(window->inConfigMode);
}

void TestModuleWindow::resetClearsConfigMode_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("flagAfter");
    QTest::newRow("factory reset accepted") << "resetFactory" << false << false;
    QTest::newRow("factory reset refused") << "resetFactory" << true << true;
    QTest::newRow("restart accepted") << "reset_device" << false << false;
    QTest::newRow("carrier test keeps the flag") << "test_carrywave" << false << true;
}

// Enters configuration mode on RM1201 first, so each reset press runs with the flag set; the fault
// applies only to the reset press.
void TestModuleWindow::resetClearsConfigMode()
{
    QFETCH(QString, key);
    QFETCH(bool, refused);
    QFETCH(bool, flagAfter);
    ModuleSimulator& sim = play("RM1201");
    press("RM1201", "config_mode");
    QVERIFY(window->inConfigMode);
    if (refused)
        sim.setFault(modsim::Fault::Refuse);
    press("RM1201", key);
    QCOMPARE(label_status->text(), refused ? QStringLiteral("设置失败") : QStringLiteral("设置成功"));
    // An accepted factory reset or restart clears the flag; a refused one keeps it, and the
    // carrier test always keeps it.
    QCOMPARE(window->inConfigMode, flagAfter);
}

void TestModuleWindow::everyOtherReplyCodeRefuses_data()
{
    QTest::addColumn<QString>("key");
    // Any reply whose code is not the expected one must fail the same way, even when its length
    // and CRC are right.
    QTest::addColumn<int>("code"); // byte 1 of a reply with a right length byte and CRC
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<bool>("flagAfter");
    QTest::addColumn<QByteArray>("frame");
    struct Press {
        const char* name;
        const char* key;
        bool flagBefore;
        // A leave is the one press whose flag changes even on refusal.
        bool flagAfter; // a refused leave still clears the flag
        QByteArray frame;
    };
    // Each press with the flag state it needs and the one frame it must send.
    const Press presses[] = {
        {"enter", "config_mode", false, false, hex("0326018E")},
        {"leave", "config_mode", true, false, hex("03260089")},
        {"factory reset", "resetFactory", true, true, hex("032101E5")},
        {"restart", "reset_device", true, true, hex("032201DA")},
        {"channel 16", "set_channel", true, true, hex("0301103C")},
    };
    for (const Press& press : presses) {
        // Five codes for each of five presses: twenty-five rows.
        for (const int code : {0xEE, 0x00, 0x54, 0x56, 0xFF}) {
            // Row names carry the code as two zero-padded hex digits, for example "enter, code
            // ee".
            QTest::newRow(qPrintable(QStringLiteral("%1, code %2").arg(press.name).arg(code, 2, 16, QLatin1Char('0'))))
                << press.key << code << press.flagBefore << press.flagAfter << press.frame;
        }
    }
}

void TestModuleWindow::everyOtherReplyCodeRefuses()
{
    QFETCH(QString, key);
    QFETCH(int, code);
    QFETCH(bool, flagBefore);
    QFETCH(bool, flagAfter);
    QFETCH(QByteArray, frame);
    ModuleSimulator& sim = play("RM1104");
    // Wraps the simulator's real reply: it drops the first two bytes and the last one and reseals
    // the middle under the chosen code, so the length byte and CRC match. A 4-byte reply keeps
    // mid(2, 1), one payload byte. An empty reply passes through unchanged.
    pty->setAnswer([&sim, code](const QByteArray& request) {
        const QByteArray reply = sim.answer(request);
        return reply.isEmpty() ? reply : sealFrame(quint8(code), reply.mid(2, reply.size() - 3));
    });
    // Sets channel 16 so this press sends the same frame as the "channel 16" row of keyFrames.
    row("RM1104", "set_channel")->spinBox->setValue(16);
    window->inConfigMode = flagBefore;
    // A snapshot taken before the press; the refused reply must not write into the form.
    const QStringList form = formValues("RM1104");
    press("RM1104", key);
    QCOMPARE(sim.requests(), frames({frame}));
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "4  设置失败"}));
    QCOMPARE(label_status->text(), QStringLiteral("设置失败"));
    QCOMPARE(window->inConfigMode, flagAfter);
    // Whatever the press, a refusal leaves no config-mode request pending.
    QCOMPARE(int(window->configModeRequest), int(CONFIG_MODE_NONE));
    QCOMPARE(formValues("RM1104"), form);
}

void TestModuleWindow::parameterReadFillsForm_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channelStep"); // reported
    QTest::addColumn<int>("shownStep");
    for (const QString& model : familyModels) {
        // Every model reports a channel step of 20; RM1102 does not show 20 as it is but 100,
        // while the extra row shows that 150, within its range, is kept.
        QTest::newRow(model.toLatin1()) << model << 20 << (model == QLatin1String("RM1102") ? 100 : 20);
    }
    QTest::newRow("RM1102 step within its range") << "RM1102" << 150 << 150;
}

void TestModuleWindow::parameterReadFillsForm()
{
    QFETCH(QString, model);
    QFETCH(int, channelStep);
    QFETCH(int, shownStep);
    ModuleSimulator& sim = play(model);
    ParamReply& s = sim.settings();
    // A soft version of 0x12 must appear as "1.2" on the version label.
    sim.setSoftVersion(0x12);
    s.channel = 9;
    s.downChannel = 7;
    s.channelStep = quint8(channelStep);
    s.freqBand = 2;
    s.rfPower = 5;
    s.rfBaudrate = 3;
    s.uartBaudrate = 4;
    s.uartOutputMode = 1;
    s.rfProtocol = 1;
    s.deviceId = 0x12345678;
    s.targetId = 0xAB;
    s.groupId = 0x0A;
    // Resetting the label proves that the read, and not an earlier case, wrote the version.
    label_softVersion->setText(QStringLiteral("未知"));
    press(model, "get_params");
    // A parameter read reports success with an empty text, while the status label shows the read's
    // own text.
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "5  "}));
    QCOMPARE(label_status->text(), QStringLiteral("操作成功"));
    QCOMPARE(label_softVersion->text(), QStringLiteral("1.2"));
    QCOMPARE(row(model, "set_channel")->spinBox->value(), 9);
    QCOMPARE(row(model, "set_channelStep")->spinBox->value(), shownStep);
    QCOMPARE(row(model, "set_rfFreqBand")->comboBox->currentIndex(), 2);
    QCOMPARE(row(model, "set_rfPower")->comboBox->currentIndex(), 5);
    QCOMPARE(row(model, "set_rfBaudrate")->comboBox->currentIndex(), 3);
    QCOMPARE(row(model, "set_uartBaudrate")->comboBox->currentIndex(), 4);
    QCOMPARE(row(model, "set_rfProtocol")->comboBox->currentIndex(), 1);
    QCOMPARE(row(model, "set_deviceId")->lineEdit->text(), QStringLiteral("12345678"));
    // RM1102 has no target-ID row, so the checks end here.
    if (model == QLatin1String("RM1102")) {
        QVERIFY(!row(model, "set_targetId"));
        return;
    }
    QCOMPARE(row(model, "set_uartOutputMode")->comboBox->currentIndex(), 1);
    // The target ID is shown as eight upper-case zero-padded hex digits, and the group as a single
    // lower-case hex digit.
    QCOMPARE(row(model, "set_targetId")->lineEdit->text(), QStringLiteral("000000AB"));
    QCOMPARE(row(model, "set_groupId")->lineEdit->text(), QStringLiteral("a"));
    // Only models whose form has a down-channel row check it.
    if (itemUnit_ts* down = row(model, "set_rfDownChannel"))
        QCOMPARE(down->spinBox->value(), 7);
}

// The simulator answers RM0706_NEW with a 31-byte layout the model does not expect. The reply is
// dropped: one request, only the started report, and neither the form nor the version changes.
void TestModuleWindow::replyOfAnotherLayoutChangesNothing()
{
    ModuleSimulator& sim = play("RM0706_NEW");
    sim.setReplyLayout(ReplyLayout::Standard31);
    // Channel 77 would appear in the form if the reply were decoded.
    sim.settings().channel = 77;
    row("RM0706_NEW", "set_channel")->spinBox->setValue(3);
    label_softVersion->setText(QStringLiteral("未知"));
    press("RM0706_NEW", "get_params");
    QCOMPARE(sim.requests().size(), 1);
    QCOMPARE(tracecapture::statuses(), QStringList{"2  "});
    QCOMPARE(row("RM0706_NEW", "set_channel")->spinBox->value(), 3);
    QCOMPARE(label_softVersion->text(), QStringLiteral("未知"));
    // The countdown reports: no enter request pending, so the hint shows.
    QVERIFY(testkit::waitUntil([] { return label_status->text() == QStringLiteral("请先进入配置模式"); }, 4000));
}

// A device ID with a non-hex character and a two-digit group are both refused before sending:
// nothing reaches the simulator, and each press reports the parameter error.
void TestModuleWindow::refusedTextSendsNothing()
{
    ModuleSimulator& sim = play("RM0403");
    row("RM0403", "set_deviceId")->lineEdit->setText(QStringLiteral("12G45678"));
    press("RM0403", "set_deviceId");
    row("RM0403", "set_groupId")->lineEdit->setText(QStringLiteral("10"));
    press("RM0403", "set_groupId");
    QVERIFY(sim.requests().isEmpty());
    QCOMPARE(tracecapture::statuses(), (QStringList{"4  参数有误", "4  参数有误"}));
}

void TestModuleWindow::codeBeyondListLeavesNoSelection()
{
    ModuleSimulator& sim = play("RM1104");
    // A reported rate with no list entry leaves the combo box at index -1.
    sim.settings().uartBaudrate = 9; // the form lists 7 rates
    press("RM1104", "get_params");
    QCOMPARE(row("RM1104", "set_uartBaudrate")->comboBox->currentIndex(), -1);
    sim.clearRequests();
    tracecapture::traces.clear();
    // Setting with no selection is refused locally and sends nothing.
    press("RM1104", "set_uartBaudrate");
    QVERIFY(sim.requests().isEmpty());
    QCOMPARE(tracecapture::statuses(), QStringList{"4  参数有误"});
    // Puts back a valid selection, the last of the seven rates, because the form is shared with
    // later cases.
    row("RM1104", "set_uartBaudrate")->comboBox->setCurrentIndex(6);
}

// The read gets no reply and waits. A timer presses set_channel 200 ms into that wait, and the
// second press must be ignored with a trace.
void TestModuleWindow::secondPressDuringWaitIgnored()
{
    ModuleSimulator& sim = play("RM1104");
    sim.setFault(modsim::Fault::NoReply);
    bool pressed = false;
    // Capturing by reference works because the timer fires inside the read's press, while pressed
    // and this are still alive.
    QTimer::singleShot(200, this, [&] {
        pressed = true;
        press("RM1104", "set_channel");
    });
    press("RM1104", "get_params");
    // Proves that the timer fired during the wait, not after it.
    QVERIFY(pressed);
    // Only the read's frame reaches the simulator; the ignored press sent nothing.
    QCOMPARE(sim.requests(), frames({hex("032401A4")}));
    QVERIFY(!tracecapture::traces.filter(QStringLiteral("ignored RM1104 set_channel while RM1104 get_params runs")).isEmpty());
    // Once the first command is over, presses run again.
    sim.setFault(modsim::Fault::None);
    row("RM1104", "set_channel")->spinBox->setValue(16);
    // With the wait over, the same press sends the channel-16 frame.
    press("RM1104", "set_channel");
    QCOMPARE(sim.requests().last(), hex("0301103C"));
}

QTEST_MAIN(TestModuleWindow)
#include "tst_modulewindow.moc"
