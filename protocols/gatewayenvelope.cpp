/*
 * Wraps one payload object in a gateway request and pulls one group back out of a read reply. A
 * request names the link kind twice, in its method and in sys.src, and asks for an acknowledgement
 * only when it sets.
 */
#include "protocols/gatewayenvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

QString gatewayLinkKind(bool netDevice)
{
    return netDevice ? QStringLiteral("net") : QStringLiteral("gw");
}

std::optional<QByteArray> buildGatewayRequest(GatewayDirection direction, const QString& src,
    const QJsonObject& params)
{
    const bool setting = direction == GatewayDirection::Setting;
    QJsonObject sys;
    sys.insert(QStringLiteral("ack"), setting ? 1 : 0);
    sys.insert(QStringLiteral("src"), src);
    QJsonObject request;
    request.insert(QStringLiteral("method"),
        QStringLiteral("thing/%1/config/%2").arg(src, setting ? QStringLiteral("set") : QStringLiteral("get")));
    request.insert(QStringLiteral("params"), QJsonArray{params});
    request.insert(QStringLiteral("sys"), sys);
    // A group read of uart485 over gw serialises as
    // {"method":"thing/gw/config/get","params":[{"uart485":1}],"sys":{"ack":0,"src":"gw"}}.
    QByteArray bytes = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (bytes.size() > kGatewayRequestLimit)
        return std::nullopt;
    return bytes;
}

QJsonObject gatewayReadPayload(const QString& group)
{
    return QJsonObject{{group, 1}};
}

QJsonObject gatewaySettingPayload(const QString& group, const QJsonObject& fields)
{
    return QJsonObject{{group, fields}};
}

std::optional<QJsonObject> extractGatewayGroup(const QByteArray& reply, const QString& group)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    // Anything but a well-formed JSON object is rejected before the method is compared.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue method = object.value(QStringLiteral("method"));
    if (!method.isString() || method.toString() != gatewayReplyMethod())
        return std::nullopt;
    const QJsonValue params = object.value(QStringLiteral("params"));
    if (!params.isArray())
        return std::nullopt;
    // An empty array leaves found empty, and one non-object element rejects the whole reply, even
    // after a match.
    std::optional<QJsonObject> found;
    for (const QJsonValue& element : params.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonValue item = element.toObject().value(group);
        if (item.isObject())
            found = item.toObject();
    }
    return found;
}
