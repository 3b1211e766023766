/*
 * Builds the request texts and reads the replies of the account service, with no I/O of its own.
 * Bodies are put together by hand, with jsonString escaping each text value, and queries append
 * the account to a fixed prefix. A reply counts as accepted only when its code is the number 200.
 * replyRoles and readUpdateInfo both build on that test.
 */
#include "cloud/accountapi.h"

#include "common/jsonhelpers.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <cmath>
#include <limits>

namespace accountApi {
namespace {
// A text as a JSON string literal, quotes included.
QString jsonString(const QString& text)
{
    // Serialising a one-element array reuses Qt's own escaping. The text a"b becomes ["a\"b"], and
    // mid drops the two brackets to leave the quoted literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A JSON number as a whole number: truncated, clamped to the int range.
int wholeNumber(double value)
{
    // Truncation goes toward zero: 3.9 gives 3 and -3.9 gives -3. A value such as 1e12 is clamped
    // to the int maximum.
    const double truncated = std::trunc(value);
    if (truncated >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(truncated);
}
}

QString passwordHash(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha512).toHex());
}

QString loginBody(const QString& account, const QString& hash)
{
    return QStringLiteral("{\"account\":") + jsonString(account) + QStringLiteral(",\"password\":") + jsonString(hash)
        + QStringLiteral("}");
}

QString passwordUpdateBody(const QString& account, const QString& newHash, const QString& oldHash)
{
    return QStringLiteral("{\"account\":") + jsonString(account) + QStringLiteral(",\"password\":") + jsonString(newHash)
        + QStringLiteral(",\"oldPassword\":") + jsonString(oldHash) + QStringLiteral("}");
}

QString userInfoQuery(const QString& account)
{
    return QStringLiteral("?account=") + QString::fromLatin1(QUrl::toPercentEncoding(account));
}

QString updateQuery(const QString& updateAccount)
{
    return QStringLiteral("?account=") + updateAccount + QStringLiteral("&projectModel=brivonKit-config");
}

bool hasNumericCode(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("code")).isDouble();
}

bool replyOk(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    // A code of "200" sent as a string fails this test, and so does a missing code.
    return code.isDouble() && code.toDouble() == 200;
}

QList<int> replyRoles(const QJsonObject& reply)
{
    QList<int> roles;
    const QJsonValue message = reply.value(QStringLiteral("message"));
    // A refused reply, or a message that is not an array, gives an empty role list rather than an
    // error.
    if (!replyOk(reply) || !message.isArray())
        return roles;
    for (const QJsonValue& element : message.toArray()) {
        const QJsonValue role = element.toObject().value(QStringLiteral("role"));
        // Elements that are not objects, or whose role is not a number, are skipped, so the list
        // can be shorter than the array. A role of 254.0 becomes 254.
        if (element.isObject() && role.isDouble())
            roles.append(wholeNumber(role.toDouble()));
    }
    return roles;
}

UpdateInfo readUpdateInfo(const QByteArray& body)
{
    UpdateInfo info;
    const QJsonObject* parsed = getJsonObject(body);
    if (!parsed)
        return info;
    const QJsonObject object = *parsed;
    qDebug() << "file_limits_auth getParams_json";
    // The verdict stays Refused until code 200 is seen; each later check that passes raises it one
    // step.
    if (!replyOk(object))
        return info;
    info.verdict = UpdateInfoVerdict::NoVersion;
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!message.isArray() || message.toArray().isEmpty())
        return info;
    // Only the last element of message is read; earlier ones are ignored.
    const QJsonValue last = message.toArray().last();
    if (!last.isObject() || !last.toObject().value(QStringLiteral("appVersion")).isString())
        return info;
    info.verdict = UpdateInfoVerdict::Offered;
    info.element = last.toObject();
    info.appVersion = info.element.value(QStringLiteral("appVersion")).toString();
    const QJsonValue notes = info.element.value(QStringLiteral("infor"));
    // A missing or non-text infor leaves the notes empty, but the offer still stands.
    info.notes = notes.isString() ? notes.toString() : QString();
    return info;
}

}
