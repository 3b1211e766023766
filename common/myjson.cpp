/*
 * Parses a reply into the holder's own member, so each MyJson keeps its object apart from the
 * shared one in jsonhelpers.
 */
#include "common/myjson.h"

#include "common/jsonhelpers.h"

#include <QDebug>

QJsonObject* MyJson::parse(const QByteArray& bytes)
{
    const std::optional<QJsonObject> object = parseJsonReply(bytes);
    // A failed parse keeps the previous object.
    if (!object)
        return nullptr;
    jsonObject = *object;
    qDebug() << "json paser success";
    return &jsonObject;
}
