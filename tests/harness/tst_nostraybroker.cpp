// Window tests beside a listener of this test's own on 127.0.0.1:1883, the
// address a window connects to at start with nothing stored and where a
// developer machine may run its own broker: they must not reach it.
#include "testkit.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

class tst_NoStrayBroker : public QObject {
    Q_OBJECT

private slots:
    void windowTestsLeaveTheDefaultBrokerAlone_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("window test") << QStringLiteral(WINDOW_STATUS_TEST);
        QTest::newRow("window started as the program starts it") << QStringLiteral(WINDOW_PROBE);
    }
    void windowTestsLeaveTheDefaultBrokerAlone()
    {
        QFETCH(QString, program);
        QTcpServer listener;
        if (!listener.listen(QHostAddress::LocalHost, 1883))
            QSKIP("127.0.0.1:1883 is taken by a program this test did not start");
        QStringList reached;
        connect(&listener, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* peer = listener.nextPendingConnection()) {
                reached << QStringLiteral("%1:%2").arg(peer->peerAddress().toString()).arg(peer->peerPort());
                peer->close();
                peer->deleteLater();
            }
        });

        QProcess test;
        test.setProcessChannelMode(QProcess::MergedChannels);
        test.start(QStringLiteral(RUN_ISOLATED), {program});
        QVERIFY(test.waitForStarted());
        QVERIFY(testkit::waitUntil([&] { return test.state() == QProcess::NotRunning; }, 240000, 50));
        const QString output = QString::fromLocal8Bit(test.readAll());
        QVERIFY2(test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0, qPrintable(output.right(3000)));
        QVERIFY2(reached.isEmpty(), qPrintable(QStringLiteral("connections from ") + reached.join(", ")));
        // The window did ask for the default broker, and was kept from it.
        QVERIFY2(output.contains(QStringLiteral("mqtt connection to 127.0.0.1:1883 not allowed")),
            qPrintable(output.right(3000)));
    }
};

QTEST_GUILESS_MAIN(tst_NoStrayBroker)
#include "tst_nostraybroker.moc"
