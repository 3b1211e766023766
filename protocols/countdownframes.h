#pragma once

// The countdown module's sensor-parameter reply: 141 bytes holding the 32
// light addresses the module keeps, each unsigned 32-bit little-endian at
// offset 12 + 4 x i. The frame check (length byte, CRC-8) is the
// configuration frames' own and is made before decoding.

#include <QByteArray>
#include <QStringList>
#include <array>
#include <optional>

constexpr int kSensorParamsReplyLength = 141;
constexpr int kSensorAddressCount = 32;

using SensorAddresses = std::array<quint32, kSensorAddressCount>;

// The 32 addresses; nothing when the reply holds fewer than 141 bytes.
std::optional<SensorAddresses> decodeSensorAddresses(const QByteArray& reply);
// Bytes 2..139 of a reply holding these addresses (the module simulator's
// side), to be sealed behind the length byte and reply code.
QByteArray sensorParamsPayload(const SensorAddresses& addresses);

// The address list's entries: "<i>#-<address>", i = 0..31.
QStringList sensorAddressEntries(const SensorAddresses& addresses);
