#include "catalogue/modelpagetable.h"

QList<ModelPageEntry> catalogueModelPageTable()
{
    return {};
}
