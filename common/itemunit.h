#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QCheckBox;
class QPushButton;

enum widgetType_te : int {
    WIDGET_COMBOBOX = 0,
    WIDGET_LINEEDIT = 1,
    WIDGET_SPINBOX = 2,
    WIDGET_CHECKBOX = 3,
    WIDGET_PUSHBUTTON = 4,
};

// One row of a generated parameter form. The builder fills the description,
// the form builder fills the widget pointers, which never own their widgets.
struct itemUnit_ts {
    int index = 0;
    int widgetType = 0;
    int minimum = 0;
    int maximum = 0;
    int singleStep = 0;
    int value = 0;
    int currentIndex = 0;
    int hasSetButton = 0;
    int hasReadButton = 0;
    int inCommonArea = 0;
    QString text;
    int tabIndex = 0;
    QString tabName;
    QString key;
    QString setButtonText;
    QString defaultText;
    QStringList options;
    QString caption;
    // A line edit that holds a secret shows its text masked.
    bool masked = false;

    QComboBox* comboBox = nullptr;
    QLineEdit* lineEdit = nullptr;
    QSpinBox* spinBox = nullptr;
    QCheckBox* checkBox = nullptr;
    QPushButton* pushButton = nullptr;
};
