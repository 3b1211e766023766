/*
 * Reads and writes one flat JSON object of string values in a text file, whose folder and name are
 * module-level state. setPath_name sets both; otherwise the folder comes from
 * platformPaths::loaderFolder on first use and the name stays WORK_PARAMS.txt. Each write reads
 * the whole file, parses it, inserts one key and writes the indented object back through
 * wholeFile. List values are joined with commas and split on commas again when read. When reading,
 * a missing or unparsable file is treated as having no keys.
 */
#include "common/nativefile.h"

#include "common/wholefile.h"
#include "platform/paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The default folder is resolved on first use, so the platform location
// follows the environment the process was started with.
bool defaultsResolved = false;
QString nativeFullPath;
QString nativeFileName = QStringLiteral("WORK_PARAMS.txt");

// Called at the head of each default-location method. setPath_name also sets the flag, so a path
// set before first use is not overwritten.
void resolveDefaults()
{
    if (!defaultsResolved) {
        nativeFullPath = platformPaths::loaderFolder();
        defaultsResolved = true;
    }
}

QString joinPath(const QString& fullPath, const QString& fileName)
{
    return fullPath + QLatin1Char('/') + fileName;
}

// A JSON array, or any other non-object document, counts as an empty object.
QJsonObject objectOf(const QJsonDocument& doc)
{
    return doc.isObject() ? doc.object() : QJsonObject();
}
}

bool NativeFile::setPath_name(const QString& fullPath, const QString& fileName)
{
    defaultsResolved = true;
    nativeFullPath = fullPath;
    nativeFileName = fileName;
    return true;
}

QString NativeFile::getPath()
{
    resolveDefaults();
    return nativeFullPath;
}

QString NativeFile::getName()
{
    return nativeFileName;
}

// The file is read in text mode, so line endings are converted. An unreadable or empty file gives
// false and leaves *getValue unchanged.
bool NativeFile::getFileContent(const QString& fullPath_fileName, QString* getValue)
{
    QFile file(fullPath_fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return false;
    // Everything from the first NUL byte on is dropped. Example: the bytes a, b, NUL, c give the
    // text ab.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (getValue)
        *getValue = QString::fromUtf8(bytes);
    return true;
}

bool NativeFile::writeItem(const QString& fullPath, const QString& fileName, const QString& key, const QString& value)
{
    QDir dir(fullPath);
    if (dir.exists()) {
        qDebug() << "fullpath exist";
    } else if (!QDir().mkdir(fullPath)) {
        qDebug() << "Create path fail";
        return false;
    } else {
        qDebug() << "Create fullpath success";
    }

    const QString path = joinPath(fullPath, fileName);
    QString text;
    // The result is ignored: a missing file gives empty text, which fails to parse below and stops
    // the write. The file must therefore already hold JSON.
    getFileContent(path, &text);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return false;

    // A valid array parses without error, but it is written back as an object holding only the new
    // key.
    QJsonObject object = objectOf(doc);
    // insert replaces any existing value under the same key.
    object.insert(key, value);
    QByteArray written = QJsonDocument(object).toJson(QJsonDocument::Indented);

    wholeFile::Options options;
    options.textMode = true;
    // With this option, a folder that takes no temporary file is still written, by rewriting the
    // existing file in place.
    options.directWriteFallback = true;
    return wholeFile::write(path, written, options, nullptr) == wholeFile::Result::Written;
}

bool NativeFile::writeItem(const QString& fullPath, const QString& fileName, const QString& key, const QStringList& valueList)
{
    // Example: the list a, b is stored as the string a,b.
    return writeItem(fullPath, fileName, key, valueList.join(QLatin1Char(',')));
}

bool NativeFile::writeItem(const QString& key, const QString& value)
{
    resolveDefaults();
    // An empty folder or name makes every default-location call return false instead of building a
    // path from an empty part.
    if (nativeFullPath.isEmpty() || nativeFileName.isEmpty())
        return false;
    return writeItem(nativeFullPath, nativeFileName, key, value);
}

bool NativeFile::writeItem(const QString& key, const QStringList& valueList)
{
    return writeItem(key, valueList.join(QLatin1Char(',')));
}

bool NativeFile::readItem(const QString& fullPath, const QString& fileName, const QString& key, QString* getValue)
{
    QString text;
    getFileContent(joinPath(fullPath, fileName), &text);
    // There is no error check here: unparsable text gives a null document, which objectOf turns
    // into an empty object, so the key is simply not found.
    const QJsonObject object = objectOf(QJsonDocument::fromJson(text.toUtf8()));
    const auto it = object.constFind(key);
    // A value that is a number, or any other non-string JSON type, counts as missing.
    if (it == object.constEnd() || !it->isString())
        return false;
    if (getValue)
        *getValue = it->toString();
    return true;
}

bool NativeFile::readItem(const QString& fullPath, const QString& fileName, const QString& key, QStringList* getValueList)
{
    QString text;
    if (!readItem(fullPath, fileName, key, &text))
        return false;
    if (getValueList)
        *getValueList = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    return true;
}

bool NativeFile::readItem(const QString& key, QString* getValue)
{
    resolveDefaults();
    if (nativeFullPath.isEmpty() || nativeFileName.isEmpty())
        return false;
    return readItem(nativeFullPath, nativeFileName, key, getValue);
}

bool NativeFile::readItem(const QString& key, QStringList* getValueList)
{
    resolveDefaults();
    if (nativeFullPath.isEmpty() || nativeFileName.isEmpty())
        return false;
    return readItem(nativeFullPath, nativeFileName, key, getValueList);
}

void NativeFile::deleteFile()
{
    resolveDefaults();
    deleteFile(nativeFullPath, nativeFileName);
}

void NativeFile::deleteFile(const QString& fullPath, const QString& fileName)
{
    // An absolute fileName is removed as given, and fullPath is ignored.
    if (QDir::isAbsolutePath(fileName))
        QFile::remove(fileName);
    else
        QFile::remove(joinPath(fullPath, fileName));
}

int NativeFile::getFileSize()
{
    resolveDefaults();
    return getFileSize(nativeFullPath, nativeFileName);
}

int NativeFile::getFileSize(const QString& fullPath, const QString& fileName)
{
    QFile file(joinPath(fullPath, fileName));
    // A missing file gives 0. The count is taken from a text-mode read, so converted line endings
    // can make it differ from the size on disk.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    return file.readAll().size();
}
