// The simulated gateway: its request framing on a pseudo-terminal and a
// round trip through a broker as an MQTT client.
#include "link/mqttclient.h"
#include "testkit.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/gatewaysimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using modsim::GatewaySimulator;

Q_DECLARE_METATYPE(GatewayModel)

class TestGatewaySim : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the raw bytes, the frames expected from them in order, and what should stay
    // in the buffer afterwards.
    void framing_data();
    void framing();
    void keepsGroups_data();
    void keepsGroups();
    void roundTripThroughBroker();
};

void TestGatewaySim::framing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QByteArray>("left");
    QTest::newRow("one") << QByteArray(R"({"a":1})") << QList<QByteArray>{R"({"a":1})"} << QByteArray();
    QTest::newRow("noise before") << QByteArray("\r\nxx{\"a\":{}}") << QList<QByteArray>{R"({"a":{}})"} << QByteArray();
    QTest::newRow("braces in a string") << QByteArray(R"({"a":"}{\"}"}{"b")")
                                        << QList<QByteArray>{R"({"a":"}{\"}"})"} << QByteArray(R"({"b")");
    QTest::newRow("two") << QByteArray(R"({"a":1}{"b":2})") << QList<QByteArray>{R"({"a":1})", R"({"b":2})"} << QByteArray();
    QTest::newRow("incomplete") << QByteArray(R"({"a":{"b":1})") << QList<QByteArray>{} << QByteArray(R"({"a":{"b":1})");
    QTest::newRow("no brace") << QByteArray("garbage") << QList<QByteArray>{} << QByteArray();
}

void TestGatewaySim::framing()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QByteArray, left);
    // The framer is a callable that takes the next complete JSON object off the front of the
    // buffer and returns an empty optional once none is complete, so this loop drains the buffer.
    // The rows show its rules. Bytes before the first brace are dropped. Braces inside strings,
    // even after an escaped quote, do not count. For example, {"a":"}{\"}"}{"b" gives one frame
    // and leaves {"b". An incomplete object stays whole. Input with no brace at all is emptied.
    const auto framer = modsim::jsonObjectFrames();
    QList<QByteArray> taken;
    while (const auto request = framer(input))
        taken << *request;
    QCOMPARE(taken, requests);
    QCOMPARE(input, left);
}

void TestGatewaySim::keepsGroups_data()
{
    QTest::addColumn<GatewayModel>("model");
    QTest::addColumn<int>("bandwidth"); // 125 kHz in the model's codes
    QTest::newRow("GW_D48") << GatewayModel::GW_D48 << 1;
    QTest::newRow("GW_D48B") << GatewayModel::GW_D48B << 7;
}

void TestGatewaySim::keepsGroups()
{
    QFETCH(GatewayModel, model);
    QFETCH(int, bandwidth);
    GatewaySimulator sim(model);
    // Each model starts a radio group with its own bandwidth code, as the table's comment gives.
    QCOMPARE(sim.group("lwqnRf2").value("lr_bw").toInt(), bandwidth);
    // A setting names the group with "lwpn", but the simulator keeps it under "lwqn". The "net"
    // read that follows still answers with the push method, names the group with "lwqn", and
    // carries the ch of 9 just set.
    QCOMPARE(sim.answer(R"({"method":"thing/gw/config/set","params":[{"lwpnRf1":{"ch":9}}],"sys":{"ack":1,"src":"gw"}})"),
        GatewaySimulator::settingReply());
    const QJsonObject reply = QJsonDocument::fromJson(
        sim.answer(R"({"method":"thing/net/config/get","params":[{"lwpnRf1":1}],"sys":{"ack":0,"src":"net"}})"))
                                  .object();
    QCOMPARE(reply.value("method").toString(), QStringLiteral("thing/sv/config/push"));
    const QJsonObject radio = reply.value("params").toArray().at(0).toObject().value("lwqnRf1").toObject();
    QCOMPARE(radio.value("ch").toInt(), 9);
    QCOMPARE(radio.value("cs").toInt(), 100);
    // Setting radio 1 leaves radio 0 at its own value.
    QCOMPARE(sim.group("lwqnRf0").value("ch").toInt(), 0);
    // This puts both a radio value and a whitelist entry in place, so the factory reset that
    // follows has something to wipe in each.
    sim.answer(R"({"method":"thing/gw/config/set","params":[{"lwpnRf0":{"lr_bw":2}},)"
               R"({"nodeIdAdd":{"list":["0000ABCD"]}}],"sys":{"ack":1,"src":"gw"}})");
    sim.answer(R"({"method":"thing/gw/config/set","params":[{"factory":1}],"sys":{"ack":1,"src":"gw"}})");
    QCOMPARE(sim.group("lwqnRf1").value("ch").toInt(), 0);
    QCOMPARE(sim.factoryResets(), 1);
    // The factory settings are the model's first ones, every group.
    QCOMPARE(sim.groups(), GatewaySimulator(model).groups());
    QVERIFY(sim.whitelist().isEmpty());
}

