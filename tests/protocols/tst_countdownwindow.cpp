// The RM1104_CD form through the real window, its serial port, a simulated
// countdown module on a pseudo-terminal and a real broker: the module's own
// frames, the sensor address list, the "$SIGN" and GAT tools, both receive
// loops with the GAT re-publish, the one-command rule during a loop and a
// window closed while a loop waits.
#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/registry.h"
#include "link/mqttclient.h"
#include "link/mymqttconfig.h"
#include "link/myserialport.h"
#include "platform/appsettings.h"
#include "platform/boardserial.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "protocols/configframe.h"
#include "protocols/gatframe.h"
#include "ptywindow.h"
#include "mqttprofile.h"
#include "testkit.h"
#include "tools/modsim/countdownmodule.h"
#include "tools/modsim/ptymodule.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <ctime>
#include <memory>

using modsim::CountdownModule;
using modsim::ModuleSimulator;

namespace {
// This is the RM1104_CD form's place in deviceModelList. row() looks keys up only in this form.
constexpr int countdownPosition = 25;
// These are the loop buttons' texts when idle and while their receive loop runs. runLoop and the
// steps read the loop's state from them.
const QString idle = QStringLiteral("开始解析");
const QString running = QStringLiteral("退出解析");
// init writes this serial, followed by a newline, to the board serial file. Expected topics and
// log lines use it.
const QString boardSerialText = QStringLiteral("SN-CD-01");

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

itemUnit_ts* row(const QString& key)
{
    // The search returns the first row whose key matches, or nullptr when no row has that key;
    // press() checks for that.
    for (itemUnit_ts& item : deviceModelList[countdownPosition].paramsList) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

QString logText()
{
    return logDisplay_ui->plainTextEdit->toPlainText();
}

QStringList statusTexts(const QStringList& traces)
{
    QStringList statuses;
    for (const QString& line : traces) {
        // Only status traces are kept, as the text after the prefix (spelled as the traces write
        // it). For example, "proccessStatus=5  设置成功" becomes "5  设置成功".
        if (line.startsWith(QLatin1String("proccessStatus=")))
            statuses << line.mid(int(strlen("proccessStatus=")));
    }
    return statuses;
}

// Board traffic arrives whole ("$SIGN" lines up to CR LF, GAT frames by
// their count); configuration frames by their length byte.
modsim::PtyModule::Framer countdownFramer()
{
    // The length-byte framer is made once and captured, so every call shares it.
    return [lengthFrames = modsim::PtyModule::lengthByteFrames()](QByteArray& pending) -> std::optional<QByteArray> {
        int size = 0;
        if (pending.startsWith("$SIGN")) {
            const int end = pending.indexOf("\r\n");
            // A "$SIGN" line waits for CR LF, and its size includes those two bytes.
            size = end < 0 ? 0 : end + 2;
        } else if (pending.startsWith("\x55\xAA")) {
            // For 55 AA 02 the size is 4 + 2 × 2 = 8. With fewer than 3 bytes, or fewer bytes than
            // that size, the size is 0 and the framer waits.
            size = pending.size() >= 3 ? 4 + 2 * quint8(pending.at(2)) : 0;
            if (size > pending.size())
                size = 0;
        } else {
            // Anything else, such as a configuration frame, is left to the length-byte framer.
            return lengthFrames(pending);
        }
        if (size == 0)
            return std::nullopt;
        // The whole message is cut from the front; the bytes after it stay pending for the next
        // call.
        const QByteArray whole = pending.left(size);
        pending.remove(0, size);
        return whole;
    };
}

// Steps run from timers while a press's receive loop holds the call stack:
// each waits (polled every 10 ms) until it is ready, then acts. A step that
// never gets ready stops the loop so the press returns.
class DuringLoop : public QObject {
public:
    // name appears in the failure text; ready is polled until true, then act runs once.
    struct Step {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    DuringLoop(QList<Step> steps, std::function<void()> abort)
        : m_steps(std::move(steps))
        , m_abort(std::move(abort))
    {
        // The poll runs every 10 ms from the event loop, so steps still run while a press blocks
        // inside its receive loop.
        connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
        m_poll.start(10);
        m_sinceStep.start();
    }
    QString failure;
    bool done() const { return m_steps.isEmpty(); }

private:
    void tick()
    {
        if (m_steps.isEmpty()) {
            m_poll.stop();
            return;
        }
        // Only the first step is ever considered, and restarting the clock gives each step its own
        // 5 s.
        if (m_steps.first().ready()) {
            const Step step = m_steps.takeFirst();
            step.act();
            m_sinceStep.restart();
        } else if (m_sinceStep.elapsed() > 5000) {
            failure = QStringLiteral("never ready: ") + m_steps.first().name;
            m_steps.clear();
            m_abort();
        }
    }

    QList<Step> m_steps;
    std::function<void()> m_abort;
    QTimer m_poll;
    QElapsedTimer m_sinceStep;
};
}

class TestCountdownWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void moduleFrames_data();
    void moduleFrames();
    void bindingWithoutModuleIndexRow();
    void parameterReadFillsModuleIndex();
    void sensorReadFillsAddressList_data();
    void sensorReadFillsAddressList();
    void boardToolsSend_data();
    void boardToolsSend();
    void freshFlashListIsRefused();
    void typedPacketNotHexRefused_data();
    void typedPacketNotHexRefused();
    void signLoopStartsDecodesStops();
    void gatLoopRepublishes_data();
    void gatLoopRepublishes();
    void republishTopic_data();
    void republishTopic();
    void gateDuringLoop();
    void typedPacketDuringGatLoop();
    void windowClosedDuringLoop();

private:
    void press(const QString& key);
    // Presses the loop button and runs steps while its loop runs; the
    // steps end by stopping it.
    void runLoop(const QString& key, QList<DuringLoop::Step> steps);
    DuringLoop::Step stopLoop(const QString& key);
    // Board traffic written to the tool, as a board would send it.
    void boardSends(const QByteArray& bytes) { QVERIFY(pty->send(bytes)); }
    void setBoardSerial(const QByteArray& text);
    QList<QPair<QString, QByteArray>> republishedUntilProbe();

    MainWindow* window = nullptr;
    std::unique_ptr<ModuleSimulator> module;
    std::unique_ptr<CountdownModule> countdown;
    std::unique_ptr<modsim::PtyModule> pty;
    QList<QByteArray> toBoards; // every whole message the tool wrote
    testkit::MosquittoBroker broker;
    std::unique_ptr<MqttClient> peer;
    // The listener's (topic, payload) pairs, in order of arrival.
    QList<QPair<QString, QByteArray>> received;
    // A new recorder is made in init for each test and reset in cleanup.
    std::unique_ptr<testkit::TraceRecorder> traces;
};

void TestCountdownWindow::initTestCase()
{
    // The broker starts first, because the stored MQTT profile below needs its port.
    QVERIFY(broker.start());
    ptywindow::installSeams();
    module = std::make_unique<ModuleSimulator>(modsim::countdownProfile());
    countdown = std::make_unique<CountdownModule>(*module);
    // Each request the framer completes is recorded in toBoards before the simulator answers it.
    pty = std::make_unique<modsim::PtyModule>(
        [this](const QByteArray& request) {
            toBoards << request;
            return countdown->answer(request);
        },
        countdownFramer());
    QVERIFY(pty->isOpen());
    // The port and MQTT profile are set before the window is built.
    ptywindow::chooseSerialPort(pty->slavePath());
    testkit::storeMqttProfile(broker.port());
    setBoardSerial(boardSerialText.toUtf8() + "\n");
    window = new MainWindow;
    QVERIFY(ptywindow::openSerialPort());
    // This waits up to 10 s for the tool's own MQTT connection.
    QVERIFY(testkit::waitUntil([] { return mqttConfig_ui->mqttConnected; }, 10000));
    QVERIFY(row("gat_recv") && row("vis_recv") && row("set_lightAddr"));
    // A freshly built flash list has no selection; freshFlashListIsRefused relies on this.
    QCOMPARE(row("gat_type")->comboBox->currentIndex(), -1);

    peer = std::make_unique<MqttClient>();
    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = broker.port();
    options.clientId = QStringLiteral("listener");
    connect(peer.get(), &MqttClient::messageReceived, this,
        [this](const QByteArray& payload, const QString& topic) { received.append({topic, payload}); });
    peer->connectToHost(options);
    QVERIFY(testkit::waitUntil([this] { return peer->state() == MqttClient::Connected; }, 5000));
    // The + wildcard matches any computer number, so every re-publish topic reaches the listener.
    QVERIFY(peer->subscribe(QStringLiteral("thing/+/sv/property/push"), 0));
    // The subscription holds once the listener hears its own probe.
    QVERIFY(testkit::waitUntil([this] {
        // The probe is published again every 50 ms until one arrives, up to 5 s.
        peer->publish(QStringLiteral("thing/probe/sv/property/push"), "probe", 0, false);
        return !received.isEmpty();
    }, 5000, 50));
}

void TestCountdownWindow::init()
{
    // init resets everything a test may change: configuration mode, log, recorded requests, fault,
    // sensor reply length, serial file and listener messages.
    ptywindow::leaveConfigMode(window);
    logDisplay_ui->clearDisplay();
    toBoards.clear();
    countdown->clearRequests();
    module->setFault(modsim::Fault::None);
    countdown->setSensorReplyLength(std::nullopt);
    setBoardSerial(boardSerialText.toUtf8() + "\n");
    received.clear();
    traces = std::make_unique<testkit::TraceRecorder>();
}

void TestCountdownWindow::cleanup()
{
    // Traces are dropped before the window is tidied, so the next test starts with a fresh
    // recorder.
    traces.reset();
    ptywindow::stopStatusCountdown(window);
    // The typed packet is cleared so later presses build from the fields, not from a leftover
    // packet.
    row("gat_getPacket")->lineEdit->clear();
}

void TestCountdownWindow::cleanupTestCase()
{
    // Teardown runs in reverse of setup: the listener, then the window, then the pty and broker it
    // used.
    peer.reset();
    delete window;
    pty.reset();
    broker.stop();
}

void TestCountdownWindow::press(const QString& key)
{
    itemUnit_ts* item = row(key);
    // QVERIFY2 names the missing key. It returns only from press, and the failure is still
    // recorded for the test.
    QVERIFY2(item && item->pushButton, qPrintable(key));
    item->pushButton->click();
}

void TestCountdownWindow::setBoardSerial(const QByteArray& text)
{
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("board_serial"));
    QFile file(path);
    // Truncate makes sure that shorter text leaves no tail of the earlier contents.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    boardSerial::setSourceFile(path);
}

