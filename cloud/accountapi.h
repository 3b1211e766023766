#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Requests and replies of the maker's API, as pure functions.
namespace accountApi {

// SHA-512 of the password's UTF-8 bytes as 128 lower-case hex digits.
QString passwordHash(const QString& password);

// {"account":"%1","password":"%2"}
QString loginBody(const QString& account, const QString& hash);
// {"account":"%1","password":"%2","oldPassword":"%3"}
QString passwordUpdateBody(const QString& account, const QString& newHash, const QString& oldHash);
// "?account=" + the account, percent-encoded.
QString userInfoQuery(const QString& account);
// "?account=" + the update account + "&projectModel=brivonKit-config";
// the update check and the download send the same query.
QString updateQuery(const QString& updateAccount);

// Whether the reply's "code" is a JSON number, and whether it is 200.
bool hasNumericCode(const QJsonObject& reply);
bool replyOk(const QJsonObject& reply);

// The numeric "role" of each element of a user-information reply's
// "message" array, in order; empty when the reply is not usable.
QList<int> replyRoles(const QJsonObject& reply);

// What an update-information reply tells the update check.
enum class UpdateInfoVerdict {
    Refused,   // not JSON, or "code" missing, not a number or not 200
    NoVersion, // "message" not an array or empty, or its last element without a text "appVersion"
    Offered,
};
struct UpdateInfo {
    UpdateInfoVerdict verdict = UpdateInfoVerdict::Refused;
    QString appVersion;  // as received
    QString notes;       // "infor" when it is a text, else empty
    QJsonObject element; // the last element of "message"
};
UpdateInfo readUpdateInfo(const QByteArray& body);

}
