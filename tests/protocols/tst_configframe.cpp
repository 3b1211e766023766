// Frame codec, parameter reply codec and the one-command gate, as tables.
#include "protocols/commandgate.h"
#include "protocols/configframe.h"
#include "protocols/modulehandlers.h"
#include "protocols/paramreply.h"

#include <QtTest>

#include "replybytes.h"

namespace {
// Reads a run of hex digits as raw bytes, so each table row can spell a frame exactly as it
// travels on the wire.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Twenty-eight labels from -7dBm to 20dBm, built once; a power index n therefore reads as
// (n-7)dBm, so the log tests expect index 7 to show 0dBm and an unset power byte to show -7dBm.
const QStringList rm0943Power = [] {
    QStringList list;
    for (int dbm = -7; dbm <= 20; ++dbm)
        list << QStringLiteral("%1dBm").arg(dbm);
    return list;
}();

// The option lists the log-line test uses to name each reply byte; rfBaud starts with two "-"
// entries, so radio baud indexes 0 and 1 both print "-".
ReplyOptionLists rm0943Lists()
{
    ReplyOptionLists lists;
    lists.freqBand = QStringList{"315MHz", "433MHz", "470MHz", "868MHz", "915MHz"};
    lists.rfPower = rm0943Power;
    lists.rfBaud = QStringList{"-", "-", "1220", "2440", "5000", "12500", "37500"};
    lists.uartBaud = QStringList{"1200", "2400", "4800", "9600", "38400", "57600", "115200"};
    lists.uartOutput = QStringList{"数据包", "数据包+信号强度", "数据包+信号强度+地址"};
    lists.protocolMode = QStringList{"数据包透传", "预留", "地址(4Byte)+数据包", "地址(4Byte)+信道(1Byte)+数据包", "数据包协议", "点对点"};
    lists.packetFormatCount = 3;
    return lists;
}
}

// Each slot ending in _data fills a table with addColumn and newRow; QtTest then runs the slot of
// the same name once per row, where QFETCH reads that row's columns by name and type.
class TestConfigFrame : public QObject {
    Q_OBJECT
private slots:
    void crc_data();
    void crc();
    void sealedFrames_data();
    void sealedFrames();
    void frameCheck_data();
    void frameCheck();
    void paramReply_data();
    void paramReply();
    void formTexts_data();
    void formTexts();
    void idAndGroupTexts_data();
    void idAndGroupTexts();
    void frequency_data();
    void frequency();
    void logLines_data();
    void logLines();
    void decoderLayouts();
    void dispatchKeys_data();
    void dispatchKeys();
    void familyTraits();
    void commandGate();
};

// The "enter config" body 03 26 01 yields 0x8E, which is exactly the last byte of the sealed
// enter-config frame in sealedFrames; the empty row fixes the CRC returned for no input at all.
void TestConfigFrame::crc_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("crc");
    QTest::newRow("no bytes") << QByteArray() << 0x55;
    QTest::newRow("123456789") << QByteArray("123456789") << 0xF1;
    QTest::newRow("abc") << QByteArray("abc") << 0xBB;
    QTest::newRow("enter config") << hex("032601") << 0x8E;
    QTest::newRow("ack") << hex("035501") << 0x13;
    QTest::newRow("nack body") << hex("03ee00") << 0xCC;
}

// Checks the computing and the checking function together: the check must accept the expected CRC
// and reject the same value with its lowest bit flipped.
void TestConfigFrame::crc()
{
    QFETCH(QByteArray, data);
    QFETCH(int, crc);
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
    QCOMPARE(int(crc8Poly07(bytes, quint16(data.size()))), crc);
    QVERIFY(crc8Poly07Check(bytes, quint16(data.size()), quint8(crc)));
    QVERIFY(!crc8Poly07Check(bytes, quint16(data.size()), quint8(crc ^ 1)));
}

