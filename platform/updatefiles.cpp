/*
 * On Windows the program gets an .exe suffix and the script is a batch file; elsewhere there is no
 * suffix and the script is a shell script.
 */
#include "platform/updatefiles.h"

namespace updateFiles {

QString programFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("brivonKit-config-temp.exe");
#else
    return QStringLiteral("brivonKit-config-temp");
#endif
}

QString restartScriptFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("restart.bat");
#else
    return QStringLiteral("restart.sh");
#endif
}

}
