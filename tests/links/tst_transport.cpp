/*
 * Tests the command transport, sendCmdAndWait and sendCmdStringAndWait, over a real serial worker
 * and a pty-backed simulated device. init builds a fresh device, port list and worker for each
 * test, stores a baud rate of 115200 before the worker is built, opens the port, registers the
 * worker in the global mySerialPort_handle and clears the shared log display. Checks cover the
 * bytes the device receives, the reply returned and the log lines, which take the forms T>>>
 * size>>hex, T>>> size>>text and R<<< size>>hex. Further tests cover masking values under the mlp
 * key in the log, the device hanging up and the trace written at each frame hand-over.
 */
#include "common/logdisplay.h"
#include "link/commandtransport.h"
#include "link/myserialport.h"
#include "linkfixture.h"
#include "platform/appsettings.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QtTest>
#include <memory>

using linktest::SimulatedDevice;

// The command transport over a real serial port: what it sends, what it
// returns and the log lines it writes.
class tst_Transport : public QObject {
    Q_OBJECT

    std::unique_ptr<linktest::PortList> ports;
    // cleanup resets these members explicitly, worker first, instead of leaving it to declaration
    // order.
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<mySerialPort> worker;

private slots:
    void initTestCase()
    {
        logDisplay_ui = new LogDisplay;
    }
    void init()
    {
        device = std::make_unique<SimulatedDevice>();
        ports = std::make_unique<linktest::PortList>();
        ports->set({device->entry()});
        auto s = openAppSettings();
        // Stored and synced before the worker is constructed, so the settings it reads already
        // hold 115200.
        s->setValue(QStringLiteral("serial_baudrate"), QStringLiteral("115200"));
        s->sync();
        worker = std::make_unique<mySerialPort>(nullptr);
        // The transport functions take no worker argument, so the worker is registered here.
        // cleanup clears this before destroying the worker so the global never points at a freed
        // object.
        mySerialPort_handle = worker.get();
        worker->pushButton_openport->click();
        QVERIFY(worker->isPortOpen());
        logDisplay_ui->clearDisplay();
    }
    void cleanup()
    {
        mySerialPort_handle = nullptr;
        worker.reset();
        ports.reset();
        device.reset();
    }

