#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPushButton>

// Holder of the last successfully parsed reply object.
class MyJson : public QPushButton {
    Q_OBJECT
public:
    QJsonObject jsonObject;

    // The holder's object after a successful parse, null when not JSON.
    QJsonObject* parse(const QByteArray& bytes);
};
