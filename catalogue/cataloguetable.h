#pragma once

#include "catalogue/modelpagetable.h"

#include <QList>

// One model of the catalogue in build order: its builder and its page.
struct CatalogueBinding {
    deviceModel_ts (*build)(int user_clientLevel);
    ModelPageKind page;
};

QList<CatalogueBinding> catalogueBindings();