    void byteCommand_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("log");
        // The text line stops at the first zero byte, so 03 01 00 41 shows only 03 01, and a
        // leading zero gives empty text. With no reply the receive line reads R<<< 0>>.
        QTest::newRow("zero byte inside")
            << QByteArray("\x03\x01\x00\x41", 4) << QByteArray("\x03\x55\x00\x7a", 4)
            << QStringList{"T>>> 4>>03010041", "T>>> 4>>\x03\x01", "R<<< 4>>0355007a"};
        QTest::newRow("no reply")
            << QByteArray("\x02\x1e\x33", 3) << QByteArray()
            << QStringList{"T>>> 3>>021e33", "T>>> 3>>\x02\x1e" "3", "R<<< 0>>"};
        QTest::newRow("leading zero byte: empty text")
            << QByteArray("\x00\x07", 2) << QByteArray("\x09", 1)
            << QStringList{"T>>> 2>>0007", "T>>> 2>>", "R<<< 1>>09"};
    }
    void byteCommand()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, log);
        // No answer is scheduled for the empty reply, so that row waits out its 300 ms.
        if (!reply.isEmpty())
            device->answer({{0, reply}});
        const QByteArray result = sendCmdAndWait(command.constData(), quint16(command.size()), 300);
        QCOMPARE(result, reply);
        QCOMPARE(device->pty.received(), command);
        QCOMPARE(linktest::logMessages(), log);
    }

    // The string is sent as UTF-8 and logged in hex and as text with the UTF-8 size. Unlike a byte
    // command, it writes no receive line.
    void textCommandIsSentAsUtf8WithoutReplyLine()
    {
        const QString command = QStringLiteral("TTM:NAM-温度计\r\n");
        const QByteArray utf8 = command.toUtf8();
        device->answer({{0, "TTM:OK\r\n"}});
        QCOMPARE(sendCmdStringAndWait(command, 500), QByteArray("TTM:OK\r\n"));
        QCOMPARE(device->pty.received(), utf8);
        const QString text = logDisplay_ui->plainTextEdit->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("T>>> %1>>%2").arg(utf8.size()).arg(QString::fromLatin1(utf8.toHex()))),
            qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("T>>> %1>>TTM:NAM-温度计").arg(utf8.size())));
        QVERIFY(!text.contains(QStringLiteral("R<<< ")));
    }

    void zeroWaitReturnsAtOnceWithoutReplyLine()
    {
        QElapsedTimer t;
        t.start();
        // The command still reaches the device after the immediate return, and only the two send
        // lines are logged.
        QVERIFY(sendCmdAndWait("\x01\x02", 2, 0).isEmpty());
        QVERIFY(t.elapsed() < 200);
        QVERIFY(device->pty.waitForReceived(2, 1000));
        QCOMPARE(linktest::logMessages().size(), 2);
    }

    void secretsAreMaskedInTheLogOnly()
    {
        // The value contains an escaped quote, which the masking must skip over as part of the
        // value. The device gets the original bytes, but both send lines carry the masked form and
        // its own size.
        const QByteArray command = "{\"method\":\"thing/gw/config/set\",\"params\":[{\"mlp\":\"s3cr\\\"et\",\"mun\":\"u\"}]}";
        const QByteArray shown = "{\"method\":\"thing/gw/config/set\",\"params\":[{\"mlp\":\"***\",\"mun\":\"u\"}]}";
        device->answer({{0, "{\"mlp\":\"back\"}"}});
        const QByteArray reply = sendCmdAndWait(command.constData(), quint16(command.size()), 500);
        QCOMPARE(reply, QByteArray("{\"mlp\":\"back\"}"));
        QCOMPARE(device->pty.received(), command);
        const QStringList log = linktest::logMessages();
        QCOMPARE(log.value(0), QStringLiteral("T>>> %1>>%2").arg(shown.size()).arg(QString::fromLatin1(shown.toHex())));
        QCOMPARE(log.value(1), QStringLiteral("T>>> %1>>").arg(shown.size()) + QString::fromUtf8(shown));
        const QByteArray replyShown = "{\"mlp\":\"***\"}";
        // The reply is masked the same way in the receive line, while the caller still gets the
        // real reply.
        QCOMPARE(log.value(2), QStringLiteral("R<<< %1>>%2").arg(replyShown.size()).arg(QString::fromLatin1(replyShown.toHex())));
        QVERIFY(!logDisplay_ui->plainTextEdit->toPlainText().contains("s3cr"));
    }

    // The device side hangs up (the pty's master closes) with the path still
    // listed: the port closes once, as a lost port does, and a wait ends.
    void deviceHangUpClosesThePort_data()
    {
        QTest::addColumn<bool>("duringWait");
        QTest::newRow("during a command wait") << true;
        QTest::newRow("while the line is idle") << false;
    }
    void deviceHangUpClosesThePort()
    {
        QFETCH(bool, duringWait);
        // Polls the LED's style sheet for a colour name.
        const auto ledShows = [this](const char* colour) {
            return worker->label_portLed->styleSheet().contains(QLatin1String(colour));
        };
        QVERIFY(testkit::waitUntil([&] { return ledShows("green"); }, 2000));
        // Owns the two connections below, so they are dropped when this slot returns, before
        // cleanup destroys the device and the worker.
        QObject scope;
        int portErrors = 0;
        connect(worker->serialPort, &QSerialPort::errorOccurred, &scope, [&portErrors] { ++portErrors; });
        if (duringWait) {
            // Hangs up as soon as the command's byte arrives. The 5000 ms wait must then end in
            // under 2500 ms.
            connect(&device->pty, &testkit::PtyPair::bytesReceived, &scope, [this] { device->pty.closeMaster(); });
            QElapsedTimer t;
            t.start();
            QVERIFY(sendCmdAndWait("\x05", 1, 5000).isEmpty());
            QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
        } else {
            device->pty.closeMaster();
            QVERIFY(testkit::waitUntil([&] { return !worker->isPortOpen(); }, 2000));
        }
        QVERIFY(!worker->isPortOpen());
        QVERIFY(testkit::waitUntil([&] { return ledShows("red"); }, 2000));
        // The next command finds the port closed: nothing written, no new errors.
        QVERIFY(sendCmdAndWait("\x06", 1, 100).isEmpty());
        // Error signals from the hang-up are bounded, and the following command on the closed port
        // adds none beyond that bound.
        QVERIFY2(portErrors <= 3, qPrintable(QString::number(portErrors)));
        const QString line = QStringLiteral("串口%1已断开").arg(device->pty.slavePath());
        // The disconnect line naming the pty path appears once, whether the hang-up came during a
        // wait or on an idle line.
        QCOMPARE(linktest::logMessages().count(line), 1);
    }

    void portOpenedAgainAfterHangUpIsWatchedAgain()
    {
        device->pty.closeMaster();
        QVERIFY(testkit::waitUntil([&] { return !worker->isPortOpen(); }, 2000));
        // The adapter's device comes back under a new name: the rename pass
        // follows the refilled box and the user opens it.
        SimulatedDevice replacement;
        ports->set({replacement.entry()});
        worker->comboBox_serialport_clicked();
        const QString newName = QSerialPort(replacement.pty.slavePath()).portName();
        // Polled because the worker's port name follows the refilled box only on a later pass, not
        // within the click.
        QVERIFY(testkit::waitUntil([&] { return worker->serialPort->portName() == newName; }, 2000));
        worker->pushButton_openport->click();
        QVERIFY(worker->isPortOpen());
        replacement.pty.closeMaster();
        QVERIFY(testkit::waitUntil([&] { return !worker->isPortOpen(); }, 2000));
        const QStringList log = linktest::logMessages();
        // Each hang-up is logged once, under its own path.
        QCOMPARE(log.count(QStringLiteral("串口%1已断开").arg(device->pty.slavePath())), 1);
        QCOMPARE(log.count(QStringLiteral("串口%1已断开").arg(replacement.pty.slavePath())), 1);
    }

    // A reply cut in two by the gap leaves its second half without the key
    // that would mask it: the hand-over trace shows sizes only.
    void handOverTraceShowsNoPayload()
    {
        // The cut falls right after the key, so the second frame holds the secret with no key in
        // it to trigger masking.
        const QByteArray head = "{\"params\":[{\"mlp\":\"";
        const QByteArray tail = "s3cr3tPass\"}]}";
        testkit::TraceRecorder traces;
        const auto handOvers = [&traces] {
            return traces.messages().filter(QStringLiteral("run uartRecvArray:"));
        };
        QVERIFY(device->pty.writeMaster(head));
        // The head's hand-over is awaited before the tail is written, so the two parts become
        // separate frames.
        QVERIFY(testkit::waitUntil([&] { return handOvers().size() == 1; }, 2000));
        QVERIFY(device->pty.writeMaster(tail));
        QVERIFY(testkit::waitUntil([&] { return handOvers().size() == 2; }, 2000));
        for (const QString& line : traces.messages()) {
            // Neither the secret nor its hex form may appear in any trace line. Each hand-over
            // line ends with the frame's size alone.
            QVERIFY2(!line.contains(QLatin1String("s3cr3t")) && !line.contains(QLatin1String(QByteArray("s3cr3t").toHex())),
                qPrintable(line));
        }
        const QStringList lines = handOvers();
        QVERIFY2(lines.at(0).endsWith(QStringLiteral("run uartRecvArray: %1").arg(head.size())), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral("run uartRecvArray: %1").arg(tail.size())), qPrintable(lines.at(1)));
    }

    void closedPortSendsNothingAndWaits()
    {
        worker->pushButton_closeport->click();
        QElapsedTimer t;
        t.start();
        QVERIFY(sendCmdAndWait("\x05", 1, 200).isEmpty());
        // On a closed port the whole 200 ms is waited out and nothing reaches the device. The two
        // send lines are still logged, which puts the empty receive line third.
        QVERIFY(t.elapsed() >= 200);
        QVERIFY(device->pty.received().isEmpty());
        QCOMPARE(linktest::logMessages().value(2), QStringLiteral("R<<< 0>>"));
    }
};

QTEST_MAIN(tst_Transport)
#include "tst_transport.moc"
