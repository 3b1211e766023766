#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

// Every message box of the program goes through here, so a test can read a
// box's title and text and answer it without a modal loop.
namespace messageBoxes {
enum class Kind { Information, Question, Warning, Critical };

struct Request {
    Kind kind;
    QWidget* parent;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    // Qt::PlainText for boxes that show texts received from outside.
    Qt::TextFormat textFormat = Qt::AutoText;
};

using Presenter = std::function<QMessageBox::StandardButton(const Request&)>;

// Replaces the presenter; an empty one restores the real boxes.
void setPresenter(Presenter presenter);

QMessageBox::StandardButton show(const Request& request);
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);
QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
}
