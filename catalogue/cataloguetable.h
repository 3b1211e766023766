#pragma once

#include "app/mainwindow.h"
#include "catalogue/modelpagetable.h"

#include <QList>

// The handler members a form's click can reach: the module handlers take
// the pressed row's editor, the gateway and attribute-frame ones do not.
using EditorClickMember = void (MainWindow::*)(int, QList<itemUnit_ts>*, QString, QWidget*);
using PlainClickMember = void (MainWindow::*)(int, QList<itemUnit_ts>*, QString);

// One model of the catalogue in build order: its builder, its page and the
// handler member its form is bound to (at most one of the two is set).
struct CatalogueBinding {
    deviceModel_ts (*build)(int user_clientLevel);
    ModelPageKind page;
    EditorClickMember editorHandler;
    PlainClickMember plainHandler;
};

QList<CatalogueBinding> catalogueBindings();

// The handler a binding's form click goes to; empty for a model without a form.
ModelClickHandler clickHandlerFor(const CatalogueBinding& binding);
