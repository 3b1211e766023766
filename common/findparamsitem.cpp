/*
 * Searches a form's rows by key in order and returns a pointer into the list itself, so a caller's
 * changes reach the stored row.
 */
#include "common/findparamsitem.h"

itemUnit_ts* findParamsItem(QList<itemUnit_ts>* paramsList, const QString& key)
{
    if (!paramsList)
        return nullptr;
    for (int i = 0; i < paramsList->size(); ++i) {
        if (paramsList->at(i).key == key)
            return &(*paramsList)[i];
    }
    return nullptr;
}