void TestGatewaySim::roundTripThroughBroker()
{
    // The broker is a real mosquitto process on its own port, which both the relay and the tool
    // client reach on 127.0.0.1.
    testkit::MosquittoBroker broker;
    QVERIFY(broker.start());
    GatewaySimulator sim(GatewayModel::GW_D48B);
    modsim::GatewayRelay relay(QStringLiteral("G"), sim.answerer());
    QVERIFY(relay.start(QStringLiteral("127.0.0.1"), broker.port()));
    // The relay connects on its own; waitUntil polls up to 5000 ms for it to report ready.
    QVERIFY(testkit::waitUntil([&] { return relay.isReady(); }, 5000));

    MqttClient tool;
    QSignalSpy messages(&tool, &MqttClient::messageReceived);
    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = broker.port();
    tool.connectToHost(options);
    QVERIFY(testkit::waitUntil([&] { return tool.state() == MqttClient::Connected; }, 5000));
    QVERIFY(tool.subscribe(QStringLiteral("thing/G/sv/config/push"), 0));
    // The subscription is in place once a message of our own comes back.
    QVERIFY(testkit::waitUntil([&] {
        if (messages.isEmpty())
            tool.publish(QStringLiteral("thing/G/sv/config/push"), "probe", 0, false);
        return !messages.isEmpty();
    }, 5000, 50));
    messages.clear();

    // The request goes out on the "get" topic but carries a "set" method. The setting reply that
    // comes back shows the simulator answers by the method in the body, not by the topic.
    QVERIFY(tool.publish(QStringLiteral("thing/G/gw/config/get"),
                R"({"method":"thing/gw/config/set","params":[{"nodeIdAdd":{"list":["0000ABCD"]}}],"sys":{"ack":1,"src":"gw"}})",
                0, false) >= 0);
    QVERIFY(testkit::waitUntil([&] { return !messages.isEmpty(); }, 5000));
    // Each spied messageReceived call holds the payload at index 0 and the topic at index 1.
    QCOMPARE(messages.takeFirst().at(0).toByteArray(), GatewaySimulator::settingReply());

    QVERIFY(tool.publish(QStringLiteral("thing/G/gw/config/get"),
                R"({"method":"thing/gw/config/get","params":[{"nodeId":1}],"sys":{"ack":0,"src":"gw"}})", 0, false) >= 0);
    QVERIFY(testkit::waitUntil([&] { return !messages.isEmpty(); }, 5000));
    const QList<QVariant> push = messages.takeFirst();
    QCOMPARE(push.at(1).toString(), QStringLiteral("thing/G/sv/config/push"));
    // The ID added by the earlier setting appears in this read, so the simulator's state lasts
    // from one broker message to the next.
    QCOMPARE(push.at(0).toByteArray(),
        QByteArray(R"({"method":"thing/sv/config/push","params":[{"nodeId":{"list":["0000ABCD"]}}]})"));
}

QTEST_MAIN(TestGatewaySim)
#include "tst_gatewaysim.moc"
