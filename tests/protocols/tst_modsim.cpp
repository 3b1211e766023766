// The module simulator the handler tests rely on: its answers, state and
// fault modes and its gateway relay on a real broker; and the modsim program
// itself in every mode. Its pseudo-terminal's timing is in tst_modsimsplit.
#include "protocols/attributeframe.h"
#include "protocols/configframe.h"
#include "protocols/gatewayenvelope.h"
#include "protocols/paramreply.h"
#include "protocols/ttmtext.h"
#include "serialend.h"
#include "testkit.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/modulesimulator.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <mosquitto.h>

using namespace modsim;

namespace {
// Turns the hexadecimal text of an expected frame into bytes, so "03550113" becomes the four bytes
// 03 55 01 13.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Falls back to a profile carrying the given name, the 31-byte standard reply layout and false
// when profileFor knows no such code, so every row still gets a simulator to ask.
ModuleSimulator simulatorFor(const QString& model)
{
    const std::optional<ModelProfile> profile = profileFor(model);
    return ModuleSimulator(profile.value_or(ModelProfile{model, ReplyLayout::Standard31, false}));
}

// A plain MQTT client in the tool's place: publishes requests and keeps
// what arrives on the topic it subscribed.
class BrokerClient {
public:
    // With no client id mosquitto needs a clean session, hence true; passing this as the user data
    // lets the static callbacks cast back to the object, and a failed allocation leaves m_client
    // null, which subscribe and the destructor check.
    BrokerClient() { m_client = mosquitto_new(nullptr, true, this); }
    ~BrokerClient()
    {
        if (!m_client)
            return;
        // The client is disconnected first and its network thread stopped before
        // mosquitto_destroy, because that thread still uses the client until loop_stop returns.
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, true);
        mosquitto_destroy(m_client);
    }
    // Connects and waits until the broker has granted the subscription.
    bool subscribe(quint16 port, const char* topic)
    {
        if (!m_client)
            return false;
        // Both callbacks run on the network thread that mosquitto_loop_start creates, so they
        // touch the shared fields only under m_mutex; they are set before connecting so no grant
        // or message can arrive unhandled.
        mosquitto_subscribe_callback_set(m_client, [](mosquitto*, void* self, int, int, const int*) {
            auto* client = static_cast<BrokerClient*>(self);
            QMutexLocker lock(&client->m_mutex);
            client->m_subscribed = true;
        });
        mosquitto_message_callback_set(m_client, [](mosquitto*, void* self, const mosquitto_message* message) {
            auto* client = static_cast<BrokerClient*>(self);
            QMutexLocker lock(&client->m_mutex);
            client->m_messages << QByteArray(static_cast<const char*>(message->payload), message->payloadlen);
        });
        // A keepalive of 30 seconds; either a refused connection or a thread that fails to start
        // makes subscribe report false.
        if (mosquitto_connect(m_client, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS
            || mosquitto_loop_start(m_client) != MOSQ_ERR_SUCCESS)
            return false;
        // The grant comes back asynchronously through the callback, so the call only returns true
        // once the broker has confirmed it; a request published earlier could have its QoS 0 reply
        // pushed before this client listens, and lose it.
        mosquitto_subscribe(m_client, nullptr, topic, 0);
        return testkit::waitUntil([this] {
            QMutexLocker lock(&m_mutex);
            return m_subscribed;
        });
    }
    void publish(const char* topic, const QByteArray& payload)
    {
        // QoS 0 and not retained, so the message reaches only subscribers already present when the
        // broker handles it; the result is not checked.
        mosquitto_publish(m_client, nullptr, topic, payload.size(), payload.constData(), 0, false);
    }
    // Returns a copy taken under the lock, so a caller can inspect it while the network thread
    // keeps appending.
    QList<QByteArray> messages()
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }

private:
    mosquitto* m_client = nullptr;
    QMutex m_mutex;
    // Payloads in the order the callback received them.
    QList<QByteArray> m_messages;
    // Set once by the subscribe callback, never reset.
    bool m_subscribed = false;
};

