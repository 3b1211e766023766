#pragma once

#include <QString>

// Names of the update's files in the working directory.
namespace updateFiles {
// The downloaded program.
QString programFileName();
// The script that replaces the program once the tool has ended.
QString restartScriptFileName();
}
