#pragma once

// The JSON envelope every gateway command travels in, and the extraction of
// one settings group from a read reply. The serialised request is Qt's
// compact JSON: no blanks, members sorted by name, no terminator.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

enum class GatewayDirection {
    Read,    // "thing/<link>/config/get", "ack" 0
    Setting, // "thing/<link>/config/set", "ack" 1
};

// The transport counts a request's bytes in 16 bits.
constexpr int kGatewayRequestLimit = 65535;

// The method every read reply carries.
inline QString gatewayReplyMethod() { return QStringLiteral("thing/sv/config/push"); }

// "net" for a gateway reached as a net device, else "gw".
QString gatewayLinkKind(bool netDevice);

// The request bytes for one payload object on link kind src ("gw" or
// "net"); nothing when they would exceed kGatewayRequestLimit.
std::optional<QByteArray> buildGatewayRequest(GatewayDirection direction, const QString& src,
    const QJsonObject& params);

// {group: 1}: the payload of a group read.
QJsonObject gatewayReadPayload(const QString& group);
// {group: fields}: the payload of a group setting.
QJsonObject gatewaySettingPayload(const QString& group, const QJsonObject& fields);

// The object named group in a read reply: the reply must be one JSON object
// whose "method" is exactly gatewayReplyMethod() and whose "params" is a
// non-empty array of objects only; the last element holding group as an
// object wins. Nothing for any other reply.
std::optional<QJsonObject> extractGatewayGroup(const QByteArray& reply, const QString& group);
