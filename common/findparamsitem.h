#pragma once

#include "common/itemunit.h"

#include <QList>
#include <QString>

// The first row whose key equals key exactly (case-sensitive), or null.
// The list is detached first, since callers write through the pointer.
itemUnit_ts* findParamsItem(QList<itemUnit_ts>* paramsList, const QString& key);