DuringLoop::Step TestCountdownWindow::stopLoop(const QString& key)
{
    // This step is ready at once; it is always the last step runLoop appends.
    return {QStringLiteral("stop"), [] { return true; }, [this, key] {
                row(key)->pushButton->click();
                // Ends the pending wait; the loop must not take it as data.
                pty->send("$SIGN,9,P,R,9:38\r\n");
            }};
}

void TestCountdownWindow::runLoop(const QString& key, QList<DuringLoop::Step> steps)
{
    QCOMPARE(row(key)->pushButton->text(), idle);
    // Steps wait until the button shows the running text, so none acts before the loop has
    // started.
    steps.prepend({QStringLiteral("loop running"), [this, key] { return row(key)->pushButton->text() == running; },
        [] {}});
    steps.append(stopLoop(key));
    // The abort clicks only while the loop runs, since a click when idle would start a new loop.
    // The NUL byte then ends the pending wait.
    DuringLoop script(steps, [this, key] {
        if (row(key)->pushButton->text() == running)
            row(key)->pushButton->click();
        pty->send("\x00");
    });
    // press blocks until the loop ends, and the script's timer drives the steps meanwhile.
    press(key);
    QVERIFY2(script.failure.isEmpty(), qPrintable(script.failure));
    QVERIFY(script.done());
    QCOMPARE(row(key)->pushButton->text(), idle);
    // The wake-up line sent by the stop step must never reach the log.
    QVERIFY(!logText().contains(QLatin1String("$SIGN,9,P,R,9:38")));
}

