#pragma once

#include "common/devicemodel.h"

#include <QList>
#include <QString>
#include <functional>

enum class ModelPageKind { None, Form, Chart };

// One step of filling the registry: a descriptor builder and the page it
// gets. The window runs the table in order while it is built.
struct ModelPageEntry {
    std::function<deviceModel_ts(int userLevel)> build;
    ModelPageKind page = ModelPageKind::None;
};

// The table the window runs; the catalogue's own unless a test installed
// another before the window was built.
QList<ModelPageEntry> modelPageTable();
void setModelPageTable(const QList<ModelPageEntry>& table);
void resetModelPageTable();

// The catalogue of the program: the 29 model builders in build order.
QList<ModelPageEntry> catalogueModelPageTable();
