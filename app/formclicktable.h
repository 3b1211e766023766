#pragma once

// Which window member each configurable model's form click reaches: the
// catalogue describes the forms, the window wires its own handlers to them.

#include "app/mainwindow.h"

#include <QList>
#include <QString>
#include <functional>

// The handler a form's click reaches, with the press's row key and editor.
using ModelClickHandler = std::function<void(
    MainWindow* window, int index, QList<itemUnit_ts>* paramsList, const QString& objectname, QWidget* arg)>;

// The handler members a form's click can reach: the module handlers take
// the pressed row's editor, the gateway and attribute-frame ones do not.
using EditorClickMember = void (MainWindow::*)(int, QList<itemUnit_ts>*, QString, QWidget*);
using PlainClickMember = void (MainWindow::*)(int, QList<itemUnit_ts>*, QString);

// A configurable model's registry position and the member its form is bound
// to (one of the two is set).
struct FormClickBinding {
    int position;
    EditorClickMember editorHandler;
    PlainClickMember plainHandler;
};

QList<FormClickBinding> formClickBindings();

// The handler a binding's form click goes to.
ModelClickHandler clickHandlerFor(const FormClickBinding& binding);

// The handler the form at a registry position reaches: its binding's member,
// unless a test installed handlers of its own before the window was built;
// empty for a position without one.
ModelClickHandler formClickHandler(int position);
void setFormClickHandlers(std::function<ModelClickHandler(int position)> handlers);
void resetFormClickHandlers();
