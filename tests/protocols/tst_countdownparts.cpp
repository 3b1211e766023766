// The countdown module's parts below the window: the board serial number
// source, which presses a receive loop lets through, and the simulated
// module's countdown commands and board traffic.
#include "platform/boardserial.h"
#include "protocols/configframe.h"
#include "protocols/countdownhandler.h"
#include "tools/modsim/countdownmodule.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

class TestCountdownParts : public QObject {
    Q_OBJECT
private slots:
    void boardSerialText_data();
    void boardSerialText();
    void boardSerialFile();
    void admittedDuringLoop_data();
    void admittedDuringLoop();
    void simulatorCountdownCommands();
    void boardTraffic_data();
    void boardTraffic();
};

// Each row gives the file text and the serial expected from it.
void TestCountdownParts::boardSerialText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("serial"); // empty: no result
    QTest::newRow("line end trimmed") << QByteArray("PF2ABC12\n") << "PF2ABC12";
    QTest::newRow("blanks trimmed") << QByteArray("  A 1-2 \t\n") << "A 1-2";
    // The length 8 keeps the NUL and the text after it in the array; the serial ends at the NUL.
    QTest::newRow("cut at NUL") << QByteArray("XY9\0junk", 8) << "XY9";
    QTest::newRow("empty") << QByteArray("") << "";
    QTest::newRow("blank line") << QByteArray(" \n") << "";
    // Common firmware placeholder texts give no serial, as does text that is blank after trimming.
    QTest::newRow("None") << QByteArray("None\n") << "";
    QTest::newRow("Not Specified") << QByteArray("Not Specified\n") << "";
    QTest::newRow("Default string") << QByteArray("Default string\n") << "";
    // This is upper case, while the window test uses mixed case for the same text, so matching
    // ignores case.
    QTest::newRow("O.E.M. any case") << QByteArray("TO BE FILLED BY O.E.M.\n") << "";
    // A placeholder is refused only as the whole text; a serial that merely starts with one is
    // kept.
    QTest::newRow("placeholder inside a number kept") << QByteArray("None42\n") << "None42";
}

void TestCountdownParts::boardSerialText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, serial);
    // value_or turns "no result" into an empty string, which is how the rows mark it.
    QCOMPARE(boardSerial::fromText(text).value_or(QString()), serial);
}

void TestCountdownParts::boardSerialFile()
{
    // The file is written in the working directory, and setSourceFile points the reader at it.
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("board_serial"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SN-77\n");
    }
    boardSerial::setSourceFile(path);
    QCOMPARE(boardSerial::read().value_or(QString()), QStringLiteral("SN-77"));
    // readBoardSerialNumber reads the same source as boardSerial::read.
    QCOMPARE(readBoardSerialNumber().value_or(QString()), QStringLiteral("SN-77"));

    // A missing file gives no serial instead of an error.
    boardSerial::setSourceFile(QDir::current().absoluteFilePath(QStringLiteral("missing")));
    QVERIFY(!boardSerial::read());

    // As for an ordinary user on a standard kernel: readable by root only.
    if (geteuid() != 0) {
        boardSerial::setSourceFile(path);
        // With no permission bits set, a non-root user cannot open the file. Root would still read
        // it, which is why this step runs only for other users.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        QVERIFY(!boardSerial::read());
    }
    // The path is cleared so that later reads no longer use the test file.
    boardSerial::setSourceFile(QString());
}

