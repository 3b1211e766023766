// Update-information replies as the start-up update check reads them: the
// offer it takes is the reply's own last element, read the same when sent
// again, and only a number can make a version newer.
#include "app/mainwindow.h"
#include "cloud/accountapi.h"
#include "common/jsonhelpers.h"
#include "fuzzcheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

using accountApi::UpdateInfo;
using accountApi::UpdateInfoVerdict;

namespace {
// Blanks, an optional plus sign, decimal digits, blanks.
bool decimalText(const QString& text)
{
    // Blanks go from both ends first: " +202601010000 " becomes "202601010000" and passes, while
    // "-5" and "" fail.
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

void checkReply(const QByteArray& body)
{
    // The reply is read before the parse check, so bodies parseJsonReply rejects are read too.
    const UpdateInfo info = accountApi::readUpdateInfo(body);
    // A body parseJsonReply rejects can never yield an offer.
    if (!parseJsonReply(body))
        FUZZ_REQUIRE(info.verdict == UpdateInfoVerdict::Refused);
    // A reply that is not an offer leaves the version, the notes and the element all empty.
    if (info.verdict != UpdateInfoVerdict::Offered) {
        FUZZ_REQUIRE(info.appVersion.isEmpty() && info.notes.isEmpty() && info.element.isEmpty());
        return;
    }

    // An offer's version is the element's own appVersion string.
    const QJsonValue appVersion = info.element.value(QStringLiteral("appVersion"));
    FUZZ_REQUIRE(appVersion.isString() && appVersion.toString() == info.appVersion);
    const QJsonValue infor = info.element.value(QStringLiteral("infor"));
    // Notes come from "infor" only when it is a string, and are empty otherwise.
    FUZZ_REQUIRE(info.notes == (infor.isString() ? infor.toString() : QString()));

    // The element alone, wrapped as a code-200 reply with a one-element message array, must be
    // read as the same offer.
    const QJsonObject offerAlone{{QStringLiteral("code"), 200}, {QStringLiteral("message"), QJsonArray{info.element}}};
    const UpdateInfo again = accountApi::readUpdateInfo(QJsonDocument(offerAlone).toJson(QJsonDocument::Compact));
    FUZZ_REQUIRE(again.verdict == UpdateInfoVerdict::Offered);
    FUZZ_REQUIRE(again.appVersion == info.appVersion && again.notes == info.notes && again.element == info.element);

    // Only decimal text may give a version a non-zero number.
    if (versionNumber(info.appVersion) != 0)
        FUZZ_REQUIRE(decimalText(info.appVersion));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzcheck::quiet();
    checkReply(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    // The same bytes then build a JSON reply whose member names are mostly the ones the reader
    // looks for.
    fuzzcheck::ByteReader in(data, size);
    static const QStringList names = {QStringLiteral("code"), QStringLiteral("message"), QStringLiteral("appVersion"),
        QStringLiteral("infor"), QStringLiteral("signature")};
    checkReply(fuzzcheck::jsonReply(in, names));
    return 0;
}
