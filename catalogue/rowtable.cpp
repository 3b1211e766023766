#include "catalogue/rowtable.h"

itemUnit_ts makeRow(const RowSpec& spec)
{
    itemUnit_ts row;
    row.index = spec.index;
    row.widgetType = spec.widgetType;
    row.minimum = spec.minimum;
    row.maximum = spec.maximum;
    row.singleStep = spec.singleStep;
    row.value = spec.value;
    row.currentIndex = spec.currentIndex;
    row.hasSetButton = spec.hasSetButton;
    row.hasReadButton = spec.hasReadButton;
    row.inCommonArea = spec.inCommonArea;
    row.text = spec.text;
    row.tabIndex = spec.tabIndex;
    row.tabName = spec.tabName;
    row.key = spec.key;
    row.setButtonText = spec.setButtonText;
    row.defaultText = spec.defaultText;
    row.options = spec.options;
    row.caption = spec.caption;
    row.masked = spec.masked;
    return row;
}

void appendRows(QList<itemUnit_ts>& rows, std::initializer_list<RowSpec> specs)
{
    for (const RowSpec& spec : specs)
        rows.append(makeRow(spec));
}

void setIdentity(deviceModel_ts& model, const ModelIdentity& identity)
{
    model.deviceType = identity.deviceType;
    model.modelName = identity.modelName;
    model.chipName = identity.chipName;
    model.maxTxPower = identity.maxTxPower;
    model.supplyVoltage = identity.supplyVoltage;
    model.imagePath = identity.imagePath;
    model.remark = identity.remarkLines.join(QStringLiteral("\r\n"));
}