void TestCountdownParts::admittedDuringLoop_data()
{
    QTest::addColumn<QString>("loop");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("admitted");
    // During a loop, the loop's own button is admitted, since pressing it stops the loop, and so
    // are both send buttons.
    QTest::newRow("own button") << "vis_recv" << "vis_recv" << true;
    QTest::newRow("sign send") << "vis_recv" << "vis_send" << true;
    QTest::newRow("gat send") << "vis_recv" << "gat_send" << true;
    // The other receive loop is refused, in both directions.
    QTest::newRow("the other loop") << "vis_recv" << "gat_recv" << false;
    QTest::newRow("gat loop's own button") << "gat_recv" << "gat_recv" << true;
    QTest::newRow("vis loop from the gat loop") << "gat_recv" << "vis_recv" << false;
    // Configuration commands, sensor reads and settings are all refused.
    QTest::newRow("configuration command") << "vis_recv" << "config_mode" << false;
    QTest::newRow("sensor read") << "gat_recv" << "get_sensorParams" << false;
    QTest::newRow("setting") << "gat_recv" << "set_channel" << false;
    // The key must match as a whole; one that merely contains an admitted name is refused.
    QTest::newRow("send with a command in the name") << "vis_recv" << "vis_send config_mode" << false;
    // A row without a button, such as a list, is refused.
    QTest::newRow("no key") << "vis_recv" << "vis_type" << false;
}

void TestCountdownParts::admittedDuringLoop()
{
    QFETCH(QString, loop);
    QFETCH(QString, press);
    QFETCH(bool, admitted);
    QCOMPARE(::admittedDuringLoop(loop, press), admitted);
}

void TestCountdownParts::simulatorCountdownCommands()
{
    modsim::ModuleSimulator module(modsim::countdownProfile());
    modsim::CountdownModule countdown(module);
    QCOMPARE(countdown.answer(buildLightAddrFrame(1, 12345)), modsim::ModuleSimulator::ackFrame());
    // Module 32 is past the 32 address slots (0 to 31), so binding to it is refused.
    QCOMPARE(countdown.answer(buildLightAddrFrame(32, 1)), modsim::ModuleSimulator::refusalFrame());
    QCOMPARE(countdown.lightAddresses()[1], 12345u);

    // The sensor read returns the full-length reply, which passes the check, and slot 1 shows the
    // 12345 bound above.
    const QByteArray reply = countdown.answer(buildCommandFrame(CMD_GET_SENSOR_PARAMS, 1));
    QCOMPARE(reply.size(), kSensorParamsReplyLength);
    QVERIFY(replyPassesCheck(reply, quint8(kSensorParamsReplyLength)));
    QCOMPARE(decodeSensorAddresses(reply)->at(1), 12345u);

    // The family's commands go to the wrapped module, module index included.
    QCOMPARE(countdown.answer(buildCommandFrame(CMD_SET_DOWN_CHANNEL, 4)), modsim::ModuleSimulator::ackFrame());
    // The module index from the command is stored as the wrapped module's down channel.
    QCOMPARE(module.settings().downChannel, quint8(4));
    // Four requests were made: the two bindings, the sensor read and the down channel.
    QCOMPARE(countdown.requests().size(), 4);

    // When the wrapped module gives no reply, the countdown wrapper's answer is empty as well.
    module.setFault(modsim::Fault::NoReply);
    QVERIFY(countdown.answer(buildCommandFrame(CMD_GET_SENSOR_PARAMS, 1)).isEmpty());
}

void TestCountdownParts::boardTraffic_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes"); // empty: refused
    QTest::newRow("sign") << "sign 12 P R 30" << QByteArray("$SIGN,12,P,R,30:38\r\n");
    // A trailing newline on the command is tolerated.
    QTest::newRow("gat") << "gat 3 1 1 2 30\n" << QByteArray::fromHex("55AA020F1E171E1A");
    QTest::newRow("raw") << "raw 55 aa 00 00" << QByteArray::fromHex("55AA0000");
    // A value the codec refuses gives no bytes, just like an unknown or empty command.
    QTest::newRow("gat colour beyond the list") << "gat 4 1 1 2 30" << QByteArray();
    QTest::newRow("sign with a word for a number") << "sign x P R 30" << QByteArray();
    QTest::newRow("unknown") << "hello" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
}

void TestCountdownParts::boardTraffic()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    // value_or turns "refused" into empty bytes, which is how the rows mark it.
    QCOMPARE(modsim::boardTraffic(command).value_or(QByteArray()), bytes);
}

QTEST_MAIN(TestCountdownParts)
#include "tst_countdownparts.moc"
