#pragma once

#include "link/myserialport.h"
#include "platform/portpresence.h"

#include <QStringList>

// The simulator launcher's port list: the system's ports and the given paths
// (pseudo-terminals, which the system does not list but which open by path).
inline void installSimulatorPorts(const QStringList& extraPorts)
{
    mySerialPort::setPortEnumerator(
        [extraPorts] {
            QList<SerialPortEntry> ports = mySerialPort::systemPorts();
            for (const QString& path : extraPorts)
                ports.append({path, QStringLiteral("simulator")});
            return ports;
        },
        [extraPorts](const QString& portName) {
            return extraPorts.contains(portName) || portPresence::systemListsPort(portName);
        });
}
