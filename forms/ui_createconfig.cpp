#include "forms/ui_createconfig.h"

#include <QWidget>

ui_createConfig::ui_createConfig(QList<itemUnit_ts>* paramsList)
{
    Q_UNUSED(paramsList);
    contentWidget = new QWidget;
}
