#pragma once

#include "common/devicemodel.h"

#include <QList>
#include <QString>
#include <functional>

class MainWindow;
class QWidget;

enum class ModelPageKind { None, Form, Chart };

// The handler a form's click reaches, with the press's row key and editor.
using ModelClickHandler =
    std::function<void(MainWindow* window, int index, QList<itemUnit_ts>* paramsList, const QString& objectname, QWidget* arg)>;

// One step of filling the registry: a descriptor builder, the page it gets
// and the handler its form's click goes to. The window runs the table in
// order while it is built.
struct ModelPageEntry {
    std::function<deviceModel_ts(int userLevel)> build;
    ModelPageKind page = ModelPageKind::None;
    ModelClickHandler handler;
};

// The table the window runs; the catalogue's own unless a test installed
// another before the window was built.
QList<ModelPageEntry> modelPageTable();
void setModelPageTable(const QList<ModelPageEntry>& table);
void resetModelPageTable();

// The catalogue of the program: the 29 model builders in build order.
QList<ModelPageEntry> catalogueModelPageTable();