// The modsim program, started with its options; ends with the test.
class ModsimProgram {
public:
    // Both output signals are connected before start so nothing printed early is lost.
    explicit ModsimProgram(const QStringList& arguments)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_output += m_process.readAllStandardOutput();
        });
        // Kept for the cases that check it, and still shown in the test's log.
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
            const QByteArray errors = m_process.readAllStandardError();
            m_errors += errors;
            std::fwrite(errors.constData(), 1, size_t(errors.size()), stderr);
        });
        m_process.start(QStringLiteral(MODSIM_PROGRAM), arguments);
    }
    ~ModsimProgram()
    {
        // Terminates first and kills only if the program has not ended within waitUntil's default
        // wait, then waits again so the QProcess is not destroyed while its child still runs.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!testkit::waitUntil([this] { return m_process.state() == QProcess::NotRunning; }))
            m_process.kill();
        testkit::waitUntil([this] { return m_process.state() == QProcess::NotRunning; });
    }
    // The first line it prints: the serial port to open.
    QString portLine()
    {
        // Returns once a newline arrived or the program ended; in the second case indexOf gives -1
        // and left(-1) yields the whole buffer, so a failing caller still shows what was printed.
        testkit::waitUntil([this] { return m_output.contains('\n') || m_process.state() == QProcess::NotRunning; });
        return QString::fromLocal8Bit(m_output.left(m_output.indexOf('\n')));
    }
    bool waitForOutput(const QByteArray& text)
    {
        // Searches everything printed since start, so text that appeared before this call also
        // counts.
        return testkit::waitUntil([&] { return m_output.contains(text); });
    }
    QByteArray output() const { return m_output; }
    bool waitForErrors(const QByteArray& text)
    {
        // Like waitForOutput, over everything written to standard error so far.
        return testkit::waitUntil([&] { return m_errors.contains(text); });
    }
    QByteArray errors() const { return m_errors; }
    // Lines typed on its standard input.
    void type(const QByteArray& lines) { m_process.write(lines); }
    // Whether it ended by itself, having printed everything.
    bool waitForExit()
    {
        // Returns whether the program ended on its own within the wait.
        return testkit::waitUntil([this] { return m_process.state() == QProcess::NotRunning; });
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

// What modsim --help prints.
QString helpText()
{
    ModsimProgram modsim({"--help"});
    // Gives an empty string if the program does not exit in time, so every help check then fails
    // and prints that empty text.
    return modsim.waitForExit() ? QString::fromUtf8(modsim.output()) : QString();
}

// Whether a reply is complete: the expected bytes' count, or one whole JSON
// text when JSON is expected.
bool replyComplete(const QByteArray& received, const QByteArray& expected, bool json)
{
    // For JSON, fromJson yields a null document until the buffer parses as one whole text, so a
    // partial push keeps the wait going; for raw bytes the count decides, e.g. four received bytes
    // complete the 03 55 01 13 reply.
    return json ? !QJsonDocument::fromJson(received).isNull() : received.size() >= expected.size();
}

QByteArray gatewayRead(const char* group)
{
    // A read request for one named group in the gateway envelope, or an empty array when the
    // envelope cannot be built.
    return buildGatewayRequest(GatewayDirection::Read, QStringLiteral("gw"), gatewayReadPayload(QString::fromLatin1(group)))
        .value_or(QByteArray());
}

// The push expected for a "deviceInfor" read from GW_D48B, both over the pseudo-terminal and
// through the broker; it is always compared as a parsed document, so key order and spacing do not
// matter.
const QByteArray deviceInforReply = R"({"method":"thing/sv/config/push","params":[{"deviceInfor":{"appId":"00000000",)"
                                    R"("cltNumb":2,"dbe":0,"dvId":"00000001","netCh":0,"ver":"1.0.0"}}]})";

QByteArray radioReply(const QByteArray& bandwidth)
{
    // Only the bandwidth code differs between the two gateway models; it is spliced in as raw JSON
    // text, so it must itself be a valid JSON value such as 1 or 7.
    return R"({"method":"thing/sv/config/push","params":[{"lwqnRf0":{"band":1,"bf":433000000,"br":2,"ch":0,"cs":100,)"
           R"("lr_bw":)" + bandwidth + R"(,"lr_cr":1,"lr_sf":7,"pwr":0}}]})";
}
}