// What reached the listener on the re-publish topics before a probe that
// the tool's own client publishes after them.
QList<QPair<QString, QByteArray>> TestCountdownWindow::republishedUntilProbe()
{
    const int before = received.size();
    // The probe goes out through the tool's own client after anything it re-published. Once the
    // probe arrives, earlier messages from that client have arrived too.
    mqttConfig_ui->publish(QStringLiteral("thing/probe/sv/property/push"), "tool-probe", 0, false);
    const bool seen = testkit::waitUntil([this, before] {
        for (int i = before; i < received.size(); ++i) {
            if (received.at(i).second == "tool-probe")
                return true;
        }
        return false;
    }, 5000);
    // A single "probe lost" entry makes any comparison fail and show why.
    if (!seen)
        return {{QStringLiteral("probe lost"), QByteArray()}};
    QList<QPair<QString, QByteArray>> messages;
    for (const auto& message : qAsConst(received)) {
        if (message.second == "tool-probe")
            break;
        // The listener's own probes from initTestCase are left out.
        if (message.second != "probe")
            messages.append(message);
    }
    return messages;
}

void TestCountdownWindow::moduleFrames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("moduleIndex");
    QTest::addColumn<int>("value"); // spin value or list position
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("status");
    QTest::newRow("channel 16") << "set_channel" << 0 << 16 << hex("0301103C") << "5  设置成功";
    // Module index rows send the spin value; the setting rows below send their value or list
    // position.
    QTest::newRow("module index 3") << "set_moduleIndex" << 3 << 3 << buildCommandFrame(0x10, 3) << "5  设置成功";
    QTest::newRow("bind 12345 to module 1") << "set_lightAddr" << 1 << 12345 << hex("0711013930000014") << "5  设置成功";
    QTest::newRow("bind 999999 to module 2") << "set_lightAddr" << 2 << 999999
                                             << buildLightAddrFrame(2, 999999) << "5  设置成功";
    // The simulator refuses module 40, and the status then reports failure with 4.
    QTest::newRow("binding refused by the module") << "set_lightAddr" << 40 << 7 << buildLightAddrFrame(40, 7)
                                                   << "4  设置失败";
    QTest::newRow("air rate 3") << "set_rfBaudrate" << 0 << 3 << buildCommandFrame(0x04, 3) << "5  设置成功";
    QTest::newRow("power 5") << "set_rfPower" << 0 << 5 << buildCommandFrame(0x03, 5) << "5  设置成功";
    QTest::newRow("uart 4") << "set_uartBaudrate" << 0 << 4 << buildCommandFrame(0x05, 4) << "5  设置成功";
    QTest::newRow("restart") << "reset_device" << 0 << 0 << hex("032201DA") << "5  设置成功";
    QTest::newRow("factory reset") << "resetFactory" << 0 << 0 << hex("032101E5") << "5  设置成功";
    QTest::newRow("config mode") << "config_mode" << 0 << 0 << hex("0326018E") << "5  进入成功";
    QTest::newRow("sensor read") << "get_sensorParams" << 0 << 0 << hex("033001A7") << "5  ";
}

