/*
 * Builds and reads RM0302 attribute frames: the header, a command, four parameter bytes and a sum
 * byte from attrSum. Replies are decoded only once that sum matches.
 */
#include "protocols/attributeframe.h"

namespace {

QByteArray sealedFrame(quint8 command, quint8 b2, quint8 b3, quint8 b4, quint8 b5)
{
    QByteArray frame;
    frame.append(char(kAttrHeader)).append(char(command));
    frame.append(char(b2)).append(char(b3)).append(char(b4)).append(char(b5));
    frame.append(char(attrSum(frame)));
    return frame;
}

// Subtracting 0x80 modulo 256 flips the top bit: index 3 becomes 0x83, and index 200 becomes 0x48.
quint8 lessOffset(int value)
{
    return quint8((unsigned(value) & 0xFF) - 0x80);
}

} // namespace

QByteArray buildAttrRequest(attrParamsCmd_te command)
{
    return sealedFrame(command, 0, 0, 0, 0);
}

QByteArray buildAttrSetting(const AttrParams& params)
{
    // For example, UART index 3 gives (3 + 8) | 0x80 = 0x8B.
    const quint8 uart = quint8(((unsigned(params.uartBaudIndex) & 0xFF) + 8) | 0x80);
    return sealedFrame(ATTR_CMD_PARAMS, lessOffset(params.rfBaudIndex), lessOffset(params.channel), uart,
        lessOffset(params.rfPowerIndex));
}

quint8 attrSum(const QByteArray& frame)
{
    // A read request sums 0x5A + 0xA5 = 0xFF; a frame shorter than six bytes sums only what it
    // has.
    quint8 sum = 0;
    for (int i = 0; i < 6 && i < frame.size(); ++i)
        sum = quint8(sum + quint8(frame.at(i)));
    return sum;
}

bool attrReplyAccepted(const QByteArray& reply)
{
    return reply.size() >= kAttrFrameLength && quint8(reply.at(6)) == attrSum(reply);
}

std::optional<AttrReply> decodeAttrReply(const QByteArray& reply)
{
    if (!attrReplyAccepted(reply))
        return std::nullopt;
    const quint8 uart = quint8(reply.at(4));
    // For example, byte 4 of 0x21 gives UART index 1 and parity index 2.
    return AttrReply{quint8(reply.at(2)), quint8(reply.at(3)), quint8(uart & 0x0F), quint8(uart >> 4),
        quint8(reply.at(5))};
}
