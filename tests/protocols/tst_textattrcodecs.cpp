/*
 * Checks two configuration protocols with Qt Test data-driven cases. The first is a text command
 * set whose lines start "TTM:" and end "\r\n"; the second is a seven-byte binary attribute frame
 * with a one-byte sum. On the text side, each command is fetched from the table by row key and
 * then used to build a setting line, give its query line and parse the module's reply into a
 * number or a text. On the binary side, request and setting frames are built from a command code
 * or an AttrParams value, and replies are checked and decoded. Each test slot has a _data slot
 * that fills its rows, and QTest runs the pair once per row.
 */
#include "protocols/attributeframe.h"
#include "protocols/ttmtext.h"

#include <QtTest>

// Registers the enum as a metatype so QTest::addColumn and QFETCH can carry it in the attrRequest
// rows.
Q_DECLARE_METATYPE(attrParamsCmd_te)

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Looks up a row key in the command table and dereferences the result, so every data row must use
// a key the table holds.
const TtmCommand& command(const QString& rowKey)
{
    const TtmCommand* found = findTtmCommand(rowKey);
    Q_ASSERT(found);
    return *found;
}

} // namespace

class tst_TextAttrCodecs : public QObject {
    Q_OBJECT

private slots:
    // Pins the table to six commands in this order; "pid" and "get_CIT" must not be found.
    void commandOrder()
    {
        QStringList keys;
        for (const TtmCommand& c : ttmCommands())
            keys << c.rowKey;
        QCOMPARE(keys, (QStringList{"uartBaudrate", "TPL", "adp", "CIT", "deviceName", "MAC"}));
        QVERIFY(!findTtmCommand("pid"));
        QVERIFY(!findTtmCommand("get_CIT"));
        // The restart command is a complete fixed line that is not among the table entries.
        QCOMPARE(ttmRestartCommand(), QString("TTM:RST-SYSTEMRESET\r\n"));
    }

    void settingText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("text");

