#pragma once

// The advertising module (RM0124B): "TTM:" text settings and queries, one
// per form row, and two configuration frames (parameter read, carrier test).

#include "common/itemunit.h"

#include <QList>
#include <QString>

class HandlerContext;
class QWidget;

// One form press: takes the one-command pass (a press while another command
// runs is ignored) and runs every command whose key objectname contains.
void advertisingClick(HandlerContext& context, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
    QWidget* arg);
