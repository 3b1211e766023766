#include "link/myserialport.h"
#include "linkfixture.h"
#include "platform/appsettings.h"
#include "testkit.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <unistd.h>

using linktest::SimulatedDevice;

class tst_SerialPort : public QObject {
    Q_OBJECT

    std::unique_ptr<linktest::PortList> ports;
    std::unique_ptr<SimulatedDevice> device;

    static void clearSettings()
    {
        auto s = openAppSettings();
        s->clear();
        s->sync();
    }

    static void storeSerial(const QString& com, const QString& baud, const QString& parity)
    {
        auto s = openAppSettings();
        s->setValue(QStringLiteral("serial_com"), com);
        s->setValue(QStringLiteral("serial_baudrate"), baud);
        s->setValue(QStringLiteral("serial_parity"), parity);
        s->sync();
    }

    // A worker whose row selects the simulated device at the given rate, open.
    std::unique_ptr<mySerialPort> openWorker(const QString& baud)
    {
        storeSerial(device->entryText(), baud, QStringLiteral("No"));
        auto worker = std::make_unique<mySerialPort>(nullptr);
        worker->pushButton_openport->click();
        return worker;
    }

    static bool ledIsGreen(const mySerialPort& w) { return w.label_portLed->styleSheet().contains("green"); }

private slots:
    void init()
    {
        clearSettings();
        device = std::make_unique<SimulatedDevice>();
        QVERIFY(device->pty.isOpen());
        ports = std::make_unique<linktest::PortList>();
        ports->set({{QStringLiteral("/dev/ttyS99"), QStringLiteral("other")}, device->entry()});
    }
    void cleanup()
    {
        ports.reset();
        device.reset();
    }

    void nothingStoredShowsFirstPortClosed()
    {
        mySerialPort worker(nullptr);
        QCOMPARE(worker.comboBox_serialport->currentText(), QStringLiteral("/dev/ttyS99 other"));
        QCOMPARE(worker.comboBox_baut->currentText(), QStringLiteral("1200"));
        QCOMPARE(worker.comboBox_parity->currentText(), QStringLiteral("No"));
        QVERIFY(!worker.isPortOpen());
        QVERIFY(worker.label_portLed->styleSheet().contains("red"));
        QCOMPARE(worker.label_portLed->size(), QSize(20, 20));
    }

    void restoreStoredChoice_data()
    {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<int>("parityIndex");
        QTest::addColumn<qint32>("appliedBaud");
        QTest::addColumn<int>("appliedParity");
        QTest::newRow("115200 even") << "115200" << "Even" << 7 << 1 << 115200 << int(QSerialPort::EvenParity);
        QTest::newRow("9600 mark") << "9600" << "Mark" << 3 << 4 << 9600 << int(QSerialPort::MarkParity);
        QTest::newRow("typed rate and unknown parity") << "31250" << "Weird" << 0 << 0 << 31250
                                                       << int(QSerialPort::NoParity);
    }
    void restoreStoredChoice()
    {
        QFETCH(QString, baud);
        QFETCH(QString, parity);
        QFETCH(int, baudIndex);
        QFETCH(int, parityIndex);
        QFETCH(qint32, appliedBaud);
        QFETCH(int, appliedParity);
        storeSerial(device->entryText(), baud, parity);
        mySerialPort worker(nullptr);
        QCOMPARE(worker.comboBox_serialport->currentText(), device->entryText());
        QCOMPARE(worker.comboBox_baut->currentIndex(), baudIndex);
        QCOMPARE(worker.comboBox_baut->currentText(), baud);
        QCOMPARE(worker.comboBox_parity->currentIndex(), parityIndex);
        QCOMPARE(worker.comboBox_parity->currentText(), parity);
        QCOMPARE(worker.serialPort->baudRate(), appliedBaud);
        QCOMPARE(int(worker.serialPort->parity()), appliedParity);
        QCOMPARE(worker.serialPort->portName(), QSerialPort(device->pty.slavePath()).portName());
        QVERIFY(!worker.isPortOpen());
    }

    void storedPortMissingLeavesFirstEntry()
    {
        storeSerial(QStringLiteral("/dev/ttyUSB7 gone"), QStringLiteral("9600"), QStringLiteral("No"));
        mySerialPort worker(nullptr);
        QCOMPARE(worker.comboBox_serialport->currentIndex(), 0);
    }

    void openButtonStoresChoiceAndIndicatorTurnsGreen()
    {
        storeSerial(device->entryText(), QStringLiteral("19200"), QStringLiteral("Odd"));
        mySerialPort worker(nullptr);
        openAppSettings()->clear();
        worker.pushButton_openport->click();
        QVERIFY(worker.isPortOpen());
        auto s = openAppSettings();
        QCOMPARE(s->value("serial_com").toString(), device->entryText());
        QCOMPARE(s->value("serial_baudrate").toString(), QStringLiteral("19200"));
        QCOMPARE(s->value("serial_parity").toString(), QStringLiteral("Odd"));
        QVERIFY(testkit::waitUntil([&] { return ledIsGreen(worker); }, 2000));

        worker.pushButton_closeport->click();
        QVERIFY(!worker.isPortOpen());
        QVERIFY(testkit::waitUntil([&] { return !ledIsGreen(worker); }, 2000));
    }

    void failedOpenStoresNothing()
    {
        mySerialPort worker(nullptr); // first entry: /dev/ttyS99, which does not exist
        worker.pushButton_openport->click();
        QVERIFY(!worker.isPortOpen());
        QVERIFY(!openAppSettings()->contains("serial_com"));
    }

