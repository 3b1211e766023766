#pragma once

// The parameter reply to CMD_GET_PARAMS in its four layouts, and the texts
// the tool shows for its values.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The layouts, named by their size in bytes.
enum class ReplyLayout : quint8 {
    Short22 = 22,
    Standard31 = 31,
    Sync32 = 32,
    Long110 = 110,
};

constexpr quint8 layoutLength(ReplyLayout layout) { return quint8(layout); }

struct ParamReply {
    ReplyLayout layout = ReplyLayout::Standard31;
    quint8 code = 0;
    quint8 softVersion = 0;
    std::array<quint8, 4> rfChip{};
    std::array<quint8, 4> mcuChip{};
    quint8 downChannel = 0;
    quint8 channel = 0;
    quint8 freqBand = 0;
    quint8 rfPower = 0;
    quint8 rfBaudrate = 0;
    quint8 uartBaudrate = 0;
    quint8 uartOutputMode = 0;
    quint8 rfProtocol = 0;
    quint8 channelStep = 0; // units of 10 kHz
    quint8 syncWord = 0;    // 32-byte layout only
    quint32 deviceId = 0;   // all but the 22-byte layout
    quint32 targetId = 0;   // 31- and 32-byte layouts
    quint8 groupId = 0;     // 31- and 32-byte layouts
};

// The reply decoded in the given layout; nothing when it holds fewer bytes
// than the layout or fails the frame check with the layout's length.
std::optional<ParamReply> decodeParamReply(const QByteArray& reply, ReplyLayout layout);
// The reply the module sends for these values (used by the module simulator).
QByteArray encodeParamReply(const ParamReply& values);

bool layoutHasTargetAndGroup(ReplyLayout layout);

// 0x12 -> "1.2", 0xab -> "a.b", 0x05 -> "5.".
QString softVersionText(quint8 version);
// An identifier as the form shows it: eight upper-case hexadecimal digits.
QString idFormText(quint32 id);
// A group as the form shows it: lower-case hexadecimal without leading zeros.
QString groupFormText(quint8 group);

// Form texts as the module commands take them: 1 to 8 hexadecimal digits
// (a group also at most F); nothing for any other text.
std::optional<quint32> parseIdText(const QString& text);
std::optional<quint8> parseGroupText(const QString& text);

// Carrier frequency in Hz of a channel; nothing for a band code above 4.
std::optional<quint32> channelFrequencyHz(quint8 channel, quint8 channelStep, quint8 freqBand);

// The option lists of a model that name the coded values.
struct ReplyOptionLists {
    QStringList freqBand;
    QStringList rfPower;
    QStringList rfBaud;
    QStringList uartBaud;
    QStringList uartOutput;
    QStringList protocolMode;
    int packetFormatCount = 0;
};

// The log lines of one parameter reply, in the layout's order. A code beyond
// its list shows "未知" with the code; the output format is clamped by the
// packet format count in the 31- and 32-byte layouts.
QStringList paramReplyLogLines(const ParamReply& reply, const ReplyOptionLists& lists);
// The output format code as the log shows it (clamped where the layout says).
quint8 shownOutputMode(const ParamReply& reply, int packetFormatCount);

// Debug traces of bytes 1 to 16 ("cmd:" to "uartBaudrate:").
void traceParamReplyHead(const ParamReply& reply);

// The layout the reply decoder reads for a model position; nothing for the
// models it does not decode.
std::optional<ReplyLayout> decoderLayoutForModel(int deviceType);
