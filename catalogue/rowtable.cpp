/*
 * Helpers shared by the model builders. One appends table rows in table order; the other copies
 * identity fields onto a descriptor.
 */
#include "catalogue/rowtable.h"

void appendRows(QList<itemUnit_ts>& rows, std::initializer_list<itemUnit_ts> table)
{
    for (const itemUnit_ts& row : table)
        rows.append(row);
}

void setIdentity(deviceModel_ts& model, const ModelIdentity& identity)
{
    model.deviceType = identity.deviceType;
    model.modelName = identity.modelName;
    model.chipName = identity.chipName;
    model.maxTxPower = identity.maxTxPower;
    model.supplyVoltage = identity.supplyVoltage;
    model.imagePath = identity.imagePath;
    // Lines join with CR LF: two lines a and b give a, CR LF, b. No lines give an empty remark.
    model.remark = identity.remarkLines.join(QStringLiteral("\r\n"));
}
