/*
 * Builds the whitelist read, add, remove and clear payloads and decodes the ID list of a read
 * reply. Add and remove put one ID in a one-element list under their member through the setting
 * envelope. Clear sends its member as 1 directly.
 */
#include "protocols/gatewaywhitelist.h"

#include "protocols/gatewayenvelope.h"

#include <QJsonArray>

namespace {

QJsonObject listPayload(const QString& member, const QString& id)
{
    return gatewaySettingPayload(member, QJsonObject{{QStringLiteral("list"), QJsonArray{id}}});
}

} // namespace

QJsonObject whitelistReadPayload()
{
    return gatewayReadPayload(whitelistGroup());
}

QJsonObject whitelistAddPayload(const QString& id)
{
    return listPayload(QStringLiteral("nodeIdAdd"), id);
}

QJsonObject whitelistRemovePayload(const QString& id)
{
    return listPayload(QStringLiteral("nodeIdRmv"), id);
}

QJsonObject whitelistClearPayload()
{
    return QJsonObject{{QStringLiteral("nodeIdClr"), 1}};
}

std::optional<QStringList> decodeWhitelist(const QJsonObject& nodeIdGroup)
{
    const QJsonValue list = nodeIdGroup.value(QStringLiteral("list"));
    if (!list.isArray())
        return std::nullopt;
    QStringList ids;
    // Non-string elements are skipped, so ["A1", 7] gives just A1.
    for (const QJsonValue& element : list.toArray()) {
        if (element.isString())
            ids.append(element.toString());
    }
    return ids;
}
