#pragma once

// The node whitelist payloads of the GW_D48B gateway, sent in the gateway
// envelope, and the list its read reply carries.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The group a whitelist read asks for and finds in the reply.
inline QString whitelistGroup() { return QStringLiteral("nodeId"); }

// {"nodeId":1}
QJsonObject whitelistReadPayload();
// {"nodeIdAdd":{"list":[id]}}, the ID exactly as typed.
QJsonObject whitelistAddPayload(const QString& id);
// {"nodeIdRmv":{"list":[id]}}
QJsonObject whitelistRemovePayload(const QString& id);
// {"nodeIdClr":1}
QJsonObject whitelistClearPayload();

// The IDs of an extracted "nodeId" group: its "list" strings in order, other
// elements skipped; nothing when "list" is missing or not an array (the
// shown list then stays as it is).
std::optional<QStringList> decodeWhitelist(const QJsonObject& nodeIdGroup);
