#pragma once

// The eight LoRa module forms of one real window whose serial port is open on
// a pseudo-terminal, behind which a fresh simulated module plays each case.

#include "app/mainwindow.h"
#include "formrows.h"
#include "ptywindow.h"
#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/ptymodule.h"
#include "tracecapture.h"

#include <QPushButton>
#include <QStringList>
#include <QtTest>
#include <memory>

namespace modulebench {

inline const QStringList familyModels{"RM1102", "RM1102_NEW", "RM1104", "RM1104_CB", "RM1201", "RM0403",
    "RM0706_NEW", "RM0605"};

using formrows::positionOf;

class Bench {
public:
    // Whether the window came up with its port open on the pty.
    bool openWindow()
    {
        ptywindow::installSeams();
        module = std::make_unique<modsim::ModuleSimulator>(*modsim::profileFor("RM1104"));
        pty = std::make_unique<modsim::PtyModule>(module->answerer());
        if (!pty->isOpen())
            return false;
        ptywindow::chooseSerialPort(pty->slavePath());
        window = new MainWindow;
        return ptywindow::openSerialPort();
    }
    void closeWindow()
    {
        delete window;
        window = nullptr;
        pty.reset();
    }

    // Out of configuration mode, idle, traces kept.
    void startCase()
    {
        ptywindow::leaveConfigMode(window);
        tracecapture::start();
    }
    void endCase()
    {
        tracecapture::stop();
        ptywindow::stopStatusCountdown(window);
    }

    // The model's simulator behind the pty, fresh for each case.
    modsim::ModuleSimulator& play(const QString& model)
    {
        auto next = std::make_unique<modsim::ModuleSimulator>(*modsim::profileFor(model));
        pty->setAnswer(next->answerer());
        module = std::move(next);
        return *module;
    }

    itemUnit_ts* row(const QString& model, const QString& key) { return formrows::row(positionOf(model), key); }

    // Presses the row's Set button (or the push button) on the real form.
    void press(const QString& model, const QString& key)
    {
        itemUnit_ts* item = row(model, key);
        QVERIFY2(item && item->pushButton, qPrintable(model + " " + key));
        item->pushButton->click();
    }

    MainWindow* window = nullptr;
    std::unique_ptr<modsim::ModuleSimulator> module;
    std::unique_ptr<modsim::PtyModule> pty;
};

}