void TestCountdownWindow::moduleFrames()
{
    QFETCH(QString, key);
    QFETCH(int, moduleIndex);
    QFETCH(int, value);
    QFETCH(QByteArray, frame);
    QFETCH(QString, status);
    // The module index is set on every row, because the binding frame takes it.
    row("set_moduleIndex")->spinBox->setValue(moduleIndex);
    itemUnit_ts* item = row(key);
    QVERIFY(item);
    if (item->spinBox)
        item->spinBox->setValue(value);
    if (item->comboBox)
        item->comboBox->setCurrentIndex(value);
    press(key);
    // Each press writes exactly one frame to the module.
    QCOMPARE(countdown->requests(), QList<QByteArray>{frame});
    QCOMPARE(statusTexts(traces->messages()).last(), status);
    if (key == QLatin1String("set_lightAddr") && status == QLatin1String("设置成功"))
        QCOMPARE(countdown->lightAddresses()[moduleIndex], quint32(value));
}

void TestCountdownWindow::bindingWithoutModuleIndexRow()
{
    // A copy of the rows without the module-index row is made, and the click handler is called
    // directly with value 7.
    QList<itemUnit_ts> rows;
    for (const itemUnit_ts& item : qAsConst(deviceModelList[countdownPosition].paramsList)) {
        if (item.key != QLatin1String("set_moduleIndex"))
            rows.append(item);
    }
    // With no module index to read, nothing is sent and the status reports 4 with an error.
    window->configClick_RM1104_CD(7, &rows, QStringLiteral("set_lightAddr"), row("set_lightAddr")->spinBox);
    QVERIFY(countdown->requests().isEmpty());
    QCOMPARE(statusTexts(traces->messages()), QStringList{"4  参数有误"});
}

void TestCountdownWindow::parameterReadFillsModuleIndex()
{
    // The module's down channel comes back in the module-index spin box.
    module->settings().downChannel = 7;
    module->settings().channel = 12;
    module->setSoftVersion(0x21);
    press("get_params");
    QCOMPARE(countdown->requests(), QList<QByteArray>{hex("032401A4")});
    QCOMPARE(row("set_moduleIndex")->spinBox->value(), 7);
    QCOMPARE(row("set_channel")->spinBox->value(), 12);
    // Soft version 0x21 is shown as "2.1".
    QCOMPARE(label_softVersion->text(), QStringLiteral("2.1"));
}

void TestCountdownWindow::sensorReadFillsAddressList_data()
{
    QTest::addColumn<int>("replyLength"); // 0: the whole reply
    QTest::addColumn<bool>("filled");
    QTest::newRow("141 bytes") << 0 << true;
    QTest::newRow("140 bytes change nothing") << 140 << false;
}

