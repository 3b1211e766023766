// Sensor-parameter replies of the countdown module as the handler reads
// them: every reply that passes the frame check decodes, address i is the
// unsigned little-endian word at 12 + 4 i and no byte past it, and the list
// entries and the simulator's own reply carry the same numbers.
#include "protocols/configframe.h"
#include "protocols/countdownframes.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

namespace {
quint32 wordAt(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes.at(at))) | quint32(quint8(bytes.at(at + 1))) << 8
        | quint32(quint8(bytes.at(at + 2))) << 16 | quint32(quint8(bytes.at(at + 3))) << 24;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzcheck::quiet();
    if (size < 1)
        return 0;
    // The first byte asks for the rest to be sealed, so the fuzzer gets past
    // the CRC as often as not.
    QByteArray reply(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if ((data[0] & 1) && reply.size() >= 3 && reply.size() <= 255)
        reply = sealFrame(quint8(reply.at(1)), reply.mid(2, reply.size() - 3));

    const bool passes = replyPassesCheck(reply, quint8(kSensorParamsReplyLength));
    const std::optional<SensorAddresses> addresses = decodeSensorAddresses(reply);
    FUZZ_REQUIRE(bool(addresses) == (reply.size() >= kSensorParamsReplyLength));
    if (passes)
        FUZZ_REQUIRE(addresses);
    if (!addresses)
        return 0;

    const QStringList entries = sensorAddressEntries(*addresses);
    FUZZ_REQUIRE(entries.size() == kSensorAddressCount);
    for (int i = 0; i < kSensorAddressCount; ++i) {
        const quint32 address = (*addresses)[size_t(i)];
        FUZZ_REQUIRE(address == wordAt(reply, 12 + 4 * i));
        FUZZ_REQUIRE(entries.at(i) == QString::number(i) + QStringLiteral("#-") + QString::number(address));
    }

    const QByteArray payload = sensorParamsPayload(*addresses);
    FUZZ_REQUIRE(payload.size() == kSensorParamsReplyLength - 3);
    FUZZ_REQUIRE(payload.left(10) == QByteArray(10, '\0'));
    FUZZ_REQUIRE(payload.mid(10) == reply.mid(12, 4 * kSensorAddressCount));
    const QByteArray simulated = sealFrame(CMD_GET_SENSOR_PARAMS, payload);
    FUZZ_REQUIRE(replyPassesCheck(simulated, quint8(kSensorParamsReplyLength)));
    FUZZ_REQUIRE(decodeSensorAddresses(simulated) == addresses);
    return 0;
}
