#pragma once

#include <QString>

// The platform's credential store (Secret Service through QtKeychain).
// Every secret of the program lives under one service name. Each call
// blocks in an event loop until the store answers or the bound passes; a
// store that cannot be reached is reported, never replaced by a file.
namespace credentialStore {
enum class Result { Ok, NotFound, Unreachable };

QString serviceName();
void setTimeoutMs(int ms);

Result read(const QString& entry, QString* secret);
Result write(const QString& entry, const QString& secret);
Result remove(const QString& entry);
}
