/*
 * Tests mySerialPort as a widget against a pty-backed simulated device and a port list that the
 * bench provides afresh for every test through init and cleanup. The tests cover what the port,
 * baud and parity boxes show from stored settings, what the open button stores, and the LED
 * colour. They also check reopening on box changes, refilling the port box when it is pressed and
 * getRecv's timing. The rest follows the presence watch, in which the worker's scans of the port
 * list close a vanished open port and ignore notices that name another port. Settings are written
 * with storeSerial before a worker is built, because construction is where they are read.
 */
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

using linktest::SimulatedDevice;

// The serial worker's control row, port choice and presence watch; its frame
// cuts on a silent line are in tst_serialframing.
class tst_SerialPort : public QObject, linktest::WorkerBench {
    Q_OBJECT

    static bool ledIsGreen(const mySerialPort& w) { return w.label_portLed->styleSheet().contains("green"); }

private slots:
    void init() { QVERIFY(setUpBench()); }
    void cleanup() { tearDownBench(); }

    // With nothing stored, the first listed port, the first baud entry and no parity are selected.
    // The port stays closed and the LED is red.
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
        // Indices 7 and 3 are where 115200 and 9600 stand in the baud box, and 1 and 4 are Even
        // and Mark in the parity box. A rate not in the list leaves index 0 but still shows and
        // applies 31250. An unknown parity name shows as typed but applies NoParity.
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
        // Compared through QSerialPort's own port name for the pty path, since the box entry also
        // carries a description.
        QCOMPARE(worker.serialPort->portName(), QSerialPort(device->pty.slavePath()).portName());
        QVERIFY(!worker.isPortOpen());
    }

    void storedPortMissingLeavesFirstEntry()
    {
        // A stored port that no longer appears in the list falls back to index 0.
        storeSerial(QStringLiteral("/dev/ttyUSB7 gone"), QStringLiteral("9600"), QStringLiteral("No"));
        mySerialPort worker(nullptr);
        QCOMPARE(worker.comboBox_serialport->currentIndex(), 0);
    }

    void openButtonStoresChoiceAndIndicatorTurnsGreen()
    {
        storeSerial(device->entryText(), QStringLiteral("19200"), QStringLiteral("Odd"));
        mySerialPort worker(nullptr);
        // Cleared after construction, so any value found below can only have been written by the
        // open button.
        openAppSettings()->clear();
        worker.pushButton_openport->click();
        QVERIFY(worker.isPortOpen());
        auto s = openAppSettings();
        QCOMPARE(s->value("serial_com").toString(), device->entryText());
        QCOMPARE(s->value("serial_baudrate").toString(), QStringLiteral("19200"));
        QCOMPARE(s->value("serial_parity").toString(), QStringLiteral("Odd"));
        // The LED follows the open state only some time later, so it is polled rather than read
        // once.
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
        // A failed open writes no port into the settings.
        QVERIFY(!openAppSettings()->contains("serial_com"));
    }

    void changesReopenThePort()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        QVERIFY(worker->isPortOpen());
        // Index 7 is 115200. The port is reopened at the new rate and stays open.
        worker->comboBox_baut->setCurrentIndex(7);
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->baudRate(), 115200);
        worker->comboBox_parity->setCurrentIndex(1);
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->parity(), QSerialPort::EvenParity);
        // A change opens a closed port too.
        worker->pushButton_closeport->click();
        // Changing a box also opens a port that the user closed.
        worker->comboBox_parity->setCurrentIndex(0);
        QVERIFY(worker->isPortOpen());
    }

    void pressOnThePortBoxRefillsItFirst()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        const SerialPortEntry extra{QStringLiteral("/dev/ttyACM3"), QStringLiteral("new")};
        ports->set({extra, device->entry()});
        // The press refills the box from the current list before the popup opens: the new entry
        // comes first and the count is 2. hidePopup closes the popup that the click opened.
        QTest::mouseClick(worker->comboBox_serialport, Qt::LeftButton);
        QCOMPARE(worker->comboBox_serialport->count(), 2);
        QCOMPARE(worker->comboBox_serialport->itemText(0), QStringLiteral("/dev/ttyACM3 new"));
        // The selection is kept and the open port is left alone.
        QCOMPARE(worker->comboBox_serialport->currentText(), device->entryText());
        QVERIFY(worker->isPortOpen());
        worker->comboBox_serialport->hidePopup();
    }

    void getRecvZeroReturnsAtOnce()
    {
        auto worker = openWorker(QStringLiteral("9600"));
        QElapsedTimer t;
        t.start();
        // A zero timeout must come back in under 50 ms even on an open port.
        QVERIFY(worker->getRecv(0).isEmpty());
        QVERIFY(t.elapsed() < 50);
    }

    void closedPortWaitsTheFullTimeout()
    {
        mySerialPort worker(nullptr);
        QSignalSpy errors(&worker, &mySerialPort::callBack);
        QElapsedTimer t;
        t.start();
        // On a closed port getRecv waits out the whole 300 ms and emits one callBack with the
        // write error code. A write then emits a second one and sends nothing to the device.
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
        // Either an empty list or a list without the device makes the open port count as vanished.
        // Both must close it and turn the LED off green.
        if (nonePresent)
            ports->set({});
        else
            ports->set({{QStringLiteral("/dev/ttyS99"), QStringLiteral("other")}});
        QVERIFY(testkit::waitUntil([&] { return !worker->isPortOpen(); }, 2000));
        QVERIFY(testkit::waitUntil([&] { return !ledIsGreen(*worker); }, 2000));
        // Back again, it stays closed until the user opens it.
        ports->set({device->entry()});
        // Over 300 ms the returning device is not reopened on its own.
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
        // Waiting for two scans makes sure the worker has seen the new list. sendPostedEvents then
        // delivers any notice queued for the worker, so the check below sees its effect.
        QVERIFY(ports->waitForScans(2));
        QCoreApplication::sendPostedEvents(worker.get());
        QVERIFY(worker->isPortOpen());
        // The open port vanishes, the selected one is back.
        ports->set({other});
        // The selection never vanished here; only the loss of the open port closes it.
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
        // The lost notice for the first port is queued but not yet delivered when the selection
        // moves.
        QVERIFY(ports->waitForScans(2));
        worker->comboBox_serialport->setCurrentIndex(worker->comboBox_serialport->findText(second.entryText()));
        QVERIFY(worker->isPortOpen());
        const QString secondName = worker->serialPort->portName();
        QVERIFY(secondName != firstName);
        // Delivering the queued lost notice now must leave the second port open, because the
        // notice names the first.
        QCoreApplication::sendPostedEvents(worker.get());
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->portName(), secondName);

        // A reopen notice while open changes nothing, though the selection
        // has moved on to another port meanwhile.
        ports->set({device->entry(), {second.pty.slavePath(), QStringLiteral("renamed")}});
        worker->comboBox_serialport_clicked();
        QCOMPARE(worker->comboBox_serialport->currentText(), device->entryText());
        // Called directly to stand for a reopen notice arriving while a port is open. It must keep
        // the second port and not follow the selection back to the device.
        worker->threadCallBackHandler(PORT_EVENT_REOPEN);
        QVERIFY(worker->isPortOpen());
        QCOMPARE(worker->serialPort->portName(), secondName);
    }
};

QTEST_MAIN(tst_SerialPort)
#include "tst_serialport.moc"
