/*
 * Converts between a module's parameter reply frame and ParamReply, and formats its values for the
 * form, the log and the trace. Bytes 1 to 20 sit at the same offsets in every layout, while
 * offsetsOf says where each layout keeps its IDs and sync word. decodeParamReply and
 * encodeParamReply both read that table, so the two stay mirror images. The text helpers turn IDs,
 * groups and versions into form text and back, and the log lines look codes up in option lists the
 * caller supplies.
 */
#include "protocols/paramreply.h"

#include "protocols/configframe.h"

#include <QDebug>
#include <QRegularExpression>

namespace {
// Indexed by the freqBand code; channelFrequencyHz adds the channel offset to the chosen base.
constexpr std::array<quint32, 5> bandBaseFrequencyHz{315000000u, 420920000u, 470000000u, 868000000u, 915000000u};

// Frame offsets of the values whose place depends on the layout. Sync32 puts its sync word at 21,
// so each of its IDs sits one byte later than in Standard31.
struct IdOffsets {
    int deviceId;  // -1: not in the layout
    int targetId;
    int groupId;
    int syncWord;
};

IdOffsets offsetsOf(ReplyLayout layout)
{
    switch (layout) {
    case ReplyLayout::Short22:
        return {-1, -1, -1, -1};
    case ReplyLayout::Standard31:
        return {21, 25, 29, -1};
    case ReplyLayout::Sync32:
        return {22, 26, 30, 21};
    case ReplyLayout::Long110:
        return {25, -1, -1, -1};
    }
    return {-1, -1, -1, -1};
}

quint8 byteAt(const QByteArray& bytes, int offset)
{
    return quint8(bytes.at(offset));
}

// Builds from the highest byte down, so bytes 01 02 03 04 at the offset give 0x04030201.
quint32 littleEndianAt(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int k = 3; k >= 0; --k)
        value = (value << 8) | byteAt(bytes, offset + k);
    return value;
}

// The inverse of littleEndianAt: least significant byte first.
void putLittleEndian(QByteArray& bytes, int offset, quint32 value)
{
    for (int k = 0; k < 4; ++k)
        bytes[offset + k] = char((value >> (8 * k)) & 0xFF);
}

// A code past the end of the list gives the unknown text with the number, rather than indexing
// past the list.
QString entryText(const QStringList& list, quint8 code)
{
    if (code < list.size())
        return list.at(code);
    return QStringLiteral("未知(%1)").arg(code);
}

// Channel 12, step 20 and band 2 give "12 -> 472400000Hz" (12 × 20 × 10000 + 470000000).
QString frequencyText(quint8 channel, const ParamReply& reply)
{
    const std::optional<quint32> hz = channelFrequencyHz(channel, reply.channelStep, reply.freqBand);
    return QString::number(channel) + QStringLiteral(" -> ")
        + (hz ? QString::number(*hz) + QStringLiteral("Hz") : QStringLiteral("未知"));
}

bool hexDigitsOnly(const QString& text)
{
    // Anchored at the very end: "$" would also let a trailing line end through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{1,8}")));
    // The whole string must be 1 to 8 hex digits. An empty text is refused, and any accepted value
    // fits in 32 bits.
    return pattern.match(text).hasMatch();
}
}

bool layoutHasTargetAndGroup(ReplyLayout layout)
{
    return layout == ReplyLayout::Standard31 || layout == ReplyLayout::Sync32;
}

