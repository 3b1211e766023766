#pragma once

#include <QList>
#include <QString>

class QWidget;
class QScrollArea;
class QHBoxLayout;
struct itemUnit_ts;

// Element of a descriptor's tab list; no builder fills one.
struct tabUnit_ts {
    QWidget* page = nullptr;
    QScrollArea* scrollArea = nullptr;
    QHBoxLayout* layout = nullptr;
    QString tabName;
    QList<itemUnit_ts*> itemList;
};