// Each frame is a length byte counting the bytes after it, the command code, the value and one CRC
// byte; wider values go low byte first, so 0x12345678 travels as 78 56 34 12 after 06 0D, and
// light address 3 with 123456 (0x1E240) as 03 40 E2 01 00.
void TestConfigFrame::sealedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("enter config") << buildCommandFrame(CMD_CONFIG_MODE, 1) << hex("0326018E");
    QTest::newRow("leave config") << buildCommandFrame(CMD_CONFIG_MODE, 0) << hex("03260089");
    QTest::newRow("factory reset") << buildCommandFrame(CMD_FACTORY_RESET, 1) << hex("032101E5");
    QTest::newRow("restart") << buildCommandFrame(CMD_RESTART, 1) << hex("032201DA");
    QTest::newRow("carrier") << buildCommandFrame(CMD_CARRIER_TEST, 1) << hex("032301CF");
    QTest::newRow("get params") << buildCommandFrame(CMD_GET_PARAMS, 1) << hex("032401A4");
    QTest::newRow("sensor params") << buildCommandFrame(CMD_GET_SENSOR_PARAMS, 1) << hex("033001A7");
    QTest::newRow("channel 16") << buildCommandFrame(CMD_SET_CHANNEL, 16) << hex("0301103C");
    QTest::newRow("group 5") << buildCommandFrame(CMD_SET_GROUP_ID, 5) << hex("03280544");
    QTest::newRow("channel step 100") << buildCommandFrame(CMD_SET_CHANNEL_STEP, 100) << hex("030B64F5");
    QTest::newRow("group F") << buildCommandFrame(CMD_SET_GROUP_ID, 0x0F) << hex("03280F72");
    QTest::newRow("device id") << buildNumberFrame(CMD_SET_DEVICE_ID, 0x12345678) << hex("060D785634126F");
    QTest::newRow("device id 0") << buildNumberFrame(CMD_SET_DEVICE_ID, 0) << hex("060D0000000067");
    QTest::newRow("roll id") << buildNumberFrame(CMD_SET_ROLL_ID, 0xDEADBEEF) << hex("06FEEFBEADDE5D");
    QTest::newRow("light addr") << buildLightAddrFrame(3, 123456) << hex("07110340E20100A8");
    QTest::newRow("sealed ack") << sealFrame(REPLY_ACK, hex("01")) << hex("03550113");
}

void TestConfigFrame::sealedFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    // The builders' output must also pass the checker used on replies, so sealed frames and
    // checked replies share one format.
    QVERIFY(verdictReplyPassesCheck(frame));
}

// A reply passes only when its first byte is frameLen minus one and the CRC matches; a code with
// bit 7 set, such as 0xEE or 0x80, skips the CRC but not the length byte, as the "flagged, length
// off" row shows.
void TestConfigFrame::frameCheck_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("frameLen");
    QTest::addColumn<bool>("passes");
    QTest::newRow("ack") << hex("03550113") << 4 << true;
    QTest::newRow("wrong crc") << hex("03550114") << 4 << false;
    QTest::newRow("length byte off") << hex("04550113") << 4 << false;
    QTest::newRow("nack skips crc") << hex("03EE0000") << 4 << true;
    QTest::newRow("any flagged code") << hex("0380AA55") << 4 << true;
    QTest::newRow("flagged, length off") << hex("05EE0000") << 4 << false;
    QTest::newRow("frameLen 0") << hex("FF") << 0 << false;
    QTest::newRow("one byte 00") << hex("00") << 1 << false;
    QTest::newRow("empty reply") << QByteArray() << 0 << false;
    QTest::newRow("shorter than frameLen") << hex("0355") << 4 << false;
    QTest::newRow("checked with another length") << hex("03550113") << 3 << false;
    // A verdict reply is checked with its size modulo 256.
    QTest::newRow("ack of 260 bytes") << hex("03550113") + QByteArray(256, '\0') << 4 << true;
}

void TestConfigFrame::frameCheck()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, frameLen);
    QFETCH(bool, passes);
    QCOMPARE(replyPassesCheck(frame, quint8(frameLen)), passes);
    // verdictReplyPassesCheck takes its length from the reply size, so it is compared only where
    // that size modulo 256 equals frameLen: the 260-byte ack gives 260 & 0xFF = 4 and is checked,
    // while the "checked with another length" row is not.
    if (frameLen == (frame.size() & 0xFF))
        QCOMPARE(verdictReplyPassesCheck(frame), passes);
    // crc8FrameCheck reads frameLen bytes straight from the buffer, so it is called only where the
    // reply holds that many bytes and the length is positive.
    if (frame.size() >= frameLen && frameLen > 0)
        QCOMPARE(crc8FrameCheck(reinterpret_cast<const quint8*>(frame.constData()), quint8(frameLen)), passes);
}

