/*
 * Routes a configurable model's form clicks to a window member, keyed by the model's registry
 * position. A fixed table binds each position to one of two member kinds, and clickHandlerFor
 * wraps either kind in one common callable type. formClickHandler looks up that callable, unless a
 * handler factory has been installed with setFormClickHandlers, which then answers for every
 * position until resetFormClickHandlers clears it.
 */
#include "app/formclicktable.h"

namespace {
// A function-local static holding the installed factory; it starts empty, so the table is used.
std::function<ModelClickHandler(int)>& installedHandlers()
{
    static std::function<ModelClickHandler(int)> handlers;
    return handlers;
}
}

QList<FormClickBinding> formClickBindings()
{
    // Each entry sets exactly one of its two members; a position missing here gets no handler.
    return {
        {1, &MainWindow::configClick_RM1102, nullptr},
        {2, &MainWindow::configClick_RM1102_NEW, nullptr},
        {4, &MainWindow::configClick_RM1104, nullptr},
        {5, &MainWindow::configClick_RM1201, nullptr},
        {6, &MainWindow::configClick_RM0403, nullptr},
        {8, &MainWindow::configClick_RM0706_NEW, nullptr},
        {9, &MainWindow::configClick_RM0605, nullptr},
        {10, nullptr, &MainWindow::configClick_RM0302},
        {20, nullptr, &MainWindow::configClick_GW_D48},
        {21, nullptr, &MainWindow::configClick_GW_D48B},
        {25, &MainWindow::configClick_RM1104_CD, nullptr},
        {27, &MainWindow::configClick_RM0124B, nullptr},
        {28, &MainWindow::configClick_RM1104_CB, nullptr},
    };
}

ModelClickHandler clickHandlerFor(const FormClickBinding& binding)
{
    if (const EditorClickMember member = binding.editorHandler) {
        // Adapts a member that takes the pressed row's editor, passing the widget argument
        // through.
        return [member](MainWindow* window, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
                   QWidget* arg) { (window->*member)(index, paramsList, objectname, arg); };
    }
    if (const PlainClickMember member = binding.plainHandler) {
        // Adapts a member without an editor parameter; the widget argument is dropped.
        return [member](MainWindow* window, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
                   QWidget*) { (window->*member)(index, paramsList, objectname); };
    }
    // Neither member is set, so the form's clicks are ignored.
    return {};
}

ModelClickHandler formClickHandler(int position)
{
    // An installed factory answers every position, including with an empty handler, and the table
    // is not consulted.
    if (installedHandlers())
        return installedHandlers()(position);
    // Linear search; the first entry with a matching position wins.
    for (const FormClickBinding& binding : formClickBindings()) {
        if (binding.position == position)
            return clickHandlerFor(binding);
    }
    return {};
}

void setFormClickHandlers(std::function<ModelClickHandler(int position)> handlers)
{
    installedHandlers() = std::move(handlers);
}

void resetFormClickHandlers()
{
    installedHandlers() = nullptr;
}
