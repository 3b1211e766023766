// The test peers themselves: the broker answers MQTT on its own port and
// ends when stopped, the pseudo-terminal carries bytes both ways, and the
// wait gives up at its deadline.
#include "testkit.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// MQTT 3.1.1 CONNECT with client id "t" and a 60 s keep-alive.
const QByteArray mqttConnect = QByteArray::fromHex("100d00044d5154540402003c000174");
const QByteArray mqttConnackAccepted = QByteArray::fromHex("20020000");

// Connects on loopback, sends the CONNECT and gathers bytes until at least four have arrived or
// the socket leaves the connected state. A short answer or a closed connection therefore returns
// whatever came. If no connection forms within 5 s, the marker text is returned, and it matches no
// expected reply.
QByteArray mqttHandshake(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return QByteArray("<no connection>");
    socket.write(mqttConnect);
    QByteArray answer;
    testkit::waitUntil([&] {
        answer += socket.readAll();
        return answer.size() >= 4 || socket.state() != QAbstractSocket::ConnectedState;
    }, 5000);
    return answer;
}

// True only when a loopback TCP connect completes within 1 s. After stop() this shows that the
// broker no longer holds the port.
bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}
}

class tst_Testkit : public QObject {
    Q_OBJECT

private slots:
    void freePortCanBeTaken()
    {
        // The port handed out must still be free for the caller to bind on loopback.
        const quint16 port = testkit::freeLoopbackPort();
        QVERIFY(port > 0);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
    }

    void brokerAnswersAndStops()
    {
        testkit::MosquittoBroker broker;
        QVERIFY(broker.start());
        QVERIFY(broker.isRunning());
        const quint16 port = broker.port();
        // 1883 is the usual MQTT port, and a broker already running on the machine could hold it.
        QVERIFY(port != 1883);
        QCOMPARE(mqttHandshake(port), mqttConnackAccepted);

        broker.stop();
        QVERIFY(!broker.isRunning());
        QVERIFY(!acceptsConnections(port));

        // After a stop, start(true) must bring the broker back on the same port, so clients can
        // return to the address they had.
        QVERIFY(broker.start(true));
        QCOMPARE(broker.port(), port);
        QCOMPARE(mqttHandshake(port), mqttConnackAccepted);
    }

    void ptyCarriesBytesBothWays()
    {
        testkit::PtyPair pty;
        QVERIFY(pty.isOpen());
        // O_NONBLOCK lets the read inside the wait below return at once when nothing is there,
        // instead of blocking the event loop that moves the master's bytes. O_NOCTTY keeps the
        // terminal from becoming the process's controlling terminal.
        const int slave = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(slave >= 0);

        QSignalSpy spy(&pty, &testkit::PtyPair::bytesReceived);
        const QByteArray frame = QByteArray::fromHex("04015500aa");
        QCOMPARE(::write(slave, frame.constData(), size_t(frame.size())), ssize_t(frame.size()));
        QVERIFY(pty.waitForReceived(frame.size()));
        QCOMPARE(pty.received(), frame);
        QVERIFY(spy.count() >= 1);

        const QByteArray reply("TTM:OK\r\n");
        QVERIFY(pty.writeMaster(reply));
        QByteArray got;
        QVERIFY(testkit::waitUntil([&] {
            char buffer[64];
            const ssize_t n = ::read(slave, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, int(n));
            return got.size() >= reply.size();
        }, 5000));
        QCOMPARE(got, reply);
        ::close(slave);
    }

    void waitGivesUpAtItsDeadline()
    {
        int checks = 0;
        QVERIFY(!testkit::waitUntil([&] { ++checks; return false; }, 50));
        // Two or more checks within 50 ms show that the predicate is polled again rather than
        // tried once. With a zero deadline, a predicate that is already true must still count as
        // success.
        QVERIFY(checks >= 2);
        QVERIFY(testkit::waitUntil([] { return true; }, 0));
    }
};

QTEST_GUILESS_MAIN(tst_Testkit)
#include "tst_testkit.moc"
