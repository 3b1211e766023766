// The serial worker's frame cuts, which rest on the silence on the line: its
// gap at the port's rate decides whether bytes written apart are one frame.
#include "link/myserialport.h"
#include "linkfixture.h"
#include "testkit.h"

#include <QSerialPort>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <unistd.h>

class tst_SerialFraming : public QObject, linktest::WorkerBench {
    Q_OBJECT

private slots:
    void init() { QVERIFY(setUpBench()); }
    void cleanup() { tearDownBench(); }

    void frameBoundaries_data()
    {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QByteArray>("firstFrame");
        // 9600 baud: a 43 ms gap; 115200: 5 ms.
        QTest::newRow("two replies inside the gap are one frame") << "9600" << 10 << QByteArray("\x01\x55\x02\x03\x04\x05", 6);
        QTest::newRow("a pause beyond the gap cuts the frame") << "115200" << 150 << QByteArray("\x01\x55\x02", 3);
    }
    void frameBoundaries()
    {
        QFETCH(QString, baud);
        QFETCH(int, pauseMs);
        QFETCH(QByteArray, firstFrame);
        auto worker = openWorker(baud);
        QVERIFY(worker->isPortOpen());
        device->answer({{0, QByteArray("\x01\x55\x02", 3)}, {pauseMs, QByteArray("\x03\x04\x05", 3)}});
        worker->write("\x10\x20", 2);
        QCOMPARE(worker->getRecv(1000), firstFrame);
        QCOMPARE(device->pty.received(), QByteArray("\x10\x20", 2));
    }

    void endlessLineKeepsNewestBytes()
    {
        auto worker = openWorker(QStringLiteral("1200"));
        // Small chunks a millisecond apart never leave the 335 ms gap; what the
        // pty cannot take yet waits for the next tick instead of blocking.
        QByteArray sent;
        for (int i = 0; i < 70; ++i)
            sent += QByteArray(1000, char('a' + i % 26));
        int written = 0;
        QTimer feeder;
        feeder.setInterval(1);
        connect(&feeder, &QTimer::timeout, [&] {
            const int n = int(::write(device->pty.masterFd(), sent.constData() + written,
                size_t(qMin(1000, sent.size() - written))));
            if (n > 0)
                written += n;
            if (written == sent.size())
                feeder.stop();
        });
        feeder.start();
        const QByteArray frame = worker->getRecv(10000);
        QCOMPARE(written, sent.size());
        QCOMPARE(frame.size(), serialAccumulatorCap);
        QCOMPARE(frame, sent.right(serialAccumulatorCap));
    }

    void getRecvKeepsBytesNotYetFramed()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        device->pty.writeMaster("AB");
        // Let the bytes reach the accumulator but not the 43 ms gap.
        QVERIFY(testkit::waitUntil([&] { return worker->serialPort->bytesAvailable() == 0; }, 1000, 1));
        device->answer({});
        QTimer::singleShot(10, [&] { device->pty.writeMaster("CD"); });
        QCOMPARE(worker->getRecv(1000), QByteArray("ABCD"));
    }
};

QTEST_MAIN(tst_SerialFraming)
#include "tst_serialframing.moc"
