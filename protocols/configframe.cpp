/*
 * Builds and checks the radio modules' configuration frames. The length byte at index 0 holds the
 * frame size minus one, and the last byte holds the CRC-8 of every byte before it. Builders zero a
 * frame, place the code and payload from index 1, then let crc8FrameFill write the length byte and
 * CRC. Received frames go through replyPassesCheck or crc8FrameCheck.
 */
#include "protocols/configframe.h"

#include <QDebug>

namespace {
quint8 crcOver(const quint8* data, quint16 len)
{
    // Each byte is XORed in and then shifted eight times, most significant bit first; the
    // polynomial is XORed in whenever the top bit falls out.
    quint8 crc = 0x55;
    for (quint16 k = 0; k < len; ++k) {
        crc ^= data[k];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? quint8((crc << 1) ^ 0x07) : quint8(crc << 1);
    }
    return crc;
}

const quint8* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const quint8*>(bytes.constData());
}

quint8* bytesOf(QByteArray& bytes)
{
    return reinterpret_cast<quint8*>(bytes.data());
}

// Writes value least significant byte first: 0x12345678 at offset 2 fills bytes 2..5 with 78 56 34
// 12.
void putLittleEndian(QByteArray& frame, int offset, quint32 value)
{
    for (int k = 0; k < 4; ++k)
        frame[offset + k] = char((value >> (8 * k)) & 0xFF);
}
}

quint8 crc8Poly07(const quint8* data, quint16 len)
{
    const quint8 crc = crcOver(data, len);
    qDebug().noquote() << "crc:" << QString::number(crc, 16);
    return crc;
}

bool crc8Poly07Check(const quint8* data, quint16 len, quint8 expected)
{
    const quint8 crc = crcOver(data, len);
    qDebug().noquote() << "crc:" << QString::number(crc, 16);
    qDebug().noquote() << "targetCRC:" << expected;
    return crc == expected;
}

quint8 crc8FrameFill(quint8* frame, quint8 frameLen)
{
    if (frameLen == 0)
        return 0;
    // A 4-byte frame gets length byte 3 and its CRC covers bytes 0..2, so the length byte must be
    // written before the CRC is taken.
    frame[0] = quint8(frameLen - 1);
    const quint8 crc = crc8Poly07(frame, quint16(frameLen - 1));
    frame[frameLen - 1] = crc;
    return crc;
}

bool crc8FrameCheck(const quint8* frame, quint8 frameLen)
{
    // Signed, so frameLen 0 never matches.
    if (int(frame[0]) != int(frameLen) - 1)
        return false;
    // A code byte with its top bit set, such as REPLY_NACK 0xEE, skips the CRC comparison.
    if (frameLen > 1 && (frame[1] & FRAME_FLAG_NOCRC))
        return true;
    return crc8Poly07Check(frame, quint16(frameLen - 1), frame[frameLen - 1]);
}

bool replyPassesCheck(const QByteArray& reply, quint8 frameLen)
{
    if (frameLen == 0 || reply.size() < int(frameLen))
        return false;
    return crc8FrameCheck(bytesOf(reply), frameLen);
}

bool verdictReplyPassesCheck(const QByteArray& reply)
{
    return replyPassesCheck(reply, quint8(reply.size() & 0xFF));
}

QByteArray buildCommandFrame(quint8 command, quint8 argument)
{
    QByteArray frame(4, '\0');
    frame[1] = char(command);
    frame[2] = char(argument);
    crc8FrameFill(bytesOf(frame), 4);
    return frame;
}

QByteArray buildNumberFrame(quint8 command, quint32 value)
{
    QByteArray frame(7, '\0');
    frame[1] = char(command);
    putLittleEndian(frame, 2, value);
    crc8FrameFill(bytesOf(frame), 7);
    return frame;
}

QByteArray buildLightAddrFrame(quint8 moduleIndex, quint32 lightAddr)
{
    QByteArray frame(8, '\0');
    frame[1] = char(CMD_SET_LIGHT_ADDR);
    frame[2] = char(moduleIndex);
    putLittleEndian(frame, 3, lightAddr);
    crc8FrameFill(bytesOf(frame), 8);
    return frame;
}

QByteArray sealFrame(quint8 code, const QByteArray& payload)
{
    const int size = payload.size() + 3;
    // The length byte, code and CRC add three bytes, and the size must fit the length byte, so a
    // payload over 252 bytes yields an empty array.
    if (size > 255)
        return QByteArray();
    QByteArray frame(size, '\0');
    frame[1] = char(code);
    for (int k = 0; k < payload.size(); ++k)
        frame[2 + k] = payload.at(k);
    crc8FrameFill(bytesOf(frame), quint8(size));
    return frame;
}
