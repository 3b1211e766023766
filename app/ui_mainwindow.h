/*
 * Builds the main window's fixed frame: size and policies, the actionguanyu action, and a central
 * widget whose vertical layout holds one empty widget_parent. setupUi calls retranslateUi, which
 * sets the title and action text and needs actionguanyu to exist, so the action is made first. It
 * then connects slots by name. Ui::MainWindow is the same form under the namespace name.
 */
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWidget>

// The main window's form object.
class Ui_MainWindow {
public:
    QAction* actionguanyu = nullptr;
    QWidget* centralWidget = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QWidget* widget_parent = nullptr;

    void setupUi(QMainWindow* MainWindow)
    {
        // A name already set on the window is kept; the default only fills an empty one.
        if (MainWindow->objectName().isEmpty())
            MainWindow->setObjectName(QStringLiteral("MainWindow"));
        MainWindow->setEnabled(true);
        MainWindow->resize(1571, 1067);
        QSizePolicy sizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sizePolicy.setHorizontalStretch(0);
        sizePolicy.setVerticalStretch(0);
        // Resets both directions to Preferred with no stretch while keeping the window's own
        // height-for-width setting.
        sizePolicy.setHeightForWidth(MainWindow->sizePolicy().hasHeightForWidth());
        MainWindow->setSizePolicy(sizePolicy);
        MainWindow->setMinimumSize(QSize(350, 475));
        MainWindow->setLayoutDirection(Qt::LeftToRight);
        MainWindow->setAutoFillBackground(false);
        MainWindow->setAnimated(true);
        MainWindow->setDocumentMode(false);
        MainWindow->setDockNestingEnabled(false);
        MainWindow->setUnifiedTitleAndToolBarOnMac(false);

        actionguanyu = new QAction(MainWindow);
        actionguanyu->setObjectName(QStringLiteral("actionguanyu"));

        centralWidget = new QWidget(MainWindow);
        centralWidget->setObjectName(QStringLiteral("centralWidget"));
        verticalLayout_4 = new QVBoxLayout(centralWidget);
        verticalLayout_4->setSpacing(6);
        verticalLayout_4->setContentsMargins(11, 11, 11, 11);
        verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
        widget_parent = new QWidget(centralWidget);
        widget_parent->setObjectName(QStringLiteral("widget_parent"));
        verticalLayout_4->addWidget(widget_parent);
        MainWindow->setCentralWidget(centralWidget);

        retranslateUi(MainWindow);
        // Connects window slots named on_<object>_<signal> to the objects created above, which is
        // why each of them gets an object name.
        QMetaObject::connectSlotsByName(MainWindow);
    }

    void retranslateUi(QMainWindow* MainWindow)
    {
        MainWindow->setWindowTitle(QCoreApplication::translate("MainWindow", "brivonKit", nullptr));
        actionguanyu->setText(QCoreApplication::translate("MainWindow", "guanyu", nullptr));
    }
};

namespace Ui {
class MainWindow : public Ui_MainWindow {};
}
