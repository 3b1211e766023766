/*
 * Two parsers of reply bodies. parseJsonReply returns a copy, while getJsonObject keeps its result
 * in one static object and returns that object's address, which the next successful call
 * overwrites.
 */
#include "common/jsonhelpers.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonObject> parseJsonReply(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc.isObject() ? doc.object() : QJsonObject();
}

QJsonObject* getJsonObject(const QByteArray& bytes)
{
    static QJsonObject shared;
    const std::optional<QJsonObject> object = parseJsonReply(bytes);
    // A failed parse leaves the shared object as it was.
    if (!object) {
        qDebug() << "json paser error";
        return nullptr;
    }
    shared = *object;
    qDebug() << "json paser success";
    return &shared;
}