// Each *_data slot fills the table its namesake reads with QFETCH, once per row.
class TestModuleSimulator : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void settingsReadBack_data();
    void settingsReadBack();
    void faults_data();
    void faults();
    void factoryResetAndConfigMode();
    void replyInAnotherLayout();
    void gatewayRelay();
    void program_data();
    void program();
    void programGatewayThroughBroker();
    void help_data();
    void help();
    void programBoardTraffic_data();
    void programBoardTraffic();
};

void TestModuleSimulator::answers_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // Each request is a frame whose leading byte counts the bytes after it (03 then 26 01 8E); an
    // empty reply means the simulator must stay silent, as when the last byte or the leading count
    // is altered.
    QTest::newRow("enter config") << "RM1104" << hex("0326018E") << hex("03550113");
    QTest::newRow("leave config") << "RM1104" << hex("03260089") << hex("03550113");
    QTest::newRow("channel 16") << "RM1201" << hex("0301103C") << hex("03550113");
    QTest::newRow("device id") << "RM1102" << hex("060D785634126F") << hex("03550113");
    QTest::newRow("group 16 refused") << "RM1104" << buildCommandFrame(CMD_SET_GROUP_ID, 0x10) << hex("03EE00CC");
    QTest::newRow("RM1102 has no 0x0A") << "RM1102" << buildCommandFrame(CMD_SET_RF_PROTOCOL, 1) << hex("03EE00CC");
    QTest::newRow("RM1102 group refused") << "RM1102" << buildCommandFrame(CMD_SET_GROUP_ID, 1) << hex("03EE00CC");
    QTest::newRow("unknown command") << "RM0605" << buildCommandFrame(0x77, 1) << hex("03EE00CC");
    QTest::newRow("id in a short frame") << "RM0605" << buildCommandFrame(CMD_SET_DEVICE_ID, 1) << hex("03EE00CC");
    QTest::newRow("bad crc is ignored") << "RM1104" << hex("0326018F") << QByteArray();
    QTest::newRow("length byte off is ignored") << "RM1104" << hex("0426018E") << QByteArray();
}

void TestModuleSimulator::answers()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    ModuleSimulator module = simulatorFor(model);
    // Both sides are compared as spaced hex so a mismatch prints readable bytes.
    QCOMPARE(module.answer(request).toHex(' '), reply.toHex(' '));
}

void TestModuleSimulator::settingsReadBack_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("layout");
    // One row per model code; the layout is kept as an int because its value is also the expected
    // length of the parameter reply.
    for (const QString& code : modelCodes())
        QTest::newRow(code.toLatin1()) << code << int(profileFor(code)->layout);
}

