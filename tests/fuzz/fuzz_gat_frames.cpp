// Received bytes walked as GAT frames, decoded and turned into re-publish
// payloads; the first byte chooses the record filter.
#include "protocols/gatframe.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzcheck::quiet();
    if (size == 0)
        return 0;
    const int filter = data[0];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));
    for (const QString& text : decodeGatFrames(bytes, filter))
        gatRepublishPayload(text);
    return 0;
}
