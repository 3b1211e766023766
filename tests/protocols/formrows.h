#pragma once

// Finding a form's rows and their widgets in the registry the window filled.

#include "common/itemunit.h"
#include "common/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>

namespace formrows {

// The model's position in the registry, -1 when it has none.
inline int positionOf(const QString& model)
{
    for (int position = 0; position < deviceModelList.size(); ++position) {
        if (deviceModelList.at(position).modelName == model)
            return position;
    }
    return -1;
}

inline itemUnit_ts* row(int position, const QString& key)
{
    for (itemUnit_ts& item : deviceModelList[position].paramsList) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

inline QWidget* editorOf(const itemUnit_ts& item)
{
    if (item.comboBox)
        return item.comboBox;
    if (item.lineEdit)
        return item.lineEdit;
    return item.spinBox;
}

// The row's Read button sits next to its editor.
inline QPushButton* readButtonOf(const itemUnit_ts& item)
{
    QWidget* editor = editorOf(item);
    if (!editor)
        return nullptr;
    for (QPushButton* button : editor->parentWidget()->findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(QLatin1String("get")))
            return button;
    }
    return nullptr;
}

}
