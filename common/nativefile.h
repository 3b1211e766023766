#pragma once

#include <QString>
#include <QStringList>

// Small settings kept as one JSON object of string values in a text file.
// A store file is never created here: it must already hold a JSON object.
class NativeFile {
public:
    NativeFile() = delete;

    static bool setPath_name(const QString& fullPath, const QString& fileName);
    static QString getPath();
    static QString getName();

    static bool getFileContent(const QString& fullPath_fileName, QString* getValue);

    static bool writeItem(const QString& fullPath, const QString& fileName, const QString& key, const QString& value);
    static bool writeItem(const QString& fullPath, const QString& fileName, const QString& key, const QStringList& valueList);
    static bool writeItem(const QString& key, const QString& value);
    static bool writeItem(const QString& key, const QStringList& valueList);

    static bool readItem(const QString& fullPath, const QString& fileName, const QString& key, QString* getValue);
    static bool readItem(const QString& fullPath, const QString& fileName, const QString& key, QStringList* getValueList);
    static bool readItem(const QString& key, QString* getValue);
    static bool readItem(const QString& key, QStringList* getValueList);

    static void deleteFile();
    static void deleteFile(const QString& fullPath, const QString& fileName);

    static int getFileSize();
    static int getFileSize(const QString& fullPath, const QString& fileName);
};
