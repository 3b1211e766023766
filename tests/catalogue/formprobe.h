#pragma once

// Looks into a built parameter form the way a user would see it.

#include "common/itemunit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

namespace formprobe {

// The widget that stands for the row: its editor, or its push button.
inline QWidget* rowWidget(const itemUnit_ts& row)
{
    if (row.comboBox)
        return row.comboBox;
    if (row.lineEdit)
        return row.lineEdit;
    if (row.spinBox)
        return row.spinBox;
    if (row.checkBox)
        return row.checkBox;
    return row.pushButton;
}

constexpr int inCommonArea = -1;
constexpr int notInForm = -2;

// The tab that holds w, inCommonArea for the area above the tabs.
inline int placeOf(QWidget* content, QWidget* w)
{
    if (!w || !content->isAncestorOf(w))
        return notInForm;
    auto* tabs = content->findChild<QTabWidget*>();
    if (tabs && tabs->isAncestorOf(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(w))
                return i;
        }
        return notInForm;
    }
    return inCommonArea;
}

// The caption the user reads for the row: the cell's label, or the button text.
inline QString shownCaption(const itemUnit_ts& row)
{
    if (row.widgetType == WIDGET_PUSHBUTTON)
        return row.pushButton ? row.pushButton->text() : QString();
    QWidget* editor = rowWidget(row);
    if (!editor)
        return QString();
    auto* label = editor->parentWidget()->findChild<QLabel*>();
    return label ? label->text() : QString();
}

// Brings the tab holding w to the front, as a user would before a press.
inline void bringForward(QWidget* content, QWidget* w)
{
    auto* tabs = content->findChild<QTabWidget*>();
    const int place = placeOf(content, w);
    if (tabs && place >= 0)
        tabs->setCurrentIndex(place);
}

// A button of the form by object name ("%1" Set, "get%1" Read).
inline QPushButton* buttonNamed(QWidget* content, const QString& name)
{
    return content->findChild<QPushButton*>(name);
}

}