// Writes each setting, then reads them back through one parameter request; the simulator logs
// every request, so three settings, the protocol and the read give 5, and the target and group
// writes make 7.
void TestModuleSimulator::settingsReadBack()
{
    QFETCH(QString, model);
    QFETCH(int, layout);
    ModuleSimulator module = simulatorFor(model);
    module.setSoftVersion(0x12);
    const bool hasGroup = layoutHasTargetAndGroup(ReplyLayout(layout));
    QVERIFY(verdictReplyPassesCheck(module.answer(buildCommandFrame(CMD_SET_CHANNEL, 16))));
    QVERIFY(verdictReplyPassesCheck(module.answer(buildCommandFrame(CMD_SET_CHANNEL_STEP, 20))));
    QVERIFY(verdictReplyPassesCheck(module.answer(buildNumberFrame(CMD_SET_DEVICE_ID, 0x12345678))));
    // RM1102 refuses CMD_SET_RF_PROTOCOL, so it gets its protocol through the UART output mode
    // instead, and the read-back still expects 1 in rfProtocol.
    const quint8 protocolCommand = model == QLatin1String("RM1102") ? CMD_SET_UART_OUTPUT_MODE : CMD_SET_RF_PROTOCOL;
    QCOMPARE(module.answer(buildCommandFrame(protocolCommand, 1)), ModuleSimulator::ackFrame());
    if (hasGroup) {
        QCOMPARE(module.answer(buildNumberFrame(CMD_SET_TARGET_ID, 0xCAFE)), ModuleSimulator::ackFrame());
        QCOMPARE(module.answer(buildCommandFrame(CMD_SET_GROUP_ID, 0x0A)), ModuleSimulator::ackFrame());
    }
    const QByteArray reply = module.answer(buildCommandFrame(CMD_GET_PARAMS, 1));
    // The reply's byte count must equal the layout's value, e.g. 31 for Standard31.
    QCOMPARE(reply.size(), layout);
    const std::optional<ParamReply> values = decodeParamReply(reply, ReplyLayout(layout));
    QVERIFY(values);
    QCOMPARE(int(values->softVersion), 0x12);
    QCOMPARE(int(values->channel), 16);
    QCOMPARE(int(values->channelStep), 20);
    QCOMPARE(int(values->rfProtocol), 1);
    QCOMPARE(values->deviceId, 0x12345678u);
    // Layouts without target and group must read back zeros there, since those settings were never
    // written.
    QCOMPARE(values->targetId, hasGroup ? 0xCAFEu : 0u);
    QCOMPARE(int(values->groupId), hasGroup ? 0x0A : 0);
    QCOMPARE(module.requests().size(), hasGroup ? 7 : 5);
}

void TestModuleSimulator::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("replies");
    QTest::addColumn<bool>("passesCheck");
    // The verdict code expected in byte 1 of the reply to the config-mode request; 0 where no
    // reply is expected.
    QTest::addColumn<int>("verdict");
    QTest::newRow("none") << "none" << true << true << int(REPLY_ACK);
    QTest::newRow("no reply") << "no-reply" << false << false << 0;
    QTest::newRow("wrong crc") << "wrong-crc" << true << false << int(REPLY_ACK);
    QTest::newRow("wrong length") << "wrong-length" << true << false << int(REPLY_ACK);
    QTest::newRow("refuse") << "refuse" << true << true << int(REPLY_NACK);
}

void TestModuleSimulator::faults()
{
    QFETCH(QString, fault);
    QFETCH(bool, replies);
    QFETCH(bool, passesCheck);
    QFETCH(int, verdict);
    ModuleSimulator module = simulatorFor("RM1104");
    module.setFault(*faultFromName(fault));
    // Each fault is applied to both a verdict-style request and a parameter read, so it must shape
    // both kinds of reply.
    for (const QByteArray& request : {buildCommandFrame(CMD_CONFIG_MODE, 1), buildCommandFrame(CMD_GET_PARAMS, 1)}) {
        const QByteArray reply = module.answer(request);
        QCOMPARE(!reply.isEmpty(), replies);
        // A parameter read is checked as a 31-byte parameter reply only when the row expects an
        // acknowledgment; under "refuse" it gets a verdict frame like any other request.
        const bool isParams = request.at(1) == char(CMD_GET_PARAMS) && verdict == REPLY_ACK;
        QCOMPARE(isParams ? replyPassesCheck(reply, 31) : verdictReplyPassesCheck(reply), passesCheck);
        if (replies)
            QCOMPARE(int(quint8(reply.at(1))), isParams ? int(REPLY_PARAMS) : verdict);
    }
    // Unknown fault names give no value, so the rows above depend on faultFromName knowing each of
    // theirs.
    QVERIFY(!faultFromName("sometimes"));
}

