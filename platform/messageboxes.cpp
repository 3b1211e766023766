/*
 * Sends every message box through one replaceable presenter. show calls the installed
 * std::function when one is set; otherwise it shows a real QMessageBox. The question, information
 * and warning helpers only fill a Request with their kind and forward it.
 */
#include "platform/messageboxes.h"

namespace messageBoxes {
namespace {
QMessageBox::Icon iconOf(Kind kind)
{
    switch (kind) {
    case Kind::Information: return QMessageBox::Information;
    case Kind::Question: return QMessageBox::Question;
    case Kind::Warning: return QMessageBox::Warning;
    case Kind::Critical: return QMessageBox::Critical;
    }
    // Reached only when kind holds a value outside the four enumerators.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton showReal(const Request& r)
{
    // The static QMessageBox helpers take no text format, so any format other than AutoText needs
    // a box built by hand; its exec() result is the clicked standard button.
    if (r.textFormat != Qt::AutoText) {
        QMessageBox box(iconOf(r.kind), r.title, r.text, r.buttons, r.parent);
        box.setTextFormat(r.textFormat);
        return QMessageBox::StandardButton(box.exec());
    }
    switch (r.kind) {
    case Kind::Information: return QMessageBox::information(r.parent, r.title, r.text, r.buttons);
    case Kind::Question: return QMessageBox::question(r.parent, r.title, r.text, r.buttons);
    case Kind::Warning: return QMessageBox::warning(r.parent, r.title, r.text, r.buttons);
    case Kind::Critical: return QMessageBox::critical(r.parent, r.title, r.text, r.buttons);
    }
    return QMessageBox::NoButton;
}

Presenter& presenter()
{
    // A function-local static, built on first use; while it is empty, no presenter is installed.
    static Presenter p;
    return p;
}
}

void setPresenter(Presenter p)
{
    presenter() = std::move(p);
}

QMessageBox::StandardButton show(const Request& request)
{
    // An empty std::function converts to false, so setting an empty presenter falls back to the
    // real boxes.
    if (presenter())
        return presenter()(request);
    return showReal(request);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons)
{
    return show({Kind::Question, parent, title, text, buttons});
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons)
{
    return show({Kind::Information, parent, title, text, buttons});
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons)
{
    return show({Kind::Warning, parent, title, text, buttons});
}
}
