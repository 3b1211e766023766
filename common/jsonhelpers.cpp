#include "common/jsonhelpers.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

QJsonObject* getJsonObject(const QByteArray& bytes)
{
    static QJsonObject shared;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "json paser error";
        return nullptr;
    }
    shared = doc.isObject() ? doc.object() : QJsonObject();
    qDebug() << "json paser success";
    return &shared;
}
