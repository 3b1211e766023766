/*
 * Creates the application, applies every available style in turn, each time with a font sized from
 * the primary screen's width, so the last style key stays in effect, then shows the window and
 * runs the event loop.
 */
#include "app/fontrule.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    for (const QString& name : QStyleFactory::keys()) {
        QStyle* style = QStyleFactory::create(name);
        QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
        QApplication::setStyle(style);
        QFont font = QApplication::font();
        // A 1920 px wide screen gives 1920 / 170 = 11 points.
        const int pointSize = applicationPointSize(QGuiApplication::primaryScreen()->geometry().width());
        if (pointSize > 0)
            font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    MainWindow window;
    window.show();
    app.exec();
    return 0;
}
