// Advertising module replies judged as a setting's and as every query's.
#include "protocols/ttmtext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    ttmSettingAccepted(reply);
    for (const TtmCommand& command : ttmCommands())
        readTtmQueryReply(command, reply);
    return 0;
}