void TestCountdownWindow::sensorReadFillsAddressList()
{
    QFETCH(int, replyLength);
    QFETCH(bool, filled);
    // The list is seeded with one entry so that an unchanged list can be seen.
    QComboBox* list = row("set_lightAddrBuffer")->comboBox;
    list->clear();
    list->addItem(QStringLiteral("before"));
    for (int i = 0; i < kSensorAddressCount; ++i)
        countdown->lightAddresses()[i] = quint32(i);
    // Address 31 is the largest 32-bit value and must be listed unsigned.
    countdown->lightAddresses()[31] = 0xFFFFFFFFu;
    // A length of 0 in the row means the full reply.
    countdown->setSensorReplyLength(replyLength ? std::optional<int>(replyLength) : std::nullopt);
    press("get_sensorParams");
    if (!filled) {
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->itemText(0), QStringLiteral("before"));
        // With a short reply only the first status, "2  ", appears, and the list keeps its entry.
        QCOMPARE(statusTexts(traces->messages()), QStringList{"2  "});
        return;
    }
    QCOMPARE(list->count(), 32);
    QCOMPARE(list->itemText(0), QStringLiteral("0#-0"));
    QCOMPARE(list->itemText(30), QStringLiteral("30#-30"));
    QCOMPARE(list->itemText(31), QStringLiteral("31#-4294967295"));
    QCOMPARE(statusTexts(traces->messages()), (QStringList{"2  ", "5  "}));
}

void TestCountdownWindow::boardToolsSend_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("values"); // the tab's fields in row order
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("sign line") << "vis_send" << QList<int>{12, 0, 0, 30} << "" << QByteArray("$SIGN,12,P,R,30:38\r\n");
    QTest::newRow("sign line one-digit check") << "vis_send" << QList<int>{1, 0, 1, 99} << ""
                                               << QByteArray("$SIGN,1,P,Y,99:2\r\n");
    QTest::newRow("sign line pedestrian green") << "vis_send" << QList<int>{7, 1, 2, 5} << ""
                                                << QByteArray("$SIGN,7,V,G,5:29\r\n");
    // gat: address 1, address 2, flash, colour, count
    QTest::newRow("gat red flashing") << "gat_send" << QList<int>{1, 2, 1, 3, 30} << "" << hex("55AA020F1E171E1A");
    QTest::newRow("gat green steady") << "gat_send" << QList<int>{5, 6, 0, 1, 10} << "" << hex("55AA02290A310A1A");
    // Address 33 keeps its low 5 bits and is sent as address 1.
    QTest::newRow("gat address 33 keeps 5 bits") << "gat_send" << QList<int>{33, 2, 1, 3, 30} << ""
                                                 << hex("55AA020F1E171E1A");
    // A typed packet of six or more characters is sent as its bytes, ignoring the fields.
    QTest::newRow("gat typed packet as it is") << "gat_send" << QList<int>{1, 2, 1, 3, 30}
                                               << "0x55,0xAA,0x00,0x00" << hex("55AA0000");
    // Five typed characters are ignored, so the frame is built from the fields.
    QTest::newRow("gat five typed characters ignored") << "gat_send" << QList<int>{1, 2, 1, 3, 30} << "55 AA"
                                                       << hex("55AA020F1E171E1A");
}

void TestCountdownWindow::boardToolsSend()
{
    QFETCH(QString, key);
    QFETCH(QList<int>, values);
    QFETCH(QString, packet);
    QFETCH(QByteArray, sent);
    // The keys are listed in row order, matching the values column.
    const QStringList keys = key == QLatin1String("vis_send")
        ? QStringList{"vis_lightAddr", "vis_type", "vis_colorType", "vis_downCount"}
        : QStringList{"gat_lightAddr1", "gat_lightAddr2", "gat_type", "gat_colorType", "gat_downCount"};
    for (int i = 0; i < keys.size(); ++i) {
        itemUnit_ts* item = row(keys.at(i));
        if (item->spinBox)
            item->spinBox->setValue(values.at(i));
        else
            item->comboBox->setCurrentIndex(values.at(i));
    }
    row("gat_getPacket")->lineEdit->setText(packet);
    press(key);
    // Writes reach the pty asynchronously, so the test waits up to 2 s.
    QVERIFY(testkit::waitUntil([this] { return !toBoards.isEmpty(); }, 2000));
    QCOMPARE(toBoards, QList<QByteArray>{sent});
    QVERIFY(statusTexts(traces->messages()).isEmpty());
    // The log entry is "T>>> <size>>><hex>". The shared GAT frame, for example, gives "T>>>
    // 8>>55aa020f1e171e1a".
    QVERIFY(logText().contains(QStringLiteral("T>>> %1>>%2").arg(sent.size()).arg(QString::fromLatin1(sent.toHex()))));
}