// The identifiers sit at layout-specific offsets: in 31 bytes the device ID lies low byte first at
// 21-24, the target at 25 and the group at 29; in 32 bytes the sync word takes 21 and the rest
// moves one byte on; in 110 bytes the device ID lies at 25-28 and the 0xFF at 21 leaves target and
// sync at zero.
void TestConfigFrame::paramReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<quint32>("deviceId");
    QTest::addColumn<quint32>("targetId");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("sync");

    const QList<QPair<int, quint8>> ids31{{2, 0x12}, {21, 0x78}, {22, 0x56}, {23, 0x34}, {24, 0x12}, {25, 0xAB},
        {29, 0x0A}};
    QTest::newRow("31 bytes") << paramBytes(ReplyLayout::Standard31, ids31) << 31 << true << 0x12345678u << 0xABu << 10 << 0;
    const QList<QPair<int, quint8>> ids32{{21, 0x5A}, {22, 0x01}, {25, 0x80}, {26, 0x02}, {30, 0x03}};
    QTest::newRow("32 bytes") << paramBytes(ReplyLayout::Sync32, ids32) << 32 << true << 0x80000001u << 2u << 3 << 0x5A;
    const QList<QPair<int, quint8>> ids110{{21, 0xFF}, {25, 0x44}, {26, 0x33}, {27, 0x22}, {28, 0x11}};
    QTest::newRow("110 bytes") << paramBytes(ReplyLayout::Long110, ids110) << 110 << true << 0x11223344u << 0u << 0 << 0;
    QTest::newRow("22 bytes") << paramBytes(ReplyLayout::Short22, {}) << 22 << true << 0u << 0u << 0 << 0;
    // A reply read against the other layout's length is refused even though its own CRC is sound.
    QTest::newRow("31 bytes read as 32") << paramBytes(ReplyLayout::Standard31, ids31) << 32 << false << 0u << 0u << 0 << 0;
    QTest::newRow("32 bytes read as 31") << paramBytes(ReplyLayout::Sync32, ids32) << 31 << false << 0u << 0u << 0 << 0;
    // Byte 30 is the last of 31, the CRC itself, so flipping its low bit breaks only the seal.
    QByteArray badCrc = paramBytes(ReplyLayout::Standard31, ids31);
    badCrc[30] = char(badCrc.at(30) ^ 0x01);
    QTest::newRow("wrong crc") << badCrc << 31 << false << 0u << 0u << 0 << 0;
    QByteArray flagged = badCrc;
    // Setting bit 7 of the code byte makes the same broken-CRC frame decode, with the values
    // unchanged.
    flagged[1] = char(0xA4);
    QTest::newRow("bit 7 code skips crc") << flagged << 31 << true << 0x12345678u << 0xABu << 10 << 0;
    // One byte short, or no bytes at all, gives no values rather than a partial decode.
    QTest::newRow("truncated") << paramBytes(ReplyLayout::Standard31, ids31).left(30) << 31 << false << 0u << 0u << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 110 << false << 0u << 0u << 0 << 0;
}

void TestConfigFrame::paramReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, layout);
    QFETCH(bool, decoded);
    const std::optional<ParamReply> values = decodeParamReply(reply, ReplyLayout(layout));
    QCOMPARE(values.has_value(), decoded);
    if (!decoded)
        return;
    QFETCH(quint32, deviceId);
    QFETCH(quint32, targetId);
    QFETCH(int, group);
    QFETCH(int, sync);
    QCOMPARE(values->deviceId, deviceId);
    QCOMPARE(values->targetId, targetId);
    QCOMPARE(int(values->groupId), group);
    QCOMPARE(int(values->syncWord), sync);
    // What the simulator sends for these values is the same frame again.
    if (quint8(reply.at(1)) == REPLY_PARAMS && layout != 110)
        QCOMPARE(encodeParamReply(*values).toHex(), reply.toHex());
}

// Each row pins the exact text: version 0x12 shows as 1.2 and 0xAB as a.b, IDs as eight upper-case
// digits with leading zeros, and group IDs as one lower-case digit.
void TestConfigFrame::formTexts_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("version 0x12") << softVersionText(0x12) << "1.2";
    QTest::newRow("version 0xab") << softVersionText(0xAB) << "a.b";
    QTest::newRow("version 0x05") << softVersionText(0x05) << "5.";
    QTest::newRow("id 12345678") << idFormText(0x12345678) << "12345678";
    QTest::newRow("id ab") << idFormText(0xAB) << "000000AB";
    QTest::newRow("group 0x0a") << groupFormText(0x0A) << "a";
    QTest::newRow("group 0") << groupFormText(0) << "0";
}