std::optional<ParamReply> decodeParamReply(const QByteArray& reply, ReplyLayout layout)
{
    // A frame that fails the check for the layout's length gives no reply at all, so callers never
    // see partial values.
    if (!replyPassesCheck(reply, layoutLength(layout)))
        return std::nullopt;
    ParamReply values;
    values.layout = layout;
    values.code = byteAt(reply, 1);
    values.softVersion = byteAt(reply, 2);
    for (int k = 0; k < 4; ++k) {
        values.rfChip[size_t(k)] = byteAt(reply, 3 + k);
        values.mcuChip[size_t(k)] = byteAt(reply, 7 + k);
    }
    values.downChannel = byteAt(reply, 11);
    values.channel = byteAt(reply, 12);
    values.freqBand = byteAt(reply, 13);
    values.rfPower = byteAt(reply, 14);
    values.rfBaudrate = byteAt(reply, 15);
    values.uartBaudrate = byteAt(reply, 16);
    values.uartOutputMode = byteAt(reply, 17);
    // Byte 18 is neither read here nor written by encodeParamReply.
    values.rfProtocol = byteAt(reply, 19);
    values.channelStep = byteAt(reply, 20);
    // Values a layout lacks are not touched and keep ParamReply's own initial values.
    const IdOffsets at = offsetsOf(layout);
    if (at.deviceId >= 0)
        values.deviceId = littleEndianAt(reply, at.deviceId);
    if (at.targetId >= 0)
        values.targetId = littleEndianAt(reply, at.targetId);
    if (at.groupId >= 0)
        values.groupId = byteAt(reply, at.groupId);
    if (at.syncWord >= 0)
        values.syncWord = byteAt(reply, at.syncWord);
    return values;
}

QByteArray encodeParamReply(const ParamReply& values)
{
    // The payload is three bytes shorter than the layout length; sealFrame is given the code
    // separately and wraps the payload into the full frame.
    QByteArray payload(int(layoutLength(values.layout)) - 3, '\0');
    // Payload offsets are frame offsets less the length and code bytes.
    auto put = [&payload](int frameOffset, quint8 value) { payload[frameOffset - 2] = char(value); };
    put(2, values.softVersion);
    for (int k = 0; k < 4; ++k) {
        put(3 + k, values.rfChip[size_t(k)]);
        put(7 + k, values.mcuChip[size_t(k)]);
    }
    put(11, values.downChannel);
    put(12, values.channel);
    put(13, values.freqBand);
    put(14, values.rfPower);
    put(15, values.rfBaudrate);
    put(16, values.uartBaudrate);
    put(17, values.uartOutputMode);
    put(19, values.rfProtocol);
    put(20, values.channelStep);
    const IdOffsets at = offsetsOf(values.layout);
    // The ID offsets are frame offsets, so 2 is taken off for putLittleEndian, as put does for
    // single bytes.
    if (at.deviceId >= 0)
        putLittleEndian(payload, at.deviceId - 2, values.deviceId);
    if (at.targetId >= 0)
        putLittleEndian(payload, at.targetId - 2, values.targetId);
    if (at.groupId >= 0)
        put(at.groupId, values.groupId);
    if (at.syncWord >= 0)
        put(at.syncWord, values.syncWord);
    return sealFrame(values.code, payload);
}

QString softVersionText(quint8 version)
{
    // Hex digits with a dot after the first: 0x12 gives "1.2".
    QString text = QString::number(version, 16);
    text.insert(1, QLatin1Char('.'));
    return text;
}

QString idFormText(quint32 id)
{
    // Eight upper-case hex digits with leading zeros: 0xAB gives "000000AB".
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper();
}

QString groupFormText(quint8 group)
{
    return QString::number(group, 16);
}

std::optional<quint32> parseIdText(const QString& text)
{
    if (!hexDigitsOnly(text))
        return std::nullopt;
    // Cannot fail once the pattern has matched.
    return text.toUInt(nullptr, 16);
}

std::optional<quint8> parseGroupText(const QString& text)
{
    const std::optional<quint32> value = parseIdText(text);
    // Goes through the ID parser, then rejects anything above 0xF, so "0F" gives 15.
    if (!value || *value > 0xF)
        return std::nullopt;
    return quint8(*value);
}

std::optional<quint32> channelFrequencyHz(quint8 channel, quint8 channelStep, quint8 freqBand)
{
    if (freqBand >= bandBaseFrequencyHz.size())
        return std::nullopt;
    // Band codes of 5 and up have no base and give nothing.
    return quint32(channel) * quint32(channelStep) * 10000u + bandBaseFrequencyHz[freqBand];
}

