// RM0302 replies through the sum check and the parameter decoding.
#include "protocols/attributeframe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decodeAttrReply(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
