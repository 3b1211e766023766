/*
 * Checks the countdown board codecs apart from the window: building and parsing "$SIGN" lines,
 * building, reading and decoding GAT frames with their address filter and traces, turning a typed
 * packet into bytes, shaping the MQTT re-publish payload and topic, and decoding the sensor
 * address reply. Each case is a Qt data-driven pair: the _data slot lists rows and the slot of the
 * same name fetches one row and compares the codec's result. Most GAT rows share one frame, 55 AA
 * 02 0F 1E 17 1E 1A, which holds two red flashing records for addresses 1 and 2 with count 30. The
 * builder, decoder, trace and typed-packet rows can therefore be read against each other.
 */
#include "link/commandtransport.h"
#include "protocols/countdownframes.h"
#include "protocols/gatframe.h"
#include "protocols/signline.h"
#include "tracecapture.h"

#include <QtTest>

namespace {

QByteArray hex(const char* text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the rows' literals must be
    // written as plain digit pairs.
    return QByteArray::fromHex(text);
}

// A frame with this count and record bytes, its check computed here.
QByteArray gatFrame(int count, char fill)
{
    // The frame is the 55 AA header, a count byte, 2 × count record bytes, then one check byte
    // that XORs every byte from the count on.
    QByteArray frame("\x55\xAA", 2);
    frame.append(char(count));
    frame.append(QByteArray(2 * count, fill));
    char check = 0;
    // The loop starts at 2 so the header stays out of the check. For count 2 with records 0F 1E 17
    // 1E the check is 02^0F^1E^17^1E = 1A, the last byte of the shared frame.
    for (int i = 2; i < frame.size(); ++i)
        check ^= frame.at(i);
    return frame.append(check);
}

// This is the decoded text of the shared frame: a leading newline, then one line per record. The
// decoder, typed-packet and re-publish rows all reuse it.
const QString twoRedLines = "\naddr:1  color:red  flash_flag:1  dispNum:30\naddr:2  color:red  flash_flag:1  dispNum:30\n";

} // namespace

class tst_CountdownCodecs : public QObject {
    Q_OBJECT

private slots:
    void signLineBuilt_data()
    {
        QTest::addColumn<int>("address");
        // typeEntry and colourEntry are list positions, as a combo box reports them. In these rows
        // type 0 gives P and 1 gives V, and colours 0 to 3 give R, Y, G and W.
        QTest::addColumn<int>("typeEntry");
        QTest::addColumn<int>("colourEntry");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("line");

        // The check after ':' is written in hexadecimal. The next row shows it has no leading zero
        // ("2"), and the last row shows its letters are upper case ("3B").
        QTest::newRow("two-digit check") << 12 << 0 << 0 << 30 << QByteArray("$SIGN,12,P,R,30:38\r\n");
        QTest::newRow("one-digit check") << 1 << 0 << 1 << 99 << QByteArray("$SIGN,1,P,Y,99:2\r\n");
        QTest::newRow("pedestrian green") << 7 << 1 << 2 << 5 << QByteArray("$SIGN,7,V,G,5:29\r\n");
        // Address 0 with count 0 gets the same check, 38, as address 12 with count 30 above.
        QTest::newRow("zeros") << 0 << 0 << 0 << 0 << QByteArray("$SIGN,0,P,R,0:38\r\n");
        QTest::newRow("upper-case letters in check") << 999999 << 1 << 3 << 999999
                                                     << QByteArray("$SIGN,999999,V,W,999999:3B\r\n");
    }

    void signLineBuilt()
    {
        QFETCH(int, address);
        QFETCH(int, typeEntry);
        QFETCH(int, colourEntry);
        QFETCH(int, count);
        QFETCH(QByteArray, line);
        // Both lookups must give a letter before a line can be built. A position outside either
        // list gives none, as the next slot shows.
        const auto type = signTypeLetter(typeEntry);
        const auto colour = signColourLetter(colourEntry);
        QVERIFY(type && colour);
        QCOMPARE(buildSignLine(address, *type, *colour, count), line);
    }

