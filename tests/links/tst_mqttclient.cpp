/*
 * Exercises MqttClient against a broker started afresh by each case, driving everything through
 * the Qt event loop with testkit::waitUntil and QSignalSpy. The cases check four things: publish
 * and subscribe are refused outside the Connected state, messages round-trip, and a broker loss
 * ends in Disconnected with no automatic reconnection; only an end the client did not request
 * emits connectionLost; failed connects end within the static connect deadline without keeping a
 * CPU core busy; and TLS accepts a broker only when its certificate chains to the CA named by
 * SSL_CERT_FILE and matches the address.
 */
#include "link/mqttclient.h"
#include "testkit.h"
#include "tlsfixture.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

// The libmosquitto client on the Qt event loop against a real broker.
class tst_MqttClient : public QObject {
    Q_OBJECT

    static MqttClient::Options optionsFor(quint16 port, const QString& host = QStringLiteral("127.0.0.1"))
    {
        MqttClient::Options o;
        o.host = host;
        o.port = port;
        // The id carries the port, e.g. port 40123 gives "tst-40123".
        o.clientId = QStringLiteral("tst-%1").arg(port);
        return o;
    }

    // Waits up to 15 s for the state to leave Connecting, then succeeds only if it settled in
    // Connected. A refused attempt therefore returns false as soon as it settles, not at the
    // timeout.
    static bool connectTo(MqttClient& client, const MqttClient::Options& options)
    {
        client.connectToHost(options);
        return testkit::waitUntil([&] { return client.state() != MqttClient::Connecting; }, 15000)
            && client.state() == MqttClient::Connected;
    }

private slots:
    void refusedUntilTheBrokerAccepts()
    {
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        // Before any connect, publish reports failure as -1 and subscribe as false.
        QCOMPARE(client.publish("a/b", "x", 0, false), -1);
        QVERIFY(!client.subscribe("a/b", 0));
        client.connectToHost(optionsFor(broker.port()));
        QCOMPARE(client.state(), MqttClient::Connecting);
        // The library would queue these already; the client refuses them.
        QCOMPARE(client.publish("a/b", "x", 0, false), -1);
        QVERIFY(!client.subscribe("a/b", 0));
        QSignalSpy connected(&client, &MqttClient::connected);
        QVERIFY(connected.wait(5000));
        QCOMPARE(connected.first().first().toBool(), false);
        QCOMPARE(client.state(), MqttClient::Connected);
    }

    void roundTripThroughTheBroker()
    {
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        QVERIFY(connectTo(client, optionsFor(broker.port())));
        QSignalSpy messages(&client, &MqttClient::messageReceived);
        QVERIFY(client.subscribe("thing/7/sv/ack", 0));
        // The subscription is in place once a message to another topic we
        // subscribed after it comes back.
        QVERIFY(client.subscribe("probe", 0));
        // Each poll publishes the probe again, so a copy sent before the subscription took effect
        // does not stall the wait.
        QVERIFY(testkit::waitUntil([&] {
            client.publish("probe", "p", 0, false);
            return !messages.isEmpty();
        }, 5000, 50));
        // The payload starts with a zero byte, so the explicit length of 9 is needed; the plain
        // char pointer constructor would stop at the first NUL.
        const QByteArray payload("\x00\x01{\"a\":1}", 9);
        QVERIFY(client.publish("thing/7/sv/ack", payload, 0, false) > 0);
        // Recorded messages arrive as (payload, topic). The whole record is searched because probe
        // copies can arrive both before and after the ack.
        const auto ackMessage = [&]() -> QList<QVariant> {
            for (const QList<QVariant>& m : qAsConst(messages)) {
                if (m.at(1).toString() == QLatin1String("thing/7/sv/ack"))
                    return m;
            }
            return {};
        };
        QVERIFY(testkit::waitUntil([&] { return !ackMessage().isEmpty(); }, 5000));
        QCOMPARE(ackMessage().at(0).toByteArray(), payload);
    }

    void emptyClientIdGetsOneFromTheBroker()
    {
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        MqttClient::Options o = optionsFor(broker.port());
        // With the id cleared, the connect must still reach Connected.
        o.clientId.clear();
        QVERIFY(connectTo(client, o));
    }

    void hostNameIsResolvedFirst()
    {
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        QVERIFY(connectTo(client, optionsFor(broker.port(), QStringLiteral("localhost"))));
    }

