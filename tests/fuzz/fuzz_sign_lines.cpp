// Received frames handed to the "$SIGN" line parser.
#include "protocols/signline.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseSignLines(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
