/*
 * Converts the module's 141-byte sensor-parameter reply to and from its 32 light addresses, and
 * formats the addresses as list entries.
 */
#include "protocols/countdownframes.h"

namespace {

constexpr int kFirstAddressOffset = 12;

} // namespace

std::optional<SensorAddresses> decodeSensorAddresses(const QByteArray& reply)
{
    if (reply.size() < kSensorParamsReplyLength)
        return std::nullopt;
    SensorAddresses addresses{};
    for (int i = 0; i < kSensorAddressCount; ++i) {
        // Address i starts at 12 + 4 x i, so address 31 ends at byte 139 and byte 140 stays free
        // for the CRC.
        const int at = kFirstAddressOffset + 4 * i;
        addresses[size_t(i)] = quint32(quint8(reply.at(at))) | quint32(quint8(reply.at(at + 1))) << 8
            | quint32(quint8(reply.at(at + 2))) << 16 | quint32(quint8(reply.at(at + 3))) << 24;
    }
    return addresses;
}

QByteArray sensorParamsPayload(const SensorAddresses& addresses)
{
    constexpr int payloadStart = 2;
    // 138 bytes: the reply less its length byte, code and CRC, so each offset is moved back by the
    // two leading bytes.
    QByteArray payload(kSensorParamsReplyLength - 1 - payloadStart, '\0');
    for (int i = 0; i < kSensorAddressCount; ++i) {
        const int at = kFirstAddressOffset + 4 * i - payloadStart;
        for (int b = 0; b < 4; ++b)
            payload[at + b] = char(addresses[size_t(i)] >> (8 * b));
    }
    return payload;
}

QStringList sensorAddressEntries(const SensorAddresses& addresses)
{
    QStringList entries;
    for (int i = 0; i < kSensorAddressCount; ++i)
        entries.append(QStringLiteral("%1#-%2").arg(i).arg(addresses[size_t(i)]));
    return entries;
}