void TestConfigFrame::formTexts()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

// One text goes through both parsers: an ID takes one to eight hex digits in either case, and a
// group takes a single value up to 0xF with leading zeros allowed. So "0000000F" yields 15 for
// both, and "10" yields only an ID. Blanks, a 0x prefix, a sign or a trailing line end refuse
// both.
void TestConfigFrame::idAndGroupTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("id");    // -1: refused
    QTest::addColumn<int>("group");    // -1: refused
    QTest::newRow("12345678") << "12345678" << qint64(0x12345678) << -1;
    QTest::newRow("lower case") << "abcdef01" << qint64(0xABCDEF01) << -1;
    QTest::newRow("FFFFFFFF") << "FFFFFFFF" << qint64(0xFFFFFFFF) << -1;
    QTest::newRow("one digit") << "a" << qint64(10) << 10;
    QTest::newRow("group F") << "F" << qint64(15) << 15;
    QTest::newRow("group 0") << "0" << qint64(0) << 0;
    QTest::newRow("leading zeros") << "0000000F" << qint64(15) << 15;
    QTest::newRow("group 1F") << "1F" << qint64(0x1F) << -1;
    QTest::newRow("group 10") << "10" << qint64(0x10) << -1;
    QTest::newRow("empty") << "" << qint64(-1) << -1;
    QTest::newRow("letter beyond F") << "12G" << qint64(-1) << -1;
    QTest::newRow("nine digits") << "100000000" << qint64(-1) << -1;
    QTest::newRow("blank inside") << "12 34" << qint64(-1) << -1;
    QTest::newRow("0x prefix") << "0x12" << qint64(-1) << -1;
    QTest::newRow("sign") << "-1" << qint64(-1) << -1;
    QTest::newRow("line end after the digits") << "d\n" << qint64(-1) << -1;
    QTest::newRow("eight digits and a line end") << "12345678\n" << qint64(-1) << -1;
}

// -1 stands for an empty optional in both comparisons; no accepted text can produce it, since both
// results are unsigned.
void TestConfigFrame::idAndGroupTexts()
{
    QFETCH(QString, text);
    QFETCH(qint64, id);
    QFETCH(int, group);
    const std::optional<quint32> parsedId = parseIdText(text);
    QCOMPARE(parsedId ? qint64(*parsedId) : qint64(-1), id);
    const std::optional<quint8> parsedGroup = parseGroupText(text);
    QCOMPARE(parsedGroup ? int(*parsedGroup) : -1, group);
}

// The band-0, band-3 and band-4 rows fit a base plus channel × step × 10 kHz, e.g. 915 MHz + 255 ×
// 255 × 10 kHz = 1565250000 Hz. Bands 5 and 255 have no base and give no value.
void TestConfigFrame::frequency_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("band");
    QTest::addColumn<qint64>("hz"); // -1: unknown band
    QTest::newRow("channel 10 step 20 band 1") << 10 << 20 << 1 << qint64(422920000);
    QTest::newRow("step 0") << 77 << 0 << 3 << qint64(868000000);
    QTest::newRow("largest") << 255 << 255 << 4 << qint64(1565250000);
    QTest::newRow("band 0") << 1 << 1 << 0 << qint64(315010000);
    QTest::newRow("band 5 unknown") << 10 << 20 << 5 << qint64(-1);
    QTest::newRow("band 255 unknown") << 10 << 20 << 255 << qint64(-1);
}

void TestConfigFrame::frequency()
{
    QFETCH(int, channel);
    QFETCH(int, step);
    QFETCH(int, band);
    QFETCH(qint64, hz);
    const std::optional<quint32> result = channelFrequencyHz(quint8(channel), quint8(step), quint8(band));
    QCOMPARE(result ? qint64(*result) : qint64(-1), hz);
}

