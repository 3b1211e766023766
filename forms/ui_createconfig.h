#pragma once

#include "common/itemunit.h"

#include <QList>
#include <QPushButton>
#include <QString>

// Builds one model's tabbed parameter form from its rows and emits click
// for every button press of the form.
class ui_createConfig : public QPushButton {
    Q_OBJECT
public:
    explicit ui_createConfig(QList<itemUnit_ts>* paramsList);

    QWidget* contentWidget = nullptr;

signals:
    void click(int index, QList<itemUnit_ts>* paramsList, QString objectname, void* arg);
};
