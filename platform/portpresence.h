#pragma once

#include <QString>

// Whether the system's port list (QSerialPortInfo::availablePorts()) holds a
// port, decided from that one port's own entries instead of a full listing.
// On Linux: its tty class entry in sysfs, its parent device and driver, and
// for a serial8250 port whether its device node reports a real UART; a port
// with no parent device only as an rfcomm, tnt or ttyGS device.
namespace portPresence {
// portName as the list gives it ("ttyUSB0"), or its device node's path.
bool systemListsPort(const QString& portName);
// Points the probe at another device folder and sysfs tree; empty paths
// restore "/dev" and "/sys".
void setRoots(const QString& deviceRoot, const QString& sysfsRoot);
}
