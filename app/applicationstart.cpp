#include "app/applicationstart.h"

#include "app/fontrule.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

int runApplication(int& argc, char** argv)
{
    // No window holds OpenGL content: raster windows spare loading the GL stack at the first show.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    for (const QString& name : QStyleFactory::keys()) {
        QStyle* style = QStyleFactory::create(name);
        QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
        QApplication::setStyle(style);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            continue;
        QFont font = QApplication::font();
        const int pointSize = applicationPointSize(screen->geometry().width());
        // A screen narrower than 170 px would give Qt an invalid size of 0.
        if (pointSize > 0)
            font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    MainWindow window;
    window.show();
    app.exec();
    // Not reached: the window's destructor ends the process.
    return 0;
}