    void changesReopenThePort()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        QVERIFY(worker->isPortOpen());
        worker->comboBox_baut->setCurrentIndex(7);
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->baudRate(), 115200);
        worker->comboBox_parity->setCurrentIndex(1);
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->parity(), QSerialPort::EvenParity);
        // A change opens a closed port too.
        worker->pushButton_closeport->click();
        worker->comboBox_parity->setCurrentIndex(0);
        QVERIFY(worker->isPortOpen());
    }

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

    void pressOnThePortBoxRefillsItFirst()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        const SerialPortEntry extra{QStringLiteral("/dev/ttyACM3"), QStringLiteral("new")};
        ports->set({extra, device->entry()});
        QTest::mouseClick(worker->comboBox_serialport, Qt::LeftButton);
        QCOMPARE(worker->comboBox_serialport->count(), 2);
        QCOMPARE(worker->comboBox_serialport->itemText(0), QStringLiteral("/dev/ttyACM3 new"));
        // The selection is kept and the open port is left alone.
        QCOMPARE(worker->comboBox_serialport->currentText(), device->entryText());
        QVERIFY(worker->isPortOpen());
        worker->comboBox_serialport->hidePopup();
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

    void getRecvZeroReturnsAtOnce()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        QElapsedTimer t;
        t.start();
        QVERIFY(worker->getRecv(0).isEmpty());
        QVERIFY(t.elapsed() < 50);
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

    void closedPortWaitsTheFullTimeout()
    {
        mySerialPort worker(nullptr);
        QSignalSpy errors(&worker, &mySerialPort::callBack);
        QElapsedTimer t;
        t.start();
        QVERIFY(worker.getRecv(300).isEmpty());
        QVERIFY(t.elapsed() >= 300);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toInt(), SPOS_SERIALPORT_ERROR_WRITE);
        worker.write("x", 1);
        QCOMPARE(errors.count(), 2);
        QVERIFY(device->pty.received().isEmpty());
    }

    void vanishedPortIsClosed_data()
    {
        QTest::addColumn<bool>("nonePresent");
        QTest::newRow("another port remains") << false;
        QTest::newRow("no port present at all") << true;
    }
    void vanishedPortIsClosed()
    {
        QFETCH(bool, nonePresent);
        auto worker = openWorker(QStringLiteral("9600"));
        QVERIFY(worker->isPortOpen());
        QVERIFY(testkit::waitUntil([&] { return ledIsGreen(*worker); }, 2000));
        if (nonePresent)
            ports->set({});
        else
            ports->set({{QStringLiteral("/dev/ttyS99"), QStringLiteral("other")}});
        QVERIFY(testkit::waitUntil([&] { return !worker->isPortOpen(); }, 2000));
        QVERIFY(testkit::waitUntil([&] { return !ledIsGreen(*worker); }, 2000));
        // Back again, it stays closed until the user opens it.
        ports->set({device->entry()});
        QTest::qWait(300);
        QVERIFY(!worker->isPortOpen());
    }

    void scanWatchesTheOpenPortNotTheSelection()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        QVERIFY(worker->isPortOpen());
        // The device now shows another description: a refill no longer finds
        // the chosen entry and the selection falls to the first port, while
        // the device stays the open port.
        const SerialPortEntry other{QStringLiteral("/dev/ttyS99"), QStringLiteral("other")};
        const SerialPortEntry renamed{device->pty.slavePath(), QStringLiteral("renamed")};
        ports->set({other, renamed});
        worker->comboBox_serialport_clicked();
        QCOMPARE(worker->comboBox_serialport->currentText(), QStringLiteral("/dev/ttyS99 other"));
        // The selected port vanishes, the open one is still there.
        ports->set({renamed});
        QVERIFY(ports->waitForScans(2));
        QCoreApplication::sendPostedEvents(worker.get());
        QVERIFY(worker->isPortOpen());
        // The open port vanishes, the selected one is back.
        ports->set({other});
        QVERIFY(testkit::waitUntil([&] { return !worker->isPortOpen(); }, 2000));
    }

    void staleNoticesAreIgnored()
    {
        SimulatedDevice second;
        QVERIFY(second.pty.isOpen());
        ports->set({device->entry(), second.entry()});
        auto worker = openWorker(QStringLiteral("9600"));
        QVERIFY(worker->isPortOpen());
        const QString firstName = worker->serialPort->portName();

        // The open port vanishes; before its lost notice is handled the user
        // moves to the second port. The notice names the first port, so the
        // second stays open.
        ports->set({second.entry()});
        QVERIFY(ports->waitForScans(2));
        worker->comboBox_serialport->setCurrentIndex(worker->comboBox_serialport->findText(second.entryText()));
        QVERIFY(worker->isPortOpen());
        const QString secondName = worker->serialPort->portName();
        QVERIFY(secondName != firstName);
        QCoreApplication::sendPostedEvents(worker.get());
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->portName(), secondName);

        // A reopen notice while open changes nothing, though the selection
        // has moved on to another port meanwhile.
        ports->set({device->entry(), {second.pty.slavePath(), QStringLiteral("renamed")}});
        worker->comboBox_serialport_clicked();
        QCOMPARE(worker->comboBox_serialport->currentText(), device->entryText());
        worker->threadCallBackHandler(PORT_EVENT_REOPEN);
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->portName(), secondName);
    }
};

QTEST_MAIN(tst_SerialPort)
#include "tst_serialport.moc"
