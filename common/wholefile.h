#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's content as one whole or not at all: every short write is
// caught before anything is committed, and the old file then stays as it was.
namespace wholeFile {

enum class Result {
    Written,
    // The file could not be created or opened for writing.
    NotOpened,
    // A write came up short or the new file could not replace the old one.
    NotWritten,
};

struct Options {
    bool textMode = false;
    // When the folder takes no temporary file, the existing file is rewritten
    // in place, and its old content is written back if the write comes up short.
    bool directWriteFallback = false;
    QFileDevice::Permissions addedPermissions;
};

// On failure *reason holds what the file system said.
Result write(const QString& path, const QByteArray& bytes, const Options& options, QString* reason);

}