    void signLettersOutsideLists()
    {
        // These are the positions just past each end: -1 and 2 for the two types, and -1 and 4 for
        // the four colours.
        QVERIFY(!signTypeLetter(-1));
        QVERIFY(!signTypeLetter(2));
        QVERIFY(!signColourLetter(-1));
        QVERIFY(!signColourLetter(4));
    }

    void signLinesParsed_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("text");

        // The parser prints the fields as addr, color, type, downCount, which is not the order
        // they have on the wire. It puts one leading newline before the first line.
        const QString l12 = "addr:12  color:R  type:P  downCount:30\n";
        const QString l1 = "addr:1  color:Y  type:P  downCount:99\n";
        QTest::newRow("two lines") << QByteArray("$SIGN,12,P,R,30:38\r\n$SIGN,1,P,Y,99:2\r\n") << true
                                   << "\n" + l12 + l1;
        // A line whose check does not match is dropped without a word, and the lines after it are
        // still parsed.
        QTest::newRow("wrong check skipped") << QByteArray("$SIGN,12,P,R,30:39\r\n$SIGN,1,P,Y,99:2\r\n") << true
                                             << "\n" + l1;
        // The parser accepts a lower-case check and a leading zero, although the builder never
        // writes either.
        QTest::newRow("lower case and leading zero")
            << QByteArray("$SIGN,999999,V,W,999999:3b\r\n$SIGN,1,P,Y,99:02\r\n") << true
            << "\naddr:999999  color:W  type:V  downCount:999999\n" + l1;
        QTest::newRow("blank before check") << QByteArray("$SIGN,7,V,G,5: 29\r\n") << true
                                            << QString("\naddr:7  color:G  type:V  downCount:5\n");
        QTest::newRow("one line without line end") << QByteArray("$SIGN,7,V,G,5:29") << true
                                                   << QString("\naddr:7  color:G  type:V  downCount:5\n");
        // A negative address is taken and printed as it is, because this check matches its digits.
        QTest::newRow("negative address") << QByteArray("$SIGN,-3,P,R,5:13\r\n") << true
                                          << QString("\naddr:-3  color:R  type:P  downCount:5\n");
        // The unreadable address "x" stops the parse at that line. The lines before it are kept,
        // the one after it is lost, and the result still counts as parsed.
        QTest::newRow("malformed line ends the parse")
            << QByteArray("$SIGN,12,P,R,30:38\r\n$SIGN,x,P,R,30:38\r\n$SIGN,1,P,Y,99:2\r\n") << true << "\n" + l12;
        // The length is given as 39 because the literal holds a NUL. Parsing stops at that NUL, so
        // the second line is never read.
        QTest::newRow("text ends at NUL") << QByteArray("$SIGN,12,P,R,30:38\r\n\0$SIGN,1,P,Y,99:2\r\n", 39) << true
                                          << "\n" + l12;
        // When every check is wrong, the result is still present but holds only the leading
        // newline.
        QTest::newRow("all checks wrong") << QByteArray("$SIGN,12,P,R,30:00\r\n") << true << QString("\n");
        QTest::newRow("GAT frame") << hex("55AA020F1E171E1A") << false << QString();
        // The text must start with "$SIGN" at its first byte; a blank in front means nothing is
        // parsed.
        QTest::newRow("blank before the line") << QByteArray(" $SIGN,7,V,G,5:29\r\n") << false << QString();
        QTest::newRow("no check digits") << QByteArray("$SIGN,7,V,G,5:\r\n") << false << QString();
        // An address or count past the 32-bit int range refuses the whole input. An unreadable
        // field instead keeps the lines before it. 2147483648 is one more than the largest int.
        QTest::newRow("address overflows") << QByteArray("$SIGN,99999999999,P,R,5:3C\r\n") << false << QString();
        QTest::newRow("count overflows") << QByteArray("$SIGN,1,P,R,2147483648:3C\r\n") << false << QString();
        QTest::newRow("cut short") << QByteArray("$SIGN,1,P,R") << false << QString();
        QTest::newRow("empty") << QByteArray() << false << QString();

