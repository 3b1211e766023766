#pragma once

// The ping console: a window of its own showing what the system's "ping"
// printed for one address.

#include <QString>
#include <QStringList>

class QWidget;

// The arguments "ping" is started with: the address, trimmed, as one
// argument after "--" so that it is never read as an option; on Linux also
// four echoes with a two-second wait each, so that it ends by itself.
QStringList pingArguments(const QString& address);

// Shows a new console window, runs "ping" (at most 30 s, the window frozen
// meanwhile) and shows its output, error output included. The window is
// deleted when it is closed.
QWidget* openPingConsole(const QString& address);
