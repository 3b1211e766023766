#pragma once

#include "common/itemunit.h"

#include <QList>
#include <QPushButton>
#include <QString>

// The chart page of the positioning module.
class ui_createGnssChart : public QPushButton {
    Q_OBJECT
public:
    explicit ui_createGnssChart(QList<itemUnit_ts>* paramsList);

    QWidget* contentWidget = nullptr;

signals:
    void click(int index, QList<itemUnit_ts>* paramsList, QString objectname, void* arg);
};
