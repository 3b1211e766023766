#include "common/myjson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

QJsonObject* MyJson::parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return nullptr;
    jsonObject = doc.isObject() ? doc.object() : QJsonObject();
    qDebug() << "json paser success";
    return &jsonObject;
}