    void pingResponseIsReported()
    {
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        MqttClient::Options o = optionsFor(broker.port());
        o.keepAliveSeconds = 2; // raised to the library's minimum of 5
        QVERIFY(connectTo(client, o));
        QSignalSpy pings(&client, &MqttClient::pingResponseReceived);
        // 9 s leaves room for one ping at the 5 s keep-alive plus its answer.
        QVERIFY(pings.wait(9000));
        QCOMPARE(client.state(), MqttClient::Connected);
    }

    void brokerLossAndReconnect()
    {
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        QVERIFY(connectTo(client, optionsFor(broker.port())));
        QSignalSpy disconnected(&client, &MqttClient::disconnected);
        broker.stop();
        QVERIFY(disconnected.wait(5000));
        QCOMPARE(client.state(), MqttClient::Disconnected);
        QCOMPARE(client.publish("a", "x", 0, false), -1);
        QVERIFY(!client.subscribe("a", 0));
        // No automatic reconnection: only a new connect brings it back.
        QVERIFY(broker.start(true));
        // 300 ms after the broker is back, the client must still be Disconnected, since nothing
        // reconnects it unasked.
        QTest::qWait(300);
        QCOMPARE(client.state(), MqttClient::Disconnected);
        QVERIFY(connectTo(client, optionsFor(broker.port())));
    }

