#pragma once

#include "common/devicemodel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

// Widget kinds as the row tables spell them.
constexpr int Combo = WIDGET_COMBOBOX;
constexpr int Edit = WIDGET_LINEEDIT;
constexpr int Spin = WIDGET_SPINBOX;
constexpr int Button = WIDGET_PUSHBUTTON;

// A model's row table: one itemUnit_ts per line, its effective values in the
// record's own order; only the password rows go on to name `masked`, and the
// widget pointers stay null until the form is built.
void appendRows(QList<itemUnit_ts>& rows, std::initializer_list<itemUnit_ts> table);

// The identity fields of a descriptor, in the order of deviceModel_ts.
struct ModelIdentity {
    quint8 deviceType;
    QString modelName;
    QString chipName;
    QString maxTxPower;
    QString supplyVoltage;
    QString imagePath;
    QStringList remarkLines = {};
};

void setIdentity(deviceModel_ts& model, const ModelIdentity& identity);