// Reply bytes print in one order for every layout: 2 version, 12 channel, 13 band, 14 power, 15
// radio baud, 16 UART baud, 17 output format, 19 protocol, 20 channel spacing in 10 kHz units.
// Only the 31-byte row prints a downlink channel from byte 11. An output byte of 9 still prints
// the last format in the 32-byte row but its unknown form in the 110-byte row.
void TestConfigFrame::logLines_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("withLists");
    QTest::addColumn<QStringList>("expected");

    const QList<QPair<int, quint8>> sync32{{2, 0x12}, {11, 3}, {12, 10}, {13, 1}, {14, 7}, {15, 2}, {16, 6}, {17, 9},
        {19, 4}, {20, 20}, {21, 0x2B}, {22, 0x78}, {23, 0x56}, {24, 0x34}, {25, 0x12}, {26, 0xAB}, {30, 0x0C}};
    QTest::newRow("32 bytes, RM0943 lists")
        << paramBytes(ReplyLayout::Sync32, sync32) << 32 << true
        << QStringList{"cmd:36", "软件版本: V1.2", "信道: 10 -> 422920000Hz", "频段: 433MHz", "无线发射功率: 0dBm",
               "无线波特率: 1220", "串口波特率: 115200", "串口输出格式: 数据包+信号强度+地址", "协议模式: 数据包协议",
               "无线信道间隔: 200kHz", "设备ID: 12345678", "目标设备ID: ab", "分组ID: c", "同步字: 0x2b"};

    const QList<QPair<int, quint8>> std31{{2, 0x05}, {11, 3}, {12, 10}, {13, 7}, {14, 1}, {17, 1}, {20, 0},
        {21, 0xAB}, {29, 0x0A}};
    QTest::newRow("31 bytes, empty lists, unknown band")
        << paramBytes(ReplyLayout::Standard31, std31) << 31 << false
        << QStringList{"cmd:36", "软件版本: V5.", "下行信道: 3 -> 未知", "信道: 10 -> 未知", "频段: 未知(7)",
               "无线发射功率: 未知(1)", "无线波特率: 未知(0)", "串口波特率: 未知(0)", "串口输出格式: 未知(1)",
               "协议模式: 未知(0)", "无线信道间隔: 0kHz", "设备ID: ab", "目标设备ID: 0", "分组ID: a"};

    const QList<QPair<int, quint8>> long110{{2, 0x21}, {12, 5}, {13, 0}, {17, 9}, {20, 10}, {25, 0x01}};
    QTest::newRow("110 bytes, output not clamped")
        << paramBytes(ReplyLayout::Long110, long110) << 110 << true
        << QStringList{"cmd:36", "软件版本: V2.1", "信道: 5 -> 315500000Hz", "频段: 315MHz", "无线发射功率: -7dBm",
               "无线波特率: -", "串口波特率: 1200", "串口输出格式: 未知(9)", "协议模式: 数据包透传",
               "无线信道间隔: 100kHz", "设备ID: 1"};

    QTest::newRow("22 bytes")
        << paramBytes(ReplyLayout::Short22, {{2, 0x10}, {12, 1}, {13, 4}, {20, 1}}) << 22 << true
        << QStringList{"cmd:36", "软件版本: V1.0", "信道: 1 -> 915010000Hz", "频段: 915MHz", "无线发射功率: -7dBm",
               "无线波特率: -", "串口波特率: 1200", "串口输出格式: 数据包", "协议模式: 数据包透传", "无线信道间隔: 10kHz"};
}

void TestConfigFrame::logLines()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, layout);
    QFETCH(bool, withLists);
    QFETCH(QStringList, expected);
    const std::optional<ParamReply> values = decodeParamReply(reply, ReplyLayout(layout));
    QVERIFY(values);
    ReplyOptionLists lists = rm0943Lists();
    // Without lists every field but the band prints its unknown form with the raw index. The band
    // list is kept, so the band byte 7 shows as unknown only because it lies past the five bands.
    if (!withLists) {
        const QStringList bands = lists.freqBand;
        lists = ReplyOptionLists();
        lists.freqBand = bands;
        lists.packetFormatCount = 3;
    }
    QCOMPARE(paramReplyLogLines(*values, lists), expected);
}

// Positions -1 through 29 are queried. Only the nine listed have a layout, and 0 stands for none,
// which no layout value uses.
void TestConfigFrame::decoderLayouts()
{
    const QMap<int, int> expected{{0, 110}, {1, 110}, {3, 110}, {4, 31}, {5, 31}, {6, 31}, {7, 22}, {15, 32}, {23, 32}};
    for (int position = -1; position < 30; ++position) {
        const std::optional<ReplyLayout> layout = decoderLayoutForModel(position);
        QCOMPARE(layout ? int(*layout) : 0, expected.value(position, 0));
    }
}

