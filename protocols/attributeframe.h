#pragma once

// RM0302 attribute frames: 7 bytes both ways, 0x5A, a command, four
// one-byte parameters, and the 8-bit sum of the first six bytes. A reply is
// judged by its sum alone.

#include <QByteArray>
#include <QtGlobal>
#include <optional>

enum attrParamsCmd_te : quint8 {
    ATTR_CMD_PARAMS = 0xA5, // set the parameters, or read them with bytes 2..5 zero
    ATTR_CMD_CARRIER = 0xA6,
    ATTR_CMD_RESET = 0xA8,
    ATTR_CMD_FACTORY = 0xA9,
};

constexpr int kAttrFrameLength = 7;
constexpr quint8 kAttrHeader = 0x5A;

// The parameters as form entries (combo box indexes, channel value); each is
// sent as its low 8 bits. The parity has no place in a setting frame.
struct AttrParams {
    int rfBaudIndex = 0;
    int channel = 0;
    int uartBaudIndex = 0;
    int rfPowerIndex = 0;
};

// A read, restart, factory-reset or carrier-test request: bytes 2..5 zero.
QByteArray buildAttrRequest(attrParamsCmd_te command);
// The setting request: air rate - 0x80, channel - 0x80,
// (UART rate + 8) | 0x80, power - 0x80, all modulo 256.
QByteArray buildAttrSetting(const AttrParams& params);

// The 8-bit sum of the first six bytes.
quint8 attrSum(const QByteArray& frame);
// At least 7 bytes and byte 6 equal to the sum; later bytes are ignored.
bool attrReplyAccepted(const QByteArray& reply);

struct AttrReply {
    quint8 rfBaudIndex = 0;
    quint8 channel = 0;
    quint8 uartBaudIndex = 0; // low nibble of byte 4
    quint8 parityIndex = 0;   // high nibble of byte 4
    quint8 rfPowerIndex = 0;
};

// The parameters of an accepted reply; nothing for a reply that fails.
std::optional<AttrReply> decodeAttrReply(const QByteArray& reply);