// The flash list as the form builds it has no selection.
void TestCountdownWindow::freshFlashListIsRefused()
{
    row("gat_type")->comboBox->setCurrentIndex(-1);
    press("gat_send");
    QVERIFY(!testkit::waitUntil([this] { return !toBoards.isEmpty(); }, 300));
    QCOMPARE(statusTexts(traces->messages()), QStringList{"4  参数有误"});
    // A selection is restored for the tests that follow.
    row("gat_type")->comboBox->setCurrentIndex(0);
}

// A typed packet that is not whole pairs of hexadecimal digits is neither
// sent nor decoded, and the user is told why.
void TestCountdownWindow::typedPacketNotHexRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("odd digit count") << "55 AA 00 000";
    QTest::newRow("minus in a pair") << "55 AA 00 -1";
    QTest::newRow("plus in a pair") << "55 AA 00 +0";
    QTest::newRow("tab in a pair") << "55AA\t0 00";
    QTest::newRow("letter beyond F") << "55 AA 00 0G";
    QTest::newRow("prefixes only") << "0x0x0x";
}

void TestCountdownWindow::typedPacketNotHexRefused()
{
    QFETCH(QString, typed);
    row("gat_getPacket")->lineEdit->setText(typed);
    // The line edit keeps the text exactly as typed, so the refusal comes from the tool, not the
    // widget.
    QCOMPARE(row("gat_getPacket")->lineEdit->text(), typed);
    press("gat_send");
    // No write within 300 ms counts as nothing sent.
    QVERIFY(!testkit::waitUntil([this] { return !toBoards.isEmpty(); }, 300));
    QCOMPARE(statusTexts(traces->messages()), QStringList{"4  参数有误"});

    // The receive button also refuses the packet: the loop never starts, one log entry explains
    // why, and no separator line or frame appears.
    press("gat_recv");
    QCOMPARE(row("gat_recv")->pushButton->text(), idle);
    QCOMPARE(testkit::logEntries(logText()), QStringList{"GAT报文不是十六进制数据"});
    QVERIFY(!logText().contains(QLatin1String("------------")));
    QVERIFY(toBoards.isEmpty());
}

void TestCountdownWindow::signLoopStartsDecodesStops()
{
    const QByteArray lines("$SIGN,12,P,R,30:38\r\n$SIGN,1,P,Y,99:2\r\n");
    // A decoded entry is logged with three leading blanks.
    const QString decoded = QStringLiteral("   \naddr:12  color:R  type:P  downCount:30\naddr:1  color:Y  type:P  downCount:99\n");
    // The second batch holds a line for address 12 with a wrong check and then address 7. The log
    // must gain only the address-7 line.
    runLoop("vis_recv", {
        {"first lines", [] { return true; }, [this, lines] { boardSends(lines); }},
        {"decoded", [decoded] { return logText().contains(decoded); },
            [this] { boardSends("$SIGN,12,P,R,30:39\r\n$SIGN,7,V,G,5:29\r\n"); }},
        {"wrong check skipped", [] { return logText().contains(QLatin1String("addr:7  color:G  type:V")); }, [] {}},
    });
    const QString log = logText();
    // The loop logs the board serial when it starts.
    QVERIFY(log.contains(QStringLiteral("   deviceID:") + boardSerialText));
    QVERIFY(log.contains(QStringLiteral("   $SIGN,12,P,R,30:38")));
    QVERIFY(log.contains(QLatin1String("   \naddr:7  color:G  type:V  downCount:5\n")));
    // One "addr:12" line shows that the wrong-check line was skipped.
    QCOMPARE(log.count(QLatin1String("addr:12")), 1);
}

void TestCountdownWindow::gatLoopRepublishes_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("packets"); // the "packet" value of each re-publish
    const QString line1 = "addr:1  color:red  flash_flag:1  dispNum:30--";
    const QString line2 = "addr:2  color:red  flash_flag:1  dispNum:30--";
    const QString green = "--addr:5  color:green  flash_flag:0  dispNum:10--addr:6  color:green  flash_flag:0  dispNum:10--";
    // In each packet value, newlines become "--".
    QTest::newRow("two records") << 0 << hex("55AA020F1E171E1A") << QStringList{"--" + line1 + line2};
    QTest::newRow("two frames in one read") << 0 << hex("55AA020F1E171E1A55AA02290A310A1A")
                                            << QStringList{"--" + line1 + line2, green};
    QTest::newRow("filter keeps address 1") << 2 << hex("55AA020F1E171E1A") << QStringList{"--" + line1};
    // A frame whose records are all filtered out is still re-published, as "--".
    QTest::newRow("filter keeps none") << 40 << hex("55AA020F1E171E1A") << QStringList{"--"};
    QTest::newRow("no records") << 0 << hex("55AA0000") << QStringList{"--"};
    QTest::newRow("wrong check dropped") << 0 << hex("55AA020F1E171E1B") << QStringList();
}

