#include "catalogue/cataloguetable.h"

#include "app/mainwindow.h"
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
        {createDeviceModel_RM1101, K::None, nullptr, nullptr},
        {createDeviceModel_RM1103, K::None, nullptr, nullptr},
        {createDeviceModel_RM0524, K::None, nullptr, nullptr},
        {createDeviceModel_RM1024S, K::None, nullptr, nullptr},
        {createDeviceModel_RM1024D, K::None, nullptr, nullptr},
        {createDeviceModel_RM0201, K::None, nullptr, nullptr},
        {createDeviceModel_RM0943, K::None, nullptr, nullptr},
        {createDeviceModel_GW_B41, K::None, nullptr, nullptr},
        {createDeviceModel_GW_F44, K::None, nullptr, nullptr},
        {createDeviceModel_GW_A40, K::None, nullptr, nullptr},
        {createDeviceModel_GW_C10, K::None, nullptr, nullptr},
        {createDeviceModel_GW_E50, K::None, nullptr, nullptr},
        {createDeviceModel_RM0706, K::None, nullptr, nullptr},
        {createDeviceModel_RM0706_CA, K::None, nullptr, nullptr},
        {createDeviceModel_RM1104_CC, K::None, nullptr, nullptr},
        {createDeviceModel_RM0816, K::Chart, nullptr, nullptr},
        {createDeviceModel_GW_D48, K::Form, nullptr, &MainWindow::configClick_GW_D48},
        {createDeviceModel_GW_D48B, K::Form, nullptr, &MainWindow::configClick_GW_D48B},
        {createDeviceModel_RM1102, K::Form, &MainWindow::configClick_RM1102, nullptr},
        {createDeviceModel_RM0124B, K::Form, &MainWindow::configClick_RM0124B, nullptr},
        {createDeviceModel_RM0302, K::Form, nullptr, &MainWindow::configClick_RM0302},
        {createDeviceModel_RM1102_NEW, K::Form, &MainWindow::configClick_RM1102_NEW, nullptr},
        {createDeviceModel_RM0403, K::Form, &MainWindow::configClick_RM0403, nullptr},
        {createDeviceModel_RM0605, K::Form, &MainWindow::configClick_RM0605, nullptr},
        {createDeviceModel_RM0706_NEW, K::Form, &MainWindow::configClick_RM0706_NEW, nullptr},
        {createDeviceModel_RM1104, K::Form, &MainWindow::configClick_RM1104, nullptr},
        {createDeviceModel_RM1104_CB, K::Form, &MainWindow::configClick_RM1104_CB, nullptr},
        {createDeviceModel_RM1201, K::Form, &MainWindow::configClick_RM1201, nullptr},
        {createDeviceModel_RM1104_CD, K::Form, &MainWindow::configClick_RM1104_CD, nullptr},
    };
}

ModelClickHandler clickHandlerFor(const CatalogueBinding& binding)
{
    if (const EditorClickMember member = binding.editorHandler) {
        return [member](MainWindow* window, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
                   QWidget* arg) { (window->*member)(index, paramsList, objectname, arg); };
    }
    if (const PlainClickMember member = binding.plainHandler) {
        return [member](MainWindow* window, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
                   QWidget*) { (window->*member)(index, paramsList, objectname); };
    }
    return {};
}

QList<ModelPageEntry> catalogueModelPageTable()
{
    QList<ModelPageEntry> table;
    for (const CatalogueBinding& binding : catalogueBindings())
        table.append({binding.build, binding.page, clickHandlerFor(binding)});
    return table;
}