// Matching returns the RM1104 keys found in the object name, in the order shown. "set_channelStep"
// yields only its own key even though it begins with "set_channel", and a differently cased name
// matches nothing.
void TestConfigFrame::dispatchKeys_data()
{
    QTest::addColumn<QString>("objectname");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("channel step alone") << "set_channelStep" << QStringList{"set_channelStep"};
    QTest::newRow("channel") << "set_channel" << QStringList{"set_channel"};
    QTest::newRow("read prefix reaches the same block") << "get_set_rfPower" << QStringList{"set_rfPower"};
    QTest::newRow("two keys in one name") << "config_mode+get_params" << QStringList{"config_mode", "get_params"};
    QTest::newRow("unknown") << "set_lightAddr" << QStringList{};
    QTest::newRow("case matters") << "Set_Channel" << QStringList{};
}

void TestConfigFrame::dispatchKeys()
{
    QFETCH(QString, objectname);
    QFETCH(QStringList, keys);
    QCOMPARE(matchedKeys(moduleTraits(ModuleModel::RM1104).keys, objectname), keys);
}

// RM1102 uses the 110-byte layout and the UART output-mode command as its protocol command, and it
// reports configuration mode once. It has set_deviceId but no set_targetId.
void TestConfigFrame::familyTraits()
{
    const ModuleTraits& rm1102 = moduleTraits(ModuleModel::RM1102);
    QCOMPARE(rm1102.layout, ReplyLayout::Long110);
    QCOMPARE(int(rm1102.protocolCommand), int(CMD_SET_UART_OUTPUT_MODE));
    QVERIFY(rm1102.configModeReportsOnce);
    QVERIFY(rm1102.keys.contains("set_deviceId"));
    QVERIFY(!rm1102.keys.contains("set_targetId"));
    QCOMPARE(moduleTraits(ModuleModel::RM0605).layout, ReplyLayout::Sync32);
    QCOMPARE(moduleTraits(ModuleModel::RM0706_NEW).layout, ReplyLayout::Sync32);
    // The five Standard31 models share the RF protocol command and do not report configuration
    // mode once.
    for (ModuleModel model : {ModuleModel::RM1102_NEW, ModuleModel::RM1104, ModuleModel::RM1104_CB,
             ModuleModel::RM1201, ModuleModel::RM0403}) {
        QCOMPARE(moduleTraits(model).layout, ReplyLayout::Standard31);
        QCOMPARE(int(moduleTraits(model).protocolCommand), int(CMD_SET_RF_PROTOCOL));
        QVERIFY(!moduleTraits(model).configModeReportsOnce);
    }
}

// A pass is truthy while it holds the gate. While one is held, any other enter fails, whatever the
// model.
void TestConfigFrame::commandGate()
{
    CommandGate gate;
    {
        CommandGate::Pass first = gate.enter("RM1104", "get_params");
        QVERIFY(first);
        QVERIFY(gate.isHeld());
        QVERIFY(!gate.enter("RM1104", "set_channel"));
        // The admission rule lets only vis_send through while first holds. The nested pass it
        // grants is truthy, but releasing it leaves the gate with first.
        first.admitWhileHeld([](const QString& name) { return name == QLatin1String("vis_send"); });
        CommandGate::Pass nested = gate.enter("RM1104_CD", "vis_send");
        QVERIFY(nested);
        nested.release();
        QVERIFY(gate.isHeld()); // a let-through press does not free the gate
        QVERIFY(!gate.enter("RM1104_CD", "gat_recv"));
        // Moving the pass empties the source but keeps the gate held; the moved pass leaving scope
        // at the closing brace is what frees it.
        CommandGate::Pass moved = std::move(first);
        QVERIFY(!first);
        QVERIFY(gate.isHeld());
    }
    QVERIFY(!gate.isHeld());
    // Once free, the gate grants a pass for a key that was refused while first held it.
    CommandGate::Pass again = gate.enter("RM1104", "set_channel");
    QVERIFY(again);
    // Admission ends with the holder.
    QVERIFY(!gate.enter("RM1104_CD", "vis_send"));
}

// Runs the tests with a QCoreApplication and no GUI, since none of these slots creates widgets.
QTEST_GUILESS_MAIN(TestConfigFrame)
#include "tst_configframe.moc"