quint8 shownOutputMode(const ParamReply& reply, int packetFormatCount)
{
    // Only Standard31 and Sync32 replies are clamped, and only when a positive format count is
    // given: mode 5 with 3 formats shows entry 2.
    if (!layoutHasTargetAndGroup(reply.layout) || packetFormatCount <= 0)
        return reply.uartOutputMode;
    return quint8(qMin(int(reply.uartOutputMode), packetFormatCount - 1));
}

QStringList paramReplyLogLines(const ParamReply& reply, const ReplyOptionLists& lists)
{
    const ReplyLayout layout = reply.layout;
    QStringList lines;
    lines << QStringLiteral("cmd:") + QString::number(reply.code);
    lines << QStringLiteral("软件版本: V") + softVersionText(reply.softVersion);
    if (layout == ReplyLayout::Standard31)
        lines << QStringLiteral("下行信道: ") + frequencyText(reply.downChannel, reply);
    lines << QStringLiteral("信道: ") + frequencyText(reply.channel, reply);
    lines << QStringLiteral("频段: ") + entryText(lists.freqBand, reply.freqBand);
    lines << QStringLiteral("无线发射功率: ") + entryText(lists.rfPower, reply.rfPower);
    lines << QStringLiteral("无线波特率: ") + entryText(lists.rfBaud, reply.rfBaudrate);
    lines << QStringLiteral("串口波特率: ") + entryText(lists.uartBaud, reply.uartBaudrate);
    lines << QStringLiteral("串口输出格式: ") + entryText(lists.uartOutput, shownOutputMode(reply, lists.packetFormatCount));
    lines << QStringLiteral("协议模式: ") + entryText(lists.protocolMode, reply.rfProtocol);
    // The step is in 10 kHz units, matching channelFrequencyHz: a step of 20 shows as "200kHz".
    lines << QStringLiteral("无线信道间隔: ") + QString::number(int(reply.channelStep) * 10) + QStringLiteral("kHz");
    if (layout != ReplyLayout::Short22)
        lines << QStringLiteral("设备ID: ") + QString::number(reply.deviceId, 16);
    if (layoutHasTargetAndGroup(layout)) {
        lines << QStringLiteral("目标设备ID: ") + QString::number(reply.targetId, 16);
        lines << QStringLiteral("分组ID: ") + QString::number(reply.groupId, 16);
    }
    if (layout == ReplyLayout::Sync32)
        lines << QStringLiteral("同步字: 0x") + QString::number(reply.syncWord, 16);
    return lines;
}

// Maps the caller's device-type number to a decoder layout; any number not listed gives nothing.
std::optional<ReplyLayout> decoderLayoutForModel(int deviceType)
{
    switch (deviceType) {
    case 0:
    case 1:
    case 3:
        return ReplyLayout::Long110;
    case 4:
    case 5:
    case 6:
        return ReplyLayout::Standard31;
    case 7:
        return ReplyLayout::Short22;
    case 15:
    case 23:
        return ReplyLayout::Sync32;
    default:
        return std::nullopt;
    }
}

void traceParamReplyHead(const ParamReply& reply)
{
    // Each chip prints as four hex pairs separated by spaces.
    auto chipText = [](const std::array<quint8, 4>& chip) {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(chip.data()), 4).toHex(' '));
    };
    qDebug() << "cmd:" << reply.code;
    qDebug() << "softVersion:" << reply.softVersion;
    qDebug().noquote() << "rfChip[4]:" << chipText(reply.rfChip);
    qDebug().noquote() << "mcuChip[4]:" << chipText(reply.mcuChip);
    // Byte 11 (downChannel) appears under the deviceRole label in this trace.
    qDebug() << "deviceRole:" << reply.downChannel;
    qDebug() << "channel:" << reply.channel;
    qDebug() << "freqBand:" << reply.freqBand;
    qDebug() << "rfPower:" << reply.rfPower;
    qDebug() << "rfBaudrate:" << reply.rfBaudrate;
    qDebug() << "uartBaudrate:" << reply.uartBaudrate;
}
