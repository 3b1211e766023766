#pragma once

#include <QByteArray>
#include <QJsonObject>

// Parses a reply body into the one process-wide object and returns its
// address, or null when the body is not JSON. Callers copy the object
// before their next call.
QJsonObject* getJsonObject(const QByteArray& bytes);