void TestCountdownWindow::gatLoopRepublishes()
{
    QFETCH(int, filter);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, packets);
    // The filter is the gat_lightAddr1 spin value.
    row("gat_lightAddr1")->spinBox->setValue(filter);
    // The field is cleared so the test can see that the loop fills it from the board serial.
    row("gat_computeNumber")->lineEdit->clear();
    const QString rawLog = QStringLiteral("   ") + QString::fromLatin1(bytes.toHex());
    runLoop("gat_recv", {
        {"frame", [] { return true; }, [this, bytes] { boardSends(bytes); }},
        {"logged", [rawLog] { return logText().contains(rawLog); }, [] {}},
    });
    // The field holds the serial that was read, and the topics use it.
    QCOMPARE(row("gat_computeNumber")->lineEdit->text(), boardSerialText);
    QList<QPair<QString, QByteArray>> expected;
    for (const QString& packet : packets) {
        expected.append({QStringLiteral("thing/SN-CD-01/sv/property/push"),
            QByteArray(R"({"method":"thing/sv/property/push","params":[{"drtPkt":{"dtTyp":"str","packet":")")
                + packet.toUtf8() + "\"}}]}\r\n"});
    }
    QCOMPARE(republishedUntilProbe(), expected);
    // The packet is copied so replace can turn "--" back into the newlines the log shows.
    for (QString packet : packets)
        QVERIFY2(logText().contains(QStringLiteral("   ") + packet.replace(QLatin1String("--"), QLatin1String("\n"))),
            qPrintable(packet));
}

void TestCountdownWindow::republishTopic_data()
{
    QTest::addColumn<QByteArray>("boardSerial"); // file contents; "-" for no file
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("topic"); // empty: refused
    // A serial read from the file wins over the typed number and is trimmed.
    QTest::newRow("serial number read") << QByteArray("  PF2ABC \n") << "typed" << "thing/PF2ABC/sv/property/push";
    // When there is no file, or the file holds a placeholder, the typed number is used.
    QTest::newRow("no serial file keeps the typed number") << QByteArray("-") << "PC7" << "thing/PC7/sv/property/push";
    QTest::newRow("placeholder keeps the typed number") << QByteArray("To be filled by O.E.M.\n") << "PC7"
                                                        << "thing/PC7/sv/property/push";
    QTest::newRow("empty number") << QByteArray("") << "" << "thing//sv/property/push";
    // A number that makes an invalid topic is not forwarded, and the log says so.
    QTest::newRow("slash refused") << QByteArray("-") << "a/b" << "";
    QTest::newRow("wildcard refused") << QByteArray("None") << "#" << "";
}

void TestCountdownWindow::republishTopic()
{
    QFETCH(QByteArray, boardSerial);
    QFETCH(QString, typed);
    QFETCH(QString, topic);
    // "-" in the row means the source points at a file that does not exist.
    if (boardSerial == "-")
        boardSerial::setSourceFile(QDir::current().absoluteFilePath(QStringLiteral("no_such_file")));
    else
        setBoardSerial(boardSerial);
    row("gat_lightAddr1")->spinBox->setValue(0);
    row("gat_computeNumber")->lineEdit->setText(typed);
    runLoop("gat_recv", {
        {"frame", [] { return true; }, [this] { boardSends(hex("55AA0000")); }},
        {"logged", [] { return logText().contains(QLatin1String("   55aa0000")); }, [] {}},
    });
    const QList<QPair<QString, QByteArray>> messages = republishedUntilProbe();
    // deviceID is logged only when a serial was read from the file.
    const bool serialRead = topic.contains(QLatin1String("PF2ABC"));
    QCOMPARE(logText().contains(QLatin1String("deviceID:")), serialRead);
    if (topic.isEmpty()) {
        QVERIFY(messages.isEmpty());
        QVERIFY(logText().contains(QStringLiteral("未转发")));
        return;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first, topic);
}

