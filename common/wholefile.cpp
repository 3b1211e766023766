#include "common/wholefile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace wholeFile {
namespace {
// Unbuffered, so a short write shows in the result of write() and not in a
// flush at commit time whose outcome the commit would ignore.
QIODevice::OpenMode writeMode(const Options& options)
{
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (options.textMode)
        mode |= QIODevice::Text;
    return mode;
}

// A write that comes up short is tried again for the rest: that second
// attempt makes the file system name its reason.
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QString reasonOf(const QFileDevice& file, qint64 expected)
{
    const QString text = file.errorString();
    if (!text.isEmpty() && file.error() != QFileDevice::NoError)
        return text;
    return QStringLiteral("only part of %1 bytes written").arg(expected);
}

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

Result writeInPlace(const QString& path, const QByteArray& bytes, const Options& options, QString* reason)
{
    QFile reader(path);
    if (!reader.open(QIODevice::ReadOnly)) {
        setReason(reason, reader.errorString());
        return Result::NotOpened;
    }
    const QByteArray old = reader.readAll();
    reader.close();

    QFile file(path);
    if (!file.open(writeMode(options) | QIODevice::Truncate)) {
        setReason(reason, file.errorString());
        return Result::NotOpened;
    }
    if (options.addedPermissions)
        file.setPermissions(file.permissions() | options.addedPermissions);
    if (writeAll(file, bytes))
        return Result::Written;

    setReason(reason, reasonOf(file, bytes.size()));
    file.setTextModeEnabled(false);
    if (!file.seek(0) || !file.resize(0) || !writeAll(file, old))
        qDebug() << "old content not restored:" << file.errorString();
    return Result::NotWritten;
}
}

Result write(const QString& path, const QByteArray& bytes, const Options& options, QString* reason)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(writeMode(options))) {
        if (options.directWriteFallback && QFileInfo(path).isFile())
            return writeInPlace(path, bytes, options, reason);
        setReason(reason, file.errorString());
        return Result::NotOpened;
    }
    if (options.addedPermissions)
        file.setPermissions(file.permissions() | options.addedPermissions);
    // Without a commit the temporary file is discarded and the old one stays.
    if (!writeAll(file, bytes)) {
        setReason(reason, reasonOf(file, bytes.size()));
        return Result::NotWritten;
    }
    if (!file.commit()) {
        setReason(reason, file.errorString());
        return Result::NotWritten;
    }
    return Result::Written;
}

}
