#include "forms/ui_creategnsschart.h"

#include <QWidget>

ui_createGnssChart::ui_createGnssChart(QList<itemUnit_ts>* paramsList)
{
    Q_UNUSED(paramsList);
    contentWidget = new QWidget;
}