        // Each shortest line is 18 bytes.
        const QByteArray shortest("$SIGN,1,P,R,5:3C\r\n");
        QCOMPARE(shortest.size(), 18);
        QString eleven = "\n";
        for (int i = 0; i < 11; ++i)
            eleven += "addr:1  color:R  type:P  downCount:5\n";
        // Eleven lines are 198 bytes, and every one of them is decoded.
        QTest::newRow("eleven shortest lines fit") << shortest.repeated(11) << true << eleven;
        // The twelfth line spans bytes 198 to 215, which is past the bytes the parser reads, so
        // the text is the same as with eleven.
        QTest::newRow("a twelfth lies beyond the parsed bytes") << shortest.repeated(12) << true << eleven;
    }

    void signLinesParsed()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, result);
        QFETCH(QString, text);
        const std::optional<QString> parsed = parseSignLines(frame);
        // Whether a result came back is compared first, and the text only when one did.
        QCOMPARE(bool(parsed), result);
        if (result)
            QCOMPARE(*parsed, text);
    }

    void gatFrameBuilt_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("flash");
        QTest::addColumn<int>("address1");
        QTest::addColumn<int>("address2");
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("frame");

        // Each record is two bytes. The first holds the address in bits 7 to 3, flash in bit 2 and
        // colour in bits 1 to 0, so address 1, flash 1, colour 3 gives 00001 1 11 = 0F. The second
        // byte is the number.
        QTest::newRow("red flashing") << 3 << 1 << 1 << 2 << 30 << hex("55AA020F1E171E1A");
        QTest::newRow("green steady") << 1 << 0 << 5 << 6 << 10 << hex("55AA02290A310A1A");
        // Only the low 5 bits of address 33 are kept, which leaves 1. With colour 0 and flash 0
        // the byte is 00001 0 00 = 08.
        QTest::newRow("address kept to 5 bits") << 0 << 0 << 33 << 0 << 0 << hex("55AA02080000000A");
        // Only the low 8 bits of the number 300 are kept: 300 − 256 = 44 = 2C. Address 31 with
        // colour 2 gives 11111 0 10 = FA.
        QTest::newRow("number kept to 8 bits") << 2 << 0 << 31 << 0 << 300 << hex("55AA02FA2C022CFA");
    }

    void gatFrameBuilt()
    {
        QFETCH(int, colour);
        QFETCH(int, flash);
        QFETCH(int, address1);
        QFETCH(int, address2);
        QFETCH(int, number);
        QFETCH(QByteArray, frame);
        const std::optional<QByteArray> built = buildGatFrame(colour, flash, address1, address2, number);
        QVERIFY(built);
        // The bytes are compared as spaced hex text so that a mismatch prints readable bytes.
        QCOMPARE(built->toHex(' '), frame.toHex(' '));
        // The built frame must decode again as exactly one frame.
        QCOMPARE(decodeGatFrames(*built, 0).size(), 1);
    }

    void gatFrameWithoutSelectionRefused_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("flash");
        // Position -1 stands for no selection. Flash has two entries (0 and 1) and colour four (0
        // to 3).
        QTest::newRow("flash list without selection") << 2 << -1;
        QTest::newRow("flash beyond the list") << 2 << 2;
        QTest::newRow("colour without selection") << -1 << 0;
        QTest::newRow("colour beyond the list") << 4 << 0;
    }

    void gatFrameWithoutSelectionRefused()
    {
        QFETCH(int, colour);
        QFETCH(int, flash);
        // Addresses and number are valid here, so only the list positions decide the refusal.
        QVERIFY(!buildGatFrame(colour, flash, 1, 2, 30));
    }

    void gatFramesDecoded_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("texts");

        const QByteArray red = hex("55AA020F1E171E1A");
        const QString green = "\naddr:5  color:green  flash_flag:0  dispNum:10\naddr:6  color:green  flash_flag:0  dispNum:10\n";
        // The decoder returns one text per decoded frame. Filter 0 keeps every record.
        QTest::newRow("two records") << red << 0 << QStringList{twoRedLines};
        // Filter 2 keeps only the address-1 record, and filter 40 keeps neither. A frame whose
        // records are all filtered out still gives a text of just "\n".
        QTest::newRow("filter keeps address 1") << red << 2
                                                << QStringList{"\naddr:1  color:red  flash_flag:1  dispNum:30\n"};
        QTest::newRow("filter keeps none") << red << 40 << QStringList{"\n"};
        QTest::newRow("independent vector") << hex("55AA02290A310A1A") << 0 << QStringList{green};
        QTest::newRow("no records") << hex("55AA0000") << 0 << QStringList{"\n"};
        // A frame with a wrong check, a wrong header, too few record bytes or under four bytes
        // gives no text at all, not an empty one.
        QTest::newRow("wrong check") << hex("55AA020F1E171E1B") << 0 << QStringList();
        QTest::newRow("wrong header") << hex("55AB020F1E171E1A") << 0 << QStringList();
        QTest::newRow("short of its count") << hex("55AA020F1E171E") << 0 << QStringList();
        QTest::newRow("under four bytes") << hex("55AA00") << 0 << QStringList();
        // Frames that follow one another in one read each give their own text, in order.
        QTest::newRow("two frames in one read") << red + hex("55AA02290A310A1A") << 0 << QStringList{twoRedLines, green};
        // Bytes after a good frame that do not start another frame are ignored.
        QTest::newRow("frame then 256 other bytes") << red + QByteArray(256, '\x01') << 0 << QStringList{twoRedLines};
        QTest::newRow("frame then a cut frame") << red + hex("55AA020F1E") << 0 << QStringList{twoRedLines};
        // A bad frame ends decoding, so the good frame after it is lost.
        QTest::newRow("frame then a bad one then a good one") << red + hex("55AA020F1E171E1B") + red << 0
                                                              << QStringList{twoRedLines};
        // A stray byte before the header means nothing decodes; the decoder does not search ahead
        // for a header.
        QTest::newRow("other bytes first") << hex("00") + red << 0 << QStringList();
        // 125 records make 4 + 250 = 254 bytes and still decode. Each fill byte 08 is an address-1
        // record, and filter 3 keeps none of them.
        QTest::newRow("125 records") << gatFrame(125, '\x08') << 3 << QStringList{"\n"};
        // 126 records make 256 bytes, and a frame of that size or larger is never decoded.
        QTest::newRow("126 records never") << gatFrame(126, '\x08') << 0 << QStringList();
        QTest::newRow("255 records never") << gatFrame(255, '\x08') << 0 << QStringList();
    }

    void gatFramesDecoded()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, filter);
        QFETCH(QStringList, texts);
        QCOMPARE(decodeGatFrames(data, filter), texts);
    }

    void gatDecoderTraces_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("traces");
        const QString record1 = "addr:1  color:red  flash_flag:1  dispNum:30\n";
        const QString record2 = "addr:2  color:red  flash_flag:1  dispNum:30\n";
        // getCheck traces the data's last byte (1A = 26). The header trace reads 55 AA as the
        // little-endian 0xAA55 = 43605. The 8 is 4 + 2 × 2 for count 2, and bufferInLen is the
        // number of bytes given. Both records are traced even though the filter keeps only one.
        QTest::newRow("filtered frame traces every record")
            << hex("55AA020F1E171E1A") << 2
            << QStringList{"getCheck:26\n", "header:43605\n", "dispCount*2:8  bufferInLen=8\n", record1, record2};
        // With a wrong last byte the trace shows 1B = 27, and no record lines follow.
        QTest::newRow("wrong check, no records")
            << hex("55AA020F1E171E1B") << 0
            << QStringList{"getCheck:27\n", "header:43605\n", "dispCount*2:8  bufferInLen=8\n"};
        // When the data is cut short, getCheck shows the last byte present (17 = 23) and
        // bufferInLen shows 6.
        QTest::newRow("cut short: the last byte")
            << hex("55AA020F1E17") << 0
            << QStringList{"getCheck:23\n", "header:43605\n", "dispCount*2:8  bufferInLen=6\n"};
        // Under four bytes the decoder traces nothing.
        QTest::newRow("under four bytes: nothing") << hex("55AA00") << 0 << QStringList();
    }

    void gatDecoderTraces()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, filter);
        QFETCH(QStringList, traces);
        // Capture runs only around the decode call, so traces from other code do not enter the
        // comparison.
        tracecapture::start();
        decodeGatFrames(data, filter);
        tracecapture::stop();
        QCOMPARE(tracecapture::traces, traces);
    }

    void gatRecordFields()
    {
        // A fill of FF puts every record field at its largest value. The last of 125 records is
        // checked, so the whole record area is read.
        const QVector<QVector<GatRecord>> frames = readGatFrames(gatFrame(125, '\xFF'));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].size(), 125);
        const GatRecord last = frames[0].last();
        QCOMPARE(int(last.address), 31);
        QCOMPARE(int(last.colour), 3);
        QVERIFY(last.flashing);
        QCOMPARE(int(last.displayNumber), 255);
    }

    void typedPacket_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QStringList>("texts");
        // Blanks, 0x or 0X prefixes and commas between pairs are all accepted in a typed packet.
        QTest::newRow("blanks") << "55 AA 02 0F 1E 17 1E 1A" << true << QStringList{twoRedLines};
        QTest::newRow("0x and commas") << "0x55,0xAA,0x02,0x0F,0x1E,0x17,0x1E,0x1A" << true << QStringList{twoRedLines};
        QTest::newRow("0X, commas and blanks") << "0X55, 0XAA, 0X02, 0X0F, 0X1E, 0X17, 0X1E, 0X1A" << true
                                               << QStringList{twoRedLines};
        QTest::newRow("no records") << "55AA0000" << true << QStringList{"\n"};
        // A packet of six characters is taken even though it holds no whole frame.
        QTest::newRow("six characters, no frame") << "55AA00" << true << QStringList();
        // Five characters, "55 AA" with its blank, are too few, so the typed packet is not used.
        QTest::newRow("five characters ignored") << "55 AA" << false << QStringList();
    }

    void typedPacket()
    {
        QFETCH(QString, typed);
        QFETCH(bool, used);
        QFETCH(QStringList, texts);
        QCOMPARE(gatPacketTyped(typed), used);
        if (!used)
            return;
        // The digits are stripped of blanks, prefixes and commas before they are turned into
        // bytes.
        QString digits = gatPacketHexDigits(typed);
        QCOMPARE(decodeGatFrames(hexStr2ByteArray(digits), 0), texts);
    }

    // The typed packet is taken only as whole pairs of hexadecimal digits.
    void checkedHexConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("pairs") << "55AA020F" << true << QByteArray::fromHex("55AA020F");
        QTest::newRow("either case") << "aBcD" << true << QByteArray::fromHex("ABCD");
        QTest::newRow("odd digit count") << "ABC" << false << QByteArray();
        QTest::newRow("minus") << "-1" << false << QByteArray();
        QTest::newRow("plus") << "+1" << false << QByteArray();
        QTest::newRow("tab") << "\t1" << false << QByteArray();
        QTest::newRow("blank between pairs") << "AB CD" << false << QByteArray();
        QTest::newRow("prefix") << "0x55" << false << QByteArray();
        QTest::newRow("letter beyond F") << "0G" << false << QByteArray();
        // Full-width digits are refused, even though they count as digits in Unicode.
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12") << false << QByteArray();
        QTest::newRow("empty") << "" << false << QByteArray();
    }
    void checkedHexConversion()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, bytes);
        // The output is seeded so the comparison shows that a refusal leaves it untouched.
        QByteArray converted("untouched");
        QCOMPARE(hexStr2ByteArrayChecked(text, &converted), accepted);
        QCOMPARE(converted, accepted ? bytes : QByteArray("untouched"));
    }

    void republishPayload_data()
    {
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QByteArray>("payload");
        // The payload wraps the decoded text in a fixed JSON push message and ends it with CR LF.
        const QByteArray head = "{\"method\":\"thing/sv/property/push\",\"params\":[{\"drtPkt\":{\"dtTyp\":\"str\",\"packet\":\"";
        const QByteArray tail = "\"}}]}\r\n";
        QTest::newRow("two records") << twoRedLines
                                     << head + "--addr:1  color:red  flash_flag:1  dispNum:30--addr:2  color:red  flash_flag:1  dispNum:30--" + tail;
        QTest::newRow("no records") << QString("\n") << head + "--" + tail;
        // Both "\r" and "\n" become "--", so "a\r\nb" becomes "a----b".
        QTest::newRow("carriage return too") << QString("a\r\nb") << head + "a----b" + tail;
    }

    void republishPayload()
    {
        QFETCH(QString, decoded);
        QFETCH(QByteArray, payload);
        QCOMPARE(gatRepublishPayload(decoded), payload);
    }

    void republishTopic_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("topic");
        // The topic is thing/<number>/sv/property/push. An empty number leaves an empty level
        // between the slashes.
        QTest::newRow("serial number") << "PF2ABC12" << true << "thing/PF2ABC12/sv/property/push";
        QTest::newRow("empty") << "" << true << "thing//sv/property/push";
        QTest::newRow("blank and dash kept") << "A 1-2" << true << "thing/A 1-2/sv/property/push";
        // "+" and "#" are MQTT wildcards, "/" separates topic levels, and a NUL cannot appear in a
        // topic, so each of them refuses the number.
        QTest::newRow("plus") << "a+b" << false << "";
        QTest::newRow("hash") << "a#" << false << "";
        QTest::newRow("slash") << "a/b" << false << "";
        QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << false << "";
    }

    void republishTopic()
    {
        QFETCH(QString, computer);
        QFETCH(bool, accepted);
        QFETCH(QString, topic);
        const std::optional<QString> built = gatRepublishTopic(computer);
        QCOMPARE(bool(built), accepted);
        if (accepted)
            QCOMPARE(*built, topic);
    }

    void sensorAddresses_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QStringList>("entries");

        // Each address in this reply equals its index, so a shifted slot shows up in the entries.
        SensorAddresses counting{};
        QStringList countingEntries;
        for (int i = 0; i < kSensorAddressCount; ++i) {
            counting[size_t(i)] = quint32(i);
            countingEntries << QString("%1#-%1").arg(i);
        }
        // The reply is the two bytes 8C 30, the payload, and one trailing zero byte.
        const QByteArray head("\x8C\x30", 2);
        const QByteArray countingReply = head + sensorParamsPayload(counting) + QByteArray(1, '\0');
        QTest::newRow("addresses 0 to 31") << countingReply << true << countingEntries;

        SensorAddresses wide{};
        wide[0] = 12345;
        wide[31] = 0xFFFFFFFF;
        QStringList wideEntries;
        for (int i = 0; i < kSensorAddressCount; ++i)
            wideEntries << QString("%1#-%2").arg(i).arg(i == 0 ? "12345" : i == 31 ? "4294967295" : "0");
        QByteArray wideReply = head + sensorParamsPayload(wide) + QByteArray(1, '\0');
        // Address 0 starts at offset 12. 12345 is 0x3039, stored little-endian as 39 30 00 00.
        QCOMPARE(wideReply.mid(12, 4), hex("39300000"));
        // Address 31 starts at 12 + 31 × 4 = 136. FFFFFFFF must read back unsigned as 4294967295.
        QCOMPARE(wideReply.mid(136, 4), hex("FFFFFFFF"));
        QTest::newRow("unsigned, little-endian") << wideReply << true << wideEntries;
        // A reply that is one byte short of full length is refused.
        QTest::newRow("140 bytes") << countingReply.left(140) << false << QStringList();
    }

    void sensorAddresses()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, decoded);
        QFETCH(QStringList, entries);
        const std::optional<SensorAddresses> addresses = decodeSensorAddresses(reply);
        QCOMPARE(bool(addresses), decoded);
        if (decoded) {
            // Every decoded reply has exactly the full reply length, and each entry reads
            // "index#-address".
            QCOMPARE(reply.size(), kSensorParamsReplyLength);
            QCOMPARE(sensorAddressEntries(*addresses), entries);
        }
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, since no widget is involved here.
QTEST_GUILESS_MAIN(tst_CountdownCodecs)
#include "tst_countdowncodecs.moc"