void TestModuleSimulator::factoryResetAndConfigMode()
{
    ModuleSimulator module = simulatorFor("RM1104");
    module.setRequireConfigMode(true);
    // While config mode is required, a setting sent outside it gets no reply at all rather than a
    // refusal.
    QVERIFY(module.answer(buildCommandFrame(CMD_SET_CHANNEL, 9)).isEmpty());
    module.answer(buildCommandFrame(CMD_CONFIG_MODE, 1));
    QVERIFY(module.inConfigMode());
    QCOMPARE(module.answer(buildCommandFrame(CMD_SET_CHANNEL, 9)), ModuleSimulator::ackFrame());
    module.answer(buildNumberFrame(CMD_SET_ROLL_ID, 0x55AA));
    QCOMPARE(module.rollId(), 0x55AAu);
    // The reset must leave config mode and restore channel 0, step 100 and roll id 0, as the
    // checks below require.
    QCOMPARE(module.answer(buildCommandFrame(CMD_FACTORY_RESET, 1)), ModuleSimulator::ackFrame());
    QVERIFY(!module.inConfigMode());
    QCOMPARE(int(module.settings().channel), 0);
    QCOMPARE(int(module.settings().channelStep), 100);
    QCOMPARE(module.rollId(), 0u);
    module.setRefusedCommands({CMD_CONFIG_MODE});
    // A refused config-mode request answers with the refusal frame and must not enter config mode.
    QCOMPARE(module.answer(buildCommandFrame(CMD_CONFIG_MODE, 1)), ModuleSimulator::refusalFrame());
    QVERIFY(!module.inConfigMode());
}

void TestModuleSimulator::replyInAnotherLayout()
{
    ModuleSimulator module = simulatorFor("RM0706_NEW");
    // The override wins over the profile's layout: the reply is 31 bytes, and decodeParamReply
    // rejects it when asked for Sync32, so each layout must be decoded with its own.
    module.setReplyLayout(ReplyLayout::Standard31);
    const QByteArray reply = module.answer(buildCommandFrame(CMD_GET_PARAMS, 1));
    QCOMPARE(reply.size(), 31);
    QVERIFY(!decodeParamReply(reply, ReplyLayout::Sync32));
    QVERIFY(decodeParamReply(reply, ReplyLayout::Standard31));
}

void TestModuleSimulator::gatewayRelay()
{
    testkit::MosquittoBroker broker;
    QVERIFY(broker.start());
    ModuleSimulator module = simulatorFor("RM1104");
    // The relay answers through the same simulator via answerer(), which is why the module is in
    // config mode afterwards.
    GatewayRelay relay(QStringLiteral("G7"), module.answerer());
    QCOMPARE(relay.commandTopic(), QStringLiteral("thing/G7/gw/config/get"));
    QCOMPARE(relay.replyTopic(), QStringLiteral("thing/G7/sv/config/push"));
    QVERIFY(relay.start(QStringLiteral("127.0.0.1"), broker.port()));
    // The relay must have subscribed before the tool publishes, or the non-retained request would
    // reach nobody.
    QVERIFY(testkit::waitUntil([&] { return relay.isReady(); }, 5000));

    BrokerClient tool;
    QVERIFY(tool.subscribe(broker.port(), "thing/G7/sv/config/push"));
    tool.publish("thing/G7/gw/config/get", buildCommandFrame(CMD_CONFIG_MODE, 1));
    QVERIFY(testkit::waitUntil([&] { return tool.messages().size() == 1; }, 5000));
    QCOMPARE(tool.messages().first(), ModuleSimulator::ackFrame());
    QVERIFY(module.inConfigMode());
}