        QTest::newRow("uart rate") << "uartBaudrate" << "115200" << true << "TTM:BPS-115200\r\n";
        // ttmPowerText maps a table index to its dBm text, so index 3 yields "-6". The setting
        // wraps that text in parentheses, and index 0 keeps its plus sign.
        QTest::newRow("power -6") << "TPL" << *ttmPowerText(3) << true << "TTM:TPL-(-6)\r\n";
        QTest::newRow("power +10 with its sign") << "TPL" << *ttmPowerText(0) << true << "TTM:TPL-(+10)\r\n";
        QTest::newRow("power 0") << "TPL" << *ttmPowerText(2) << true << "TTM:TPL-(0)\r\n";
        QTest::newRow("power -20") << "TPL" << *ttmPowerText(5) << true << "TTM:TPL-(-20)\r\n";
        QTest::newRow("advertising period") << "adp" << "2" << true << "TTM:ADP-(2)\r\n";
        // CIT values get an "ms" suffix, ADP and TPL values go in parentheses, and BPS values go
        // bare.
        QTest::newRow("connection interval") << "CIT" << "20" << true << "TTM:CIT-20ms\r\n";
        // The name is set with REN, although queryText shows it is read with NAM.
        QTest::newRow("name with a blank, set with REN") << "deviceName" << "Sensor 01" << true
                                                          << "TTM:REN-Sensor 01\r\n";
        QTest::newRow("name in Chinese") << "deviceName" << QString::fromUtf8("传感器") << true
                                         << QString::fromUtf8("TTM:REN-传感器\r\n");
        // The value is not treated as an arg() pattern, so "%1" stays literal in the line.
        QTest::newRow("percent signs kept") << "deviceName" << "50%1%" << true << "TTM:REN-50%1%\r\n";
        QTest::newRow("MAC") << "MAC" << "A1B2C3D4E5F6" << true << "TTM:MAC-A1B2C3D4E5F6\r\n";
        // Any control character in a value makes buildTtmSetting return no line. An embedded CR LF
        // would otherwise let a value append a second command, here a restart.
        QTest::newRow("line end would start a second command")
            << "deviceName" << "x\r\nTTM:RST-SYSTEMRESET" << false << "";
        QTest::newRow("line feed") << "MAC" << "A1\n" << false << "";
        QTest::newRow("tab") << "deviceName" << "a\tb" << false << "";
        QTest::newRow("DEL") << "deviceName" << "a\x7f" << false << "";
        // The length is given because the literal holds a NUL, which would otherwise end the
        // string after "a".
        QTest::newRow("NUL") << "deviceName" << QString::fromLatin1("a\0b", 3) << false << "";
        // U+0085 is a C1 control and is rejected like the ASCII controls above.
        QTest::newRow("C1 control") << "deviceName" << QString(QChar(0x85)) << false << "";
    }

    void settingText()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, sent);
        QFETCH(QString, text);
        // buildTtmSetting returns nullopt for a rejected value, so the text is compared only when
        // a line was built.
        const std::optional<QString> built = buildTtmSetting(command(key), value);
        QCOMPARE(bool(built), sent);
        if (sent)
            QCOMPARE(*built, text);
    }

    void queryText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("query");
        // Each command's query line is its tag followed by "?" in place of a value.
        QTest::newRow("uart rate") << "uartBaudrate" << "TTM:BPS-?\r\n";
        QTest::newRow("power") << "TPL" << "TTM:TPL-?\r\n";
        QTest::newRow("advertising period") << "adp" << "TTM:ADP-?\r\n";
        QTest::newRow("connection interval") << "CIT" << "TTM:CIT-?\r\n";
        QTest::newRow("name, read with NAM") << "deviceName" << "TTM:NAM-?\r\n";
        QTest::newRow("MAC") << "MAC" << "TTM:MAC-?\r\n";
    }

    void queryText()
    {
        QFETCH(QString, key);
        QFETCH(QString, query);
        QCOMPARE(command(key).query, query);
    }

    void powerTable()
    {
        // Power indices run from 0 to 5, and ttmPowerEntry maps dBm back to an index, with 5 dBm
        // absent from the table.
        QVERIFY(!ttmPowerText(-1));
        QVERIFY(!ttmPowerText(6));
        QCOMPARE(*ttmPowerText(1), QString("+6"));
        QCOMPARE(*ttmPowerText(4), QString("-10"));
        QCOMPARE(*ttmPowerEntry(-6), 3);
        QCOMPARE(*ttmPowerEntry(10), 0);
        QCOMPARE(*ttmPowerEntry(-20), 5);
        QVERIFY(!ttmPowerEntry(5));
        // ttmOptionEntry returns the position of the number's text in the list. An entry carrying
        // a unit, such as "-6dbm", does not match -6.
        const QStringList rates{"9600", "19200", "38400", "57600", "115200"};
        QCOMPARE(*ttmOptionEntry(rates, 9600), 0);
        QCOMPARE(*ttmOptionEntry(rates, 115200), 4);
        QVERIFY(!ttmOptionEntry(rates, 300));
        QVERIFY(!ttmOptionEntry(QStringList{"10dbm", "6dbm", "0dbm", "-6dbm"}, -6));
    }

    void settingReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        // ttmSettingAccepted takes only the exact, case-sensitive text "TTM:OK\r\n", read up to
        // the first NUL. A missing line end, a leading NUL or any trailing text rejects the reply.
        QTest::newRow("exact") << QByteArray("TTM:OK\r\n") << true;
        // The explicit length 12 keeps "junk" after the NUL, so this row checks that bytes past a
        // NUL are ignored.
        QTest::newRow("text ends at NUL") << QByteArray("TTM:OK\r\n\0junk", 12) << true;
        QTest::newRow("without line end") << QByteArray("TTM:OK") << false;
        QTest::newRow("more text after") << QByteArray("TTM:OK\r\nTTM:OK\r\n") << false;
        QTest::newRow("NUL before") << QByteArray("\0TTM:OK\r\n", 9) << false;
        QTest::newRow("lower case") << QByteArray("ttm:ok\r\n") << false;
        QTest::newRow("error reply") << QByteArray("TTM:ERR\r\n") << false;
        QTest::newRow("no reply") << QByteArray() << false;
    }

    void settingReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QCOMPARE(ttmSettingAccepted(reply), accepted);
    }

    void queryReply_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");

        // Rows that expect a number leave text empty, and rows that expect text expect number 0.
        QTest::newRow("uart rate") << "uartBaudrate" << QByteArray("TTM:BPS-9600\r\n") << true << 9600 << "";
        QTest::newRow("interval with ms") << "CIT" << QByteArray("TTM:CIT-20ms\r\n") << true << 20 << "";
        // The number is read from just after the tag, and neither a trailing "ms" nor a missing
        // line end stops it.
        QTest::newRow("interval cut after the number") << "CIT" << QByteArray("TTM:CIT-20") << true << 20 << "";
        QTest::newRow("negative power") << "TPL" << QByteArray("TTM:TPL-(-6)\r\n") << true << -6 << "";
        QTest::newRow("power with plus") << "TPL" << QByteArray("TTM:TPL-(+10)\r\n") << true << 10 << "";
        QTest::newRow("blank before the number") << "adp" << QByteArray("TTM:ADP-( 5)\r\n") << true << 5 << "";
        // INT_MIN is read, while 2147483648, one past INT_MAX, must fail rather than wrap.
        QTest::newRow("lowest number") << "uartBaudrate" << QByteArray("TTM:BPS--2147483648\r\n") << true
                                       << INT_MIN << "";
        QTest::newRow("number overflows") << "uartBaudrate" << QByteArray("TTM:BPS-2147483648\r\n") << false << 0
                                          << "";
        QTest::newRow("no number") << "uartBaudrate" << QByteArray("TTM:BPS-\r\n") << false << 0 << "";
        QTest::newRow("letters for the number") << "CIT" << QByteArray("TTM:CIT-abc") << false << 0 << "";
        // TPL replies need the parenthesis seen in the setting line, while the ADP row shows a
        // blank inside it is allowed.
        QTest::newRow("power without parenthesis") << "TPL" << QByteArray("TTM:TPL-6\r\n") << false << 0 << "";
        // The command's full "TTM:XXX-" prefix must match starting at byte 0.
        QTest::newRow("tag only") << "uartBaudrate" << QByteArray("TTM:BPS9600\r\n") << false << 0 << "";
        QTest::newRow("another command's reply") << "uartBaudrate" << QByteArray("TTM:CIT-20ms\r\n") << false << 0
                                                 << "";
        QTest::newRow("NUL before the tag") << "uartBaudrate" << QByteArray("\0TTM:BPS-9600\r\n", 15) << false << 0
                                            << "";
        QTest::newRow("tag not at the start") << "deviceName" << QByteArray("OK TTM:NAM-x\r\n") << false << 0 << "";
        QTest::newRow("no reply") << "deviceName" << QByteArray() << false << 0 << "";
        // A name is read whole, blanks included, up to the line end, a NUL or the end of the data.
        // An empty name still counts as read.
        QTest::newRow("name with a blank read whole") << "deviceName" << QByteArray("TTM:NAM-Sensor 01\r\n") << true
                                                      << 0 << "Sensor 01";
        QTest::newRow("name without line end") << "deviceName" << QByteArray("TTM:NAM-Sensor 01") << true << 0
                                               << "Sensor 01";
        QTest::newRow("name ends at NUL") << "deviceName" << QByteArray("TTM:NAM-ab\0cd", 13) << true << 0 << "ab";
        QTest::newRow("empty name") << "deviceName" << QByteArray("TTM:NAM-\r\n") << true << 0 << "";
        QTest::newRow("name in Chinese") << "deviceName" << QString::fromUtf8("TTM:NAM-传感器\r\n").toUtf8() << true
                                         << 0 << QString::fromUtf8("传感器");
        // Names are cut to 49 bytes, so 60 'n' bytes yield 49.
        QTest::newRow("name cut at 49 bytes") << "deviceName" << "TTM:NAM-" + QByteArray(60, 'n') + "\r\n" << true
                                              << 0 << QString(49, 'n');
        // 46 ASCII bytes plus the three-byte UTF-8 character make exactly 49, so the character is
        // kept.
        QTest::newRow("exactly 49 bytes ending in a wide character")
            << "deviceName" << "TTM:NAM-" + QByteArray(46, 'n') + "\xe4\xb8\xad\r\n" << true << 0
            << QString(46, 'n') + QString::fromUtf8("中");
        // 48 + 3 = 51 bytes, and a cut at 49 would split the character, so it is dropped and 48
        // bytes remain.
        QTest::newRow("cut before a wide character at byte 49")
            << "deviceName" << "TTM:NAM-" + QByteArray(48, 'n') + "\xe4\xb8\xad\r\n" << true << 0 << QString(48, 'n');
        // 47 + 3 = 50 bytes, one over the limit, so the character is dropped again and 47 bytes
        // remain.
        QTest::newRow("cut before a wide character at byte 48")
            << "deviceName" << "TTM:NAM-" + QByteArray(47, 'n') + "\xe4\xb8\xad\r\n" << true << 0 << QString(47, 'n');
        QTest::newRow("MAC") << "MAC" << QByteArray("TTM:MAC-A1B2C3D4E5F6\r\n") << true << 0 << "A1B2C3D4E5F6";
        // MAC text skips leading blanks and stops at the next white space.
        QTest::newRow("MAC up to white space") << "MAC" << QByteArray("TTM:MAC- A1B2 C3\r\n") << true << 0 << "A1B2";
    }

    void queryReply()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, reply);
        QFETCH(bool, read);
        QFETCH(int, number);
        QFETCH(QString, text);
        const std::optional<TtmQueryValue> value = readTtmQueryReply(command(key), reply);
        QCOMPARE(bool(value), read);
        if (read) {
            QCOMPARE(value->number, number);
            QCOMPARE(value->text, text);
        }
    }

    void attrRequest_data()
    {
        QTest::addColumn<attrParamsCmd_te>("cmd");
        QTest::addColumn<QByteArray>("frame");
        // A request frame is 0x5A, the command byte, four zero bytes and then the low byte of the
        // sum of bytes 0–5. For PARAMS, 0x5A+0xA5 = 0xFF.
        QTest::newRow("read parameters") << ATTR_CMD_PARAMS << hex("5AA500000000FF");
        // 0x5A+0xA8 = 0x102, so the sum byte is 0x02; for A6 the sum is 0x100, giving 0x00.
        QTest::newRow("restart") << ATTR_CMD_RESET << hex("5AA80000000002");
        QTest::newRow("factory settings") << ATTR_CMD_FACTORY << hex("5AA90000000003");
        QTest::newRow("carrier test") << ATTR_CMD_CARRIER << hex("5AA60000000000");
    }

    void attrRequest()
    {
        QFETCH(attrParamsCmd_te, cmd);
        QFETCH(QByteArray, frame);
        // Comparing spaced hex makes a mismatch print readable bytes.
        QCOMPARE(buildAttrRequest(cmd).toHex(' '), frame.toHex(' '));
    }

    void attrSetting_data()
    {
        QTest::addColumn<int>("rfBaud");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("uartBaud");
        QTest::addColumn<int>("power");
        QTest::addColumn<QByteArray>("frame");

        // In a setting frame, byte 2 = 0x80+RF baud index, byte 3 = channel+0x80 modulo 256, byte
        // 4 = 0x88+UART index and byte 5 = 0x80+power index. Here 0x5A+0xA5+0x80+0x80+0x8B+0x8F =
        // 0x319, so byte 6 is 0x19.
        QTest::newRow("worked frame") << 0 << 0 << 3 << 15 << hex("5AA580808B8F19");
        // Channel 128 wraps, since 128+0x80 = 0x100 gives 0x00, and channel 255 gives 0x7F.
        QTest::newRow("channel 128") << 0 << 128 << 3 << 15 << hex("5AA580008B8F99");
        QTest::newRow("channel 255") << 0 << 255 << 3 << 15 << hex("5AA5807F8B8F18");
        // Index −1 gives 0x7F, 0x87 and 0x7F, and the sum 0x304 leaves 0x04.
        QTest::newRow("no selections") << -1 << 0 << -1 << -1 << hex("5AA57F80877F04");
        // Builds expected frames for UART indices 0–9 with the other fields at zero, computing the
        // sum the same way the frame defines it.
        for (int uart = 0; uart <= 9; ++uart) {
            // The hex holds eight bytes, and resize trims it to seven before byte 4 and the sum
            // are filled in.
            QByteArray frame = hex("5AA5808000800000");
            frame.resize(7);
            frame[4] = char(0x88 + uart);
            quint8 sum = 0;
            for (int i = 0; i < 6; ++i)
                sum = quint8(sum + quint8(frame[i]));
            frame[6] = char(sum);
            QTest::newRow(qPrintable(QString("UART index %1").arg(uart))) << 0 << 0 << uart << 0 << frame;
        }
    }

    void attrSetting()
    {
        QFETCH(int, rfBaud);
        QFETCH(int, channel);
        QFETCH(int, uartBaud);
        QFETCH(int, power);
        QFETCH(QByteArray, frame);
        AttrParams params;
        params.rfBaudIndex = rfBaud;
        params.channel = channel;
        params.uartBaudIndex = uartBaud;
        params.rfPowerIndex = power;
        QCOMPARE(buildAttrSetting(params).toHex(' '), frame.toHex(' '));
    }

    void attrUartByteRuns88To91()
    {
        // Uses a default AttrParams with only the UART index set. Indices 8 and 9 continue the run
        // to 0x90 and 0x91 with no gap.
        AttrParams params;
        params.uartBaudIndex = 8;
        QCOMPARE(quint8(buildAttrSetting(params).at(4)), quint8(0x90));
        params.uartBaudIndex = 9;
        QCOMPARE(quint8(buildAttrSetting(params).at(4)), quint8(0x91));
    }

    void attrReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("rfBaud");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("uartBaud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("power");

        // In a reply, byte 2 is the RF baud, byte 3 the channel, byte 4 packs UART and parity
        // (0x13 gives 3 and 1) and byte 5 the power. The sum 0x12A leaves 0x2A.
        QTest::newRow("read reply") << hex("5AA50207130F2A") << true << 2 << 7 << 3 << 1 << 15;
        QTest::newRow("channel 200") << hex("5AA502C8130FEB") << true << 2 << 200 << 3 << 1 << 15;
        // Only the first seven bytes are used, and an eighth is ignored.
        QTest::newRow("eight bytes, sum in byte 6") << hex("5AA50207130F2A77") << true << 2 << 7 << 3 << 1 << 15;
        // Header and command bytes are not checked, only the sum: 0x00+0xA5+0x02+0x07+0x13+0x0F =
        // 0xD0.
        QTest::newRow("other header, right sum") << hex("00A50207130FD0") << true << 2 << 7 << 3 << 1 << 15;
        QTest::newRow("other command, right sum") << hex("5AA80207130F2D") << true << 2 << 7 << 3 << 1 << 15;
        QTest::newRow("wrong sum") << hex("5AA50207130F2B") << false << 0 << 0 << 0 << 0 << 0;
        // Fewer than seven bytes are rejected.
        QTest::newRow("six bytes") << hex("5AA50207130F") << false << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("no reply") << QByteArray() << false << 0 << 0 << 0 << 0 << 0;
    }

    void attrReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(int, rfBaud);
        QFETCH(int, channel);
        QFETCH(int, uartBaud);
        QFETCH(int, parity);
        QFETCH(int, power);
        // attrReplyAccepted and decodeAttrReply must agree on every row, and fields are compared
        // only on accepted rows.
        QCOMPARE(attrReplyAccepted(reply), accepted);
        const std::optional<AttrReply> decoded = decodeAttrReply(reply);
        QCOMPARE(bool(decoded), accepted);
        if (!accepted)
            return;
        QCOMPARE(int(decoded->rfBaudIndex), rfBaud);
        QCOMPARE(int(decoded->channel), channel);
        QCOMPARE(int(decoded->uartBaudIndex), uartBaud);
        QCOMPARE(int(decoded->parityIndex), parity);
        QCOMPARE(int(decoded->rfPowerIndex), power);
    }
};

// Builds a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_TextAttrCodecs)
#include "tst_textattrcodecs.moc"
