#pragma once

// The binary configuration frame of the radio modules: length byte, command
// or reply code, payload, CRC-8 (polynomial 0x07, initial value 0x55).

#include <QByteArray>
#include <QtGlobal>

enum configCmd_te : quint8 {
    CMD_SET_CHANNEL = 0x01,
    CMD_SET_FREQ_BAND = 0x02,
    CMD_SET_RF_POWER = 0x03,
    CMD_SET_RF_BAUDRATE = 0x04,
    CMD_SET_UART_BAUDRATE = 0x05,
    CMD_SET_UART_OUTPUT_MODE = 0x08,
    CMD_SET_RF_PROTOCOL = 0x0A,
    CMD_SET_CHANNEL_STEP = 0x0B,
    CMD_SET_DEVICE_ID = 0x0D,
    CMD_SET_TARGET_ID = 0x0E,
    CMD_SET_DOWN_CHANNEL = 0x10,
    CMD_SET_LIGHT_ADDR = 0x11,
    CMD_FACTORY_RESET = 0x21,
    CMD_RESTART = 0x22,
    CMD_CARRIER_TEST = 0x23,
    CMD_GET_PARAMS = 0x24,
    CMD_CONFIG_MODE = 0x26,
    CMD_SET_GROUP_ID = 0x28,
    CMD_GET_SENSOR_PARAMS = 0x30,
    CMD_SET_ROLL_ID = 0xFE,
};

enum configReply_te : quint8 {
    REPLY_ACK = 0x55,
    REPLY_NACK = 0xEE,
    REPLY_PARAMS = 0x24,
};

// Set in byte 1: the frame passes on its length byte alone.
constexpr quint8 FRAME_FLAG_NOCRC = 0x80;

// CRC-8 over the first len bytes.
quint8 crc8Poly07(const quint8* data, quint16 len);
bool crc8Poly07Check(const quint8* data, quint16 len, quint8 expected);
// Writes the length byte and the CRC of a frame whose code and payload are in
// place; returns the CRC.
quint8 crc8FrameFill(quint8* frame, quint8 frameLen);
// Whether a received frame of frameLen bytes passes; reads up to frameLen
// bytes, which the caller guarantees the buffer holds.
bool crc8FrameCheck(const quint8* frame, quint8 frameLen);

// The same check on a reply of any size: a reply holding fewer than
// frameLen bytes fails without being examined.
bool replyPassesCheck(const QByteArray& reply, quint8 frameLen);
// The check a verdict reply gets: its own size, reduced to its low 8 bits.
bool verdictReplyPassesCheck(const QByteArray& reply);

// Sealed command frames of 4, 7 and 8 bytes; numbers least significant
// byte first.
QByteArray buildCommandFrame(quint8 command, quint8 argument);
QByteArray buildNumberFrame(quint8 command, quint32 value);
QByteArray buildLightAddrFrame(quint8 moduleIndex, quint32 lightAddr);

// A sealed frame of any length with this code and payload (replies too).
QByteArray sealFrame(quint8 code, const QByteArray& payload);