void TestModuleSimulator::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("json");
    // The query text for the baud rate setting, as the TTM command table spells it.
    const QByteArray bpsQuery = findTtmCommand(QStringLiteral("uartBaudrate"))->query.toUtf8();
    QTest::newRow("RM1104 channel setting") << QStringList{"--model", "RM1104", "--version", "12"}
                                           << buildCommandFrame(CMD_SET_CHANNEL, 16) << hex("03550113") << false;
    QTest::newRow("GW_D48 whitelist read") << QStringList{"--model", "GW_D48"} << gatewayRead("nodeId")
                                           << QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":{"list":[]}}]})")
                                           << true;
    QTest::newRow("GW_D48B group read") << QStringList{"--model", "GW_D48B"} << gatewayRead("deviceInfor")
                                        << deviceInforReply << true;
    // 125 kHz in each model's bandwidth codes.
    QTest::newRow("GW_D48 radio read") << QStringList{"--model", "GW_D48"} << gatewayRead("lwpnRf0")
                                       << radioReply("1") << true;
    QTest::newRow("GW_D48B radio read") << QStringList{"--model", "GW_D48B"} << gatewayRead("lwpnRf0")
                                        << radioReply("7") << true;
    QTest::newRow("RM0124B query") << QStringList{"--model", "RM0124B"} << bpsQuery
                                   << QByteArray("TTM:BPS-115200\r\n") << false;
    QTest::newRow("RM0124B setting") << QStringList{"--model", "RM0124B"}
                                     << buildTtmSetting(*findTtmCommand(QStringLiteral("CIT")), QStringLiteral("50"))->toUtf8()
                                     << QByteArray("TTM:OK\r\n") << false;
    QTest::newRow("RM0302 parameter read") << QStringList{"--model", "RM0302"} << buildAttrRequest(ATTR_CMD_PARAMS)
                                           << hex("5AA50200030F13") << false;
    // Under wrong-crc the reply differs only in its last byte, 14 where the plain reply ends in
    // 13.
    QTest::newRow("RM0302 wrong sum") << QStringList{"--model", "RM0302", "--fault", "wrong-crc"}
                                      << buildAttrRequest(ATTR_CMD_PARAMS) << hex("5AA50200030F14") << false;
}

void TestModuleSimulator::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, json);
    ModsimProgram modsim(arguments);
    const QString port = modsim.portLine();
    // The program's first line names the pseudo-terminal to open; printed into the failure message
    // when it does not start with /dev/.
    QVERIFY2(port.startsWith(QLatin1String("/dev/")), qPrintable(port));
    SerialEnd tool(port);
    QVERIFY(tool.send(request));
    // Up to 5000 ms for a whole reply; on failure the bytes received so far are shown in hex.
    QVERIFY2(testkit::waitUntil([&] { return replyComplete(tool.received, reply, json); }, 5000),
        tool.received.toHex(' ').constData());
    if (json)
        QCOMPARE(QJsonDocument::fromJson(tool.received), QJsonDocument::fromJson(reply));
    else
        QCOMPARE(tool.received.toHex(' '), reply.toHex(' '));
    // By now its standard output must also contain ">> ".
    QVERIFY(modsim.waitForOutput(">> "));
}

void TestModuleSimulator::programGatewayThroughBroker()
{
    testkit::MosquittoBroker broker;
    QVERIFY(broker.start());
    // With --mqtt and --gateway the program still opens its pseudo-terminal, and also relays for
    // gateway G9 on the broker.
    ModsimProgram modsim({"--model", "GW_D48B", "--mqtt", QStringLiteral("127.0.0.1:%1").arg(broker.port()),
        "--gateway", "G9"});
    QVERIFY(modsim.portLine().startsWith(QLatin1String("/dev/")));
    // The tool subscribes and publishes only after the program announces its topics, so the
    // request cannot go out before the program listens.
    QVERIFY2(modsim.waitForOutput("mqtt: answering thing/G9/gw/config/get on thing/G9/sv/config/push"),
        modsim.output().constData());
    BrokerClient tool;
    QVERIFY(tool.subscribe(broker.port(), "thing/G9/sv/config/push"));
    tool.publish("thing/G9/gw/config/get", gatewayRead("deviceInfor"));
    QVERIFY(testkit::waitUntil([&] { return tool.messages().size() == 1; }, 5000));
    QCOMPARE(QJsonDocument::fromJson(tool.messages().first()), QJsonDocument::fromJson(deviceInforReply));
}

