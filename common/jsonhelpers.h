#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <optional>

// Parses a reply body into the one process-wide object and returns its
// address, or null when the body is not JSON. Callers copy the object
// before their next call.
QJsonObject* getJsonObject(const QByteArray& bytes);

// A reply body as an object, without traces: nothing when it is not JSON; a
// JSON text that is not an object gives an empty object.
std::optional<QJsonObject> parseJsonReply(const QByteArray& bytes);
