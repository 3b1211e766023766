#pragma once

#include "common/itemunit.h"

#include <QList>
#include <QPushButton>
#include <QString>

namespace QtCharts {
class QBarCategoryAxis;
class QBarSet;
}

// The chart page of the positioning module: a fixed sample bar chart. Its
// rows are built like a parameter form's but never shown.
class ui_createGnssChart : public QPushButton {
    Q_OBJECT
public:
    explicit ui_createGnssChart(QList<itemUnit_ts>* paramsList);

    QWidget* contentWidget = nullptr;
    QtCharts::QBarSet* barSet = nullptr;
    QtCharts::QBarCategoryAxis* categoryAxis = nullptr;

signals:
    void click(int index, QList<itemUnit_ts>* paramsList, QString objectname, void* arg);
};