void TestModuleSimulator::help_data()
{
    QTest::addColumn<QStringList>("fragments");
    // Each row lists fragments that the --help text must contain.
    QTest::newRow("where the commands are read") << QStringList{"standard input with --model RM1104_CD only"};
    QTest::newRow("sign") << QStringList{"sign <address> <P|V> <R|Y|G|W> <count>", "P motor vehicles, V pedestrians",
        "red, yellow, green or white"};
    QTest::newRow("gat") << QStringList{"gat <colour 0-3> <flash 0|1> <address1> <address2> <count>",
        "0 black, 1 green, 2 yellow, 3 red", "0 steady, 1 flashing", "address, 0-31", "0-255"};
    QTest::newRow("raw") << QStringList{"raw <hex>", "the bytes in hexadecimal"};
}

void TestModuleSimulator::help()
{
    QFETCH(QStringList, fragments);
    const QString help = helpText();
    // Every row also checks the --model option's line.
    QVERIFY(help.contains(QLatin1String("--model <code>")));
    for (const QString& fragment : fragments)
        QVERIFY2(help.contains(fragment), qPrintable(fragment + QLatin1String(" not in:\n") + help));
}

// RM1104_CD's standard input: a command is sent on the port; a line that is
// none is answered with the syntax --help gives, and sends nothing.
void TestModuleSimulator::programBoardTraffic_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("sent"); // empty: refused
    QTest::newRow("red, flashing, boards 1 and 2 show 30") << QByteArray("gat 3 1 1 2 30") << hex("55aa020f1e171e1a");
    QTest::newRow("colour beyond 0-3") << QByteArray("gat 4 1 1 2 30") << QByteArray();
    QTest::newRow("no such command") << QByteArray("hello 1") << QByteArray();
}

void TestModuleSimulator::programBoardTraffic()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, sent);
    ModsimProgram modsim({"--model", "RM1104_CD"});
    const QString port = modsim.portLine();
    QVERIFY2(port.startsWith(QLatin1String("/dev/")), qPrintable(port));
    SerialEnd tool(port);
    // The typed line needs its newline for the program to read it.
    modsim.type(line + '\n');
    if (!sent.isEmpty()) {
        // An accepted line is echoed after "=> " as spaced hex, and the same bytes must then
        // arrive on the port.
        QVERIFY2(modsim.waitForOutput("=> " + sent.toHex(' ') + '\n'), modsim.output().constData());
        QVERIFY(testkit::waitUntil([&] { return tool.received.size() >= sent.size(); }, 5000));
        QCOMPARE(tool.received.toHex(' '), sent.toHex(' '));
        return;
    }
    // A refused line prints "expected: " on standard error, followed by the accepted syntaxes.
    QVERIFY2(modsim.waitForErrors("expected: "), modsim.errors().constData());
    QVERIFY(modsim.waitForErrors("\n"));
    const QByteArray errors = modsim.errors();
    // Takes the text after "expected: " up to the end of its line and splits it at " | ", which
    // must give three syntaxes.
    const int from = errors.indexOf("expected: ") + int(qstrlen("expected: "));
    const QStringList syntaxes = QString::fromUtf8(errors.mid(from, errors.indexOf('\n', from) - from)).split(" | ");
    QCOMPARE(syntaxes.size(), 3);
    const QString help = helpText();
    for (const QString& syntax : syntaxes)
        QVERIFY2(help.contains(QLatin1String("  ") + syntax + QLatin1Char('\n')), qPrintable(syntax));
    // The port stays quiet: the next command's bytes are the first it gets.
    modsim.type("raw 01\n");
    QVERIFY(modsim.waitForOutput("=> 01\n"));
    // Byte 01 must be the first thing received, which shows the refused line sent nothing.
    QVERIFY(testkit::waitUntil([&] { return !tool.received.isEmpty(); }, 5000));
    QCOMPARE(tool.received.toHex(' '), QByteArray("01"));
}

// Runs the slots in declaration order under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestModuleSimulator)
#include "tst_modsim.moc"
