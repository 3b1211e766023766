/*
 * Holds an optional installed table. modelPageTable returns it when set, else the catalogue's;
 * resetModelPageTable clears it.
 */
#include "catalogue/modelpagetable.h"

#include <optional>

namespace {
std::optional<QList<ModelPageEntry>>& installedTable()
{
    static std::optional<QList<ModelPageEntry>> table;
    return table;
}
}

QList<ModelPageEntry> modelPageTable()
{
    if (installedTable())
        return *installedTable();
    return catalogueModelPageTable();
}

void setModelPageTable(const QList<ModelPageEntry>& table)
{
    installedTable() = table;
}

void resetModelPageTable()
{
    installedTable().reset();
}
