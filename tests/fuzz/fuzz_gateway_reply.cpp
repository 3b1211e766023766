// Gateway read replies: group extraction, read-back of every field, and the
// whitelist list.
#include "protocols/gatewayenvelope.h"
#include "protocols/gatewayfields.h"
#include "protocols/gatewaywhitelist.h"

#include <cstddef>
#include <cstdint>

// Both gateway models are walked, so a reply is read against every group either model defines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    // The whitelist group is extracted and decoded on its own, apart from the per-model groups
    // below.
    if (const auto group = extractGatewayGroup(reply, whitelistGroup()))
        decodeWhitelist(*group);
    for (const GatewayModel model : {GatewayModel::GW_D48, GatewayModel::GW_D48B}) {
        for (const GatewayGroup& group : gatewayModelTraits(model).groups) {
            // Each group is looked up under its reply name for index 0.
            const auto object = extractGatewayGroup(reply, gatewayReplyGroupName(group, 0));
            if (!object)
                continue;
            // Every field of a found group is read back from the member its json name selects,
            // whether the reply carries that member or not.
            for (const GatewayField& field : group.fields)
                gatewayReadBack(field, object->value(field.json));
        }
    }
    return 0;
}
