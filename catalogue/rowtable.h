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

// One line of a model's row table: the effective values of a form row in
// the order of itemUnit_ts. Only the password rows name `masked`.
struct RowSpec {
    int index;
    int widgetType;
    int minimum;
    int maximum;
    int singleStep;
    int value;
    int currentIndex;
    int hasSetButton;
    int hasReadButton;
    int inCommonArea;
    QString text;
    int tabIndex;
    QString tabName;
    QString key;
    QString setButtonText;
    QString defaultText;
    QStringList options;
    QString caption;
    bool masked = false;
};

itemUnit_ts makeRow(const RowSpec& spec);
void appendRows(QList<itemUnit_ts>& rows, std::initializer_list<RowSpec> specs);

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
