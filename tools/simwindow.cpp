// Starts the program with extra serial ports in its port list, so it can be
// tried against the module simulator: pseudo-terminals are not listed by the
// system, but open by path.
// Usage: brivonKit-config-sim <port path>...
#include "app/applicationstart.h"
#include "tools/simulatorports.h"

#include <QStringList>

int main(int argc, char* argv[])
{
    QStringList extraPorts;
    for (int i = 1; i < argc; ++i)
        extraPorts.append(QString::fromLocal8Bit(argv[i]));
    installSimulatorPorts(extraPorts);
    int appArgc = 1;
    return runApplication(appArgc, argv);
}