void TestCountdownWindow::gateDuringLoop()
{
    row("gat_type")->comboBox->setCurrentIndex(0);
    row("vis_type")->comboBox->setCurrentIndex(0);
    row("vis_colorType")->comboBox->setCurrentIndex(0);
    row("vis_lightAddr")->spinBox->setValue(12);
    row("vis_downCount")->spinBox->setValue(30);
    itemUnit_ts* otherModel = nullptr;
    // This is another model's form, which the traces call RM1104; its press must be ignored too.
    for (itemUnit_ts& item : deviceModelList[4].paramsList) {
        if (item.key == QLatin1String("config_mode"))
            otherModel = &item;
    }
    QVERIFY(otherModel && otherModel->pushButton);
    // Four presses are ignored, while the two send presses go through even though the loop is
    // running.
    runLoop("vis_recv", {
        {"ignored presses", [] { return true; }, [otherModel] {
             row("config_mode")->pushButton->click();
             row("get_sensorParams")->pushButton->click();
             row("gat_recv")->pushButton->click();
             otherModel->pushButton->click();
             row("vis_send")->pushButton->click();
             row("gat_send")->pushButton->click();
         }},
        {"sends arrived", [this] { return toBoards.size() >= 2; }, [] {}},
    });
    // The expected GAT frame is built from the current fields, with flash at position 0.
    const QByteArray gat = *buildGatFrame(row("gat_colorType")->comboBox->currentIndex(), 0,
        row("gat_lightAddr1")->spinBox->value(), row("gat_lightAddr2")->spinBox->value(),
        row("gat_downCount")->spinBox->value());
    QCOMPARE(toBoards, (QList<QByteArray>{"$SIGN,12,P,R,30:38\r\n", gat}));
    // The other receive loop never started.
    QCOMPARE(row("gat_recv")->pushButton->text(), idle);
    // No configuration frame reached the module.
    QVERIFY(countdown->requests().isEmpty());
    const QStringList trace = traces->messages();
    // Each ignored press leaves a trace that names it and the running loop.
    for (const char* ignored : {"RM1104_CD config_mode", "RM1104_CD get_sensorParams", "RM1104_CD gat_recv", "RM1104 config_mode"}) {
        const QString line = QStringLiteral("ignored %1 while RM1104_CD vis_recv runs").arg(QLatin1String(ignored));
        QVERIFY2(trace.contains(line), qPrintable(line));
    }
    // Once the loop has ended, commands run again.
    press("reset_device");
    // After the loop, the restart command is the first thing the module receives.
    QCOMPARE(countdown->requests(), QList<QByteArray>{hex("032201DA")});
}

void TestCountdownWindow::typedPacketDuringGatLoop()
{
    QLineEdit* packet = row("gat_getPacket")->lineEdit;
    // The typed packet decoded during the loop is logged with three leading blanks.
    const QString console = QStringLiteral("   \naddr:1  color:red  flash_flag:1  dispNum:30\naddr:2  color:red  flash_flag:1  dispNum:30\n");
    // With a packet typed, pressing the loop's own button decodes the packet and the loop keeps
    // running. The packet is then cut to five ignored characters, so the final stop press ends the
    // loop.
    runLoop("gat_recv", {
        {"typed packet", [] { return true; }, [packet] {
             packet->setText(QStringLiteral("55 AA 02 0F 1E 17 1E 1A"));
             row("gat_recv")->pushButton->click();
         }},
        {"console entry", [console] { return logText().contains(console); }, [packet] { packet->setText("55 AA"); }},
        {"still running", [] { return row("gat_recv")->pushButton->text() == running; }, [] {}},
    });
    // A typed packet decoded during the loop is not re-published.
    QVERIFY(republishedUntilProbe().isEmpty());
}

// Last: the window closes while a loop waits, with the application's own
// event loop running, so closing it quits the application.
void TestCountdownWindow::windowClosedDuringLoop()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(row("vis_recv")->pushButton->text(), idle);
    // The single step closes the window once the loop is running. The abort stops the loop and
    // sends a NUL to end the wait.
    DuringLoop script({{"loop running", [] { return row("vis_recv")->pushButton->text() == running; },
                          [this] { window->close(); }}},
        [this] { row("vis_recv")->pushButton->click(); pty->send("\x00"); });
    bool pressReturned = false;
    // The press is queued so that it runs inside qApp->exec(), like a user's click.
    QTimer::singleShot(0, this, [this, &pressReturned] {
        press("vis_recv");
        pressReturned = true;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    const std::clock_t cpuBefore = std::clock();
    // exec returns when closing the last window quits the application.
    qApp->exec();
    const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;
    QVERIFY2(script.failure.isEmpty(), qPrintable(script.failure));
    QVERIFY(pressReturned);
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    // Less than 1.5 s of CPU time shows that the waiting loop does not spin.
    QVERIFY2(cpuMs < 1500, qPrintable(QString::number(cpuMs)));
    QCOMPARE(row("vis_recv")->pushButton->text(), idle);
    // The loop traces that the window's closing ended it.
    QVERIFY(traces->messages().contains(QStringLiteral("RM1104_CD vis_recv loop ends: window closed")));
}

QTEST_MAIN(TestCountdownWindow)
#include "tst_countdownwindow.moc"
