// Account replies as the login and user-information callbacks read them,
// and the same bytes as an account name in the requests: a reply is only
// accepted with a numeric code, each role is one element's whole number kept
// within int, and every request carries the account back unchanged.
#include "cloud/accountapi.h"
#include "common/jsonhelpers.h"
#include "fuzzcheck.h"

#include <QJsonArray>
#include <QUrl>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {
// Expected conversion: values at or beyond the int limits clamp to the limit, others truncate
// toward zero; 3.9 gives 3, -2.5 gives -2, 1e12 gives INT_MAX.
bool roleOf(double value, int role)
{
    if (value >= double(std::numeric_limits<int>::max()))
        return role == std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return role == std::numeric_limits<int>::min();
    return double(role) == std::trunc(value);
}

// Accepts only 0–9 and a–f; an empty string passes.
bool lowerHex(const QString& text)
{
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

void checkReply(const QByteArray& body)
{
    // Bytes that do not parse as a JSON object are skipped.
    const std::optional<QJsonObject> reply = parseJsonReply(body);
    if (!reply)
        return;
    // An accepted reply must have a numeric code.
    FUZZ_REQUIRE(!accountApi::replyOk(*reply) || accountApi::hasNumericCode(*reply));
    const QList<int> roles = accountApi::replyRoles(*reply);
    const QJsonValue message = reply->value(QStringLiteral("message"));
    if (!accountApi::replyOk(*reply) || !message.isArray()) {
        FUZZ_REQUIRE(roles.isEmpty());
        return;
    }
    int next = 0;
    // Elements are matched to roles in order. Non-objects and roles that are not numbers are
    // skipped, so roles holds exactly one entry per element with a numeric role.
    for (const QJsonValue& element : message.toArray()) {
        const QJsonValue role = element.toObject().value(QStringLiteral("role"));
        if (!element.isObject() || !role.isDouble())
            continue;
        FUZZ_REQUIRE(next < roles.size());
        FUZZ_REQUIRE(roleOf(role.toDouble(), roles.at(next)));
        ++next;
    }
    FUZZ_REQUIRE(next == roles.size());
}

void checkRequests(const QString& account)
{
    const QString hash = accountApi::passwordHash(account);
    // The hash must be exactly 128 lowercase hex characters.
    FUZZ_REQUIRE(hash.size() == 128 && lowerHex(hash));

    const QString login = accountApi::loginBody(account, hash);
    FUZZ_REQUIRE(login.startsWith(QLatin1String("{\"account\":")));
    FUZZ_REQUIRE(login.endsWith(QStringLiteral(",\"password\":\"") + hash + QStringLiteral("\"}")));
    const std::optional<QJsonObject> loginObject = parseJsonReply(login.toUtf8());
    // Exactly two keys, and the account must round-trip through JSON unchanged.
    FUZZ_REQUIRE(loginObject && loginObject->size() == 2);
    FUZZ_REQUIRE(loginObject->value(QStringLiteral("account")).toString() == account);

    // A different hash, from the account with '1' appended, so a swap of old and new password
    // would be caught.
    const QString oldHash = accountApi::passwordHash(account + QLatin1Char('1'));
    const std::optional<QJsonObject> change = parseJsonReply(accountApi::passwordUpdateBody(account, hash, oldHash).toUtf8());
    FUZZ_REQUIRE(change && change->size() == 3);
    FUZZ_REQUIRE(change->value(QStringLiteral("account")).toString() == account);
    FUZZ_REQUIRE(change->value(QStringLiteral("password")).toString() == hash);
    FUZZ_REQUIRE(change->value(QStringLiteral("oldPassword")).toString() == oldHash);

    const QString query = accountApi::userInfoQuery(account);
    FUZZ_REQUIRE(query.startsWith(QLatin1String("?account=")));
    // 9 is the length of "?account=".
    const QString value = query.mid(9);
    for (const QChar c : value)
        FUZZ_REQUIRE(c.unicode() > 0x20 && c.unicode() < 0x7F && c != QLatin1Char('&') && c != QLatin1Char('#') && c != QLatin1Char('+'));
    FUZZ_REQUIRE(QUrl::fromPercentEncoding(value.toLatin1()) == account);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzcheck::quiet();
    // fromRawData does not copy; the bytes stay valid only for this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    checkReply(bytes);
    // Invalid UTF-8 sequences become replacement characters, so the request builders see arbitrary
    // text.
    checkRequests(QString::fromUtf8(bytes));
    fuzzcheck::ByteReader in(data, size);
    static const QStringList names = {QStringLiteral("code"), QStringLiteral("message"), QStringLiteral("role")};
    // A reply built by fuzzcheck::jsonReply from the rest of the input, given the three key names
    // checkReply reads.
    checkReply(fuzzcheck::jsonReply(in, names));
    return 0;
}