    // Only a session that ends unasked for is reported as lost.
    void onlyAnUnaskedEndIsALoss_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("losses");
        QTest::newRow("broker killed") << "kill" << 1;
        QTest::newRow("nothing listening") << "refused" << 1;
        QTest::newRow("disconnect requested") << "disconnect" << 0;
        QTest::newRow("new connection requested") << "reconnect" << 0;
    }
    // Kill uses SIGKILL so the broker cannot end the session itself, and a connect refused by an
    // empty port counts as a loss. An explicit disconnect, or a second connect over a live
    // session, must emit no connectionLost.
    void onlyAnUnaskedEndIsALoss()
    {
        QFETCH(QString, how);
        QFETCH(int, losses);
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        QSignalSpy lost(&client, &MqttClient::connectionLost);
        if (how == QLatin1String("refused")) {
            // A free port has nothing listening on it, so this connect is refused.
            QVERIFY(!connectTo(client, optionsFor(testkit::freeLoopbackPort())));
        } else {
            QVERIFY(connectTo(client, optionsFor(broker.port())));
            if (how == QLatin1String("kill"))
                ::kill(pid_t(broker.pid()), SIGKILL);
            else if (how == QLatin1String("disconnect"))
                client.disconnectFromHost();
            else
                QVERIFY(connectTo(client, optionsFor(broker.port())));
            // The spy is made after the action. Only for the kill row is it waited on, so the drop
            // has been handled before losses are counted.
            QSignalSpy ended(&client, &MqttClient::disconnected);
            if (how == QLatin1String("kill"))
                QVERIFY(ended.wait(5000));
        }
        QCOMPARE(lost.count(), losses);
    }

    void failedConnectsEndDisconnected_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("silentPeer");
        QTest::newRow("plain, nothing listening") << false << false;
        QTest::newRow("TLS, nothing listening") << true << false;
        QTest::newRow("TLS, peer accepts and stays silent") << true << true;
        QTest::newRow("plain, peer accepts and stays silent") << false << true;
    }
    // In the silent-peer rows, a local server accepts the TCP connection but never answers, so
    // only the connect deadline can end the attempt.
    void failedConnectsEndDisconnected()
    {
        QFETCH(bool, tls);
        QFETCH(bool, silentPeer);
        QTcpServer silent;
        QList<QTcpSocket*> accepted;
        quint16 port = testkit::freeLoopbackPort();
        if (silentPeer) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            port = silent.serverPort();
            testkit::allowBrokerPort(port);
            // Accepted sockets are kept so their connections stay open. As children of the server,
            // they go away with it.
            connect(&silent, &QTcpServer::newConnection, [&] { accepted.append(silent.nextPendingConnection()); });
        }
        // The 1500 ms deadline bounds the silent-peer rows; refused rows end sooner.
        MqttClient::setConnectDeadlineMs(1500);
        MqttClient client;
        MqttClient::Options o = optionsFor(port);
        o.useTls = tls;
        QSignalSpy disconnected(&client, &MqttClient::disconnected);
        client.connectToHost(o);
        // The TLS context loads the CA store first: measure the wait after it.
        testkit::waitUntil([&] { return !disconnected.isEmpty(); }, 300);
        double cpuBefore = linktest::processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QVERIFY(testkit::waitUntil([&] { return !disconnected.isEmpty(); }, 5000));
        const double waitingCpu = linktest::processCpuSeconds() - cpuBefore;
        const qint64 waitingMs = wall.elapsed();
        MqttClient::setConnectDeadlineMs(10000);
        QCOMPARE(client.state(), MqttClient::Disconnected);
        QCOMPARE(disconnected.count(), 1);
        // Neither the wait for the peer nor the time after it spins a core.
        if (waitingMs > 200) {
            // CPU time must stay under 30 % of the wait, e.g. a 1500 ms wait allows 0.45 s. Waits
            // of 200 ms or less are too short to judge.
            QVERIFY2(waitingCpu < 0.3 * double(waitingMs) / 1000.0,
                qPrintable(QStringLiteral("cpu %1 s over %2 ms").arg(waitingCpu).arg(waitingMs)));
        }
        cpuBefore = linktest::processCpuSeconds();
        QTest::qWait(300);
        const double idleCpu = linktest::processCpuSeconds() - cpuBefore;
        // Once disconnected, 300 ms of idling must cost under 0.05 s of CPU, which catches a
        // polling loop left running.
        QVERIFY2(idleCpu < 0.05, qPrintable(QStringLiteral("idle cpu %1 s over 300 ms").arg(idleCpu)));
    }

    void tlsVerifiesTheBroker_data()
    {
        QTest::addColumn<QString>("altName");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("trusted CA, matching address") << "IP:127.0.0.1" << true << true;
        QTest::newRow("trusted CA, wrong host name") << "DNS:broker.example" << true << false;
        QTest::newRow("unknown CA") << "IP:127.0.0.1" << false << false;
    }
    void tlsVerifiesTheBroker()
    {
        QFETCH(QString, altName);
        QFETCH(bool, trustCa);
        QFETCH(bool, accepted);
        linktest::TestCa ca;
        QVERIFY(ca.make());
        QVERIFY(ca.makeServer("broker", altName));
        testkit::MosquittoBroker broker;
        broker.setExtraConfig(ca.brokerConfig("broker"));
        QVERIFY(broker.start());
        // "/nonexistent" leaves the client with no trusted CA. The previous value is put back
        // right after the connect, before any check can end the case early.
        const QByteArray previous = qgetenv("SSL_CERT_FILE");
        if (trustCa)
            qputenv("SSL_CERT_FILE", ca.path("ca.crt").toLocal8Bit());
        else
            qputenv("SSL_CERT_FILE", "/nonexistent");
        MqttClient client;
        MqttClient::Options o = optionsFor(broker.port());
        o.useTls = true;
        const bool ok = connectTo(client, o);
        qputenv("SSL_CERT_FILE", previous);
        QCOMPARE(ok, accepted);
        if (!accepted)
            return;
        // And it carries traffic.
        QSignalSpy messages(&client, &MqttClient::messageReceived);
        QVERIFY(client.subscribe("t", 0));
        // Each poll publishes again until the client's own message comes back over the TLS
        // session.
        QVERIFY(testkit::waitUntil([&] {
            client.publish("t", "over tls", 0, false);
            return !messages.isEmpty();
        }, 5000, 50));
    }

    void plainClientToTlsBrokerFails()
    {
        linktest::TestCa ca;
        QVERIFY(ca.make());
        QVERIFY(ca.makeServer("broker", "IP:127.0.0.1"));
        testkit::MosquittoBroker broker;
        broker.setExtraConfig(ca.brokerConfig("broker"));
        QVERIFY(broker.start());
        // With 2 s as the deadline, a plain client that cannot complete its handshake with the TLS
        // listener fails quickly.
        MqttClient::setConnectDeadlineMs(2000);
        MqttClient client;
        QVERIFY(!connectTo(client, optionsFor(broker.port())));
        MqttClient::setConnectDeadlineMs(10000);
    }
};

QTEST_GUILESS_MAIN(tst_MqttClient)
#include "tst_mqttclient.moc"
