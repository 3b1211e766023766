#include "catalogue/cataloguetable.h"

#include "catalogue/devicemodelbuilders.h"

// The model pictures live in the static library; registering them here keeps
// the linker from dropping them from every program that uses the catalogue.
static int registerModelPictures()
{
    Q_INIT_RESOURCE(resources);
    return 0;
}
static const int modelPicturesRegistered = registerModelPictures();

QList<CatalogueBinding> catalogueBindings()
{
    using K = ModelPageKind;
    // Models without a form first (RM0816's chart page is made on its empty
    // rows), then each form right after its builder.
    return {
        {createDeviceModel_RM1101, K::None},
        {createDeviceModel_RM1103, K::None},
        {createDeviceModel_RM0524, K::None},
        {createDeviceModel_RM1024S, K::None},
        {createDeviceModel_RM1024D, K::None},
        {createDeviceModel_RM0201, K::None},
        {createDeviceModel_RM0943, K::None},
        {createDeviceModel_GW_B41, K::None},
        {createDeviceModel_GW_F44, K::None},
        {createDeviceModel_GW_A40, K::None},
        {createDeviceModel_GW_C10, K::None},
        {createDeviceModel_GW_E50, K::None},
        {createDeviceModel_RM0706, K::None},
        {createDeviceModel_RM0706_CA, K::None},
        {createDeviceModel_RM1104_CC, K::None},
        {createDeviceModel_RM0816, K::Chart},
        {createDeviceModel_GW_D48, K::Form},
        {createDeviceModel_GW_D48B, K::Form},
        {createDeviceModel_RM1102, K::Form},
        {createDeviceModel_RM0124B, K::Form},
        {createDeviceModel_RM0302, K::Form},
        {createDeviceModel_RM1102_NEW, K::Form},
        {createDeviceModel_RM0403, K::Form},
        {createDeviceModel_RM0605, K::Form},
        {createDeviceModel_RM0706_NEW, K::Form},
        {createDeviceModel_RM1104, K::Form},
        {createDeviceModel_RM1104_CB, K::Form},
        {createDeviceModel_RM1201, K::Form},
        {createDeviceModel_RM1104_CD, K::Form},
    };
}

QList<ModelPageEntry> catalogueModelPageTable()
{
    QList<ModelPageEntry> table;
    for (const CatalogueBinding& binding : catalogueBindings())
        table.append({binding.build, binding.page});
    return table;
}
