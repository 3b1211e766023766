/*
 * Tests NativeFile, which keeps string items in a JSON object inside a text file, using files in a
 * temporary folder. Most slots write raw bytes with setContent, call one store method, and then
 * compare both its return value and the raw bytes that content() reads back, so that formatting,
 * line ends and untouched files are all checked. The forms that take a folder and a file name are
 * tested first; keyOnlyForms then sets the process-wide defaults through setPath_name and tests
 * the forms that take only a key. A TraceRecorder made in initTestCase lets slots look at the
 * store's trace messages. The short-write cases use a file-size limit and folder permissions to
 * force writes that come up short.
 */
#include "common/nativefile.h"
#include "platform/paths.h"
#include "testkit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Gives a folder back its write permission when it goes out of scope.
struct FolderModeGuard {
    // The folder path in local file-system encoding, as ::chmod expects it.
    QByteArray path;
    // Restores mode 0755 even when a failed QVERIFY returns early, so the temporary folder can
    // still be removed afterwards.
    ~FolderModeGuard() { ::chmod(path.constData(), 0755); }
};
}

class tst_NativeFile : public QObject {
    Q_OBJECT

private:
    // All slots except the short-write one share this folder and the single file inside it, and it
    // is deleted together with its contents when the test object is destroyed.
    QTemporaryDir dir;
    // Made once the test runner has installed its own message handler.
    std::unique_ptr<testkit::TraceRecorder> traces;
    QString fileName = QStringLiteral("WORK_PARAMS.txt");

    // A null pointer means the file must not exist; otherwise the file is recreated with exactly
    // these bytes, which may be empty or contain NUL.
    void setContent(const QByteArray* content)
    {
        // Removing the file first ensures that no earlier row's bytes survive, even when content
        // is null.
        QFile::remove(dir.filePath(fileName));
        if (!content)
            return;
        QFile f(dir.filePath(fileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(*content);
    }

    // Returns the marker '<missing>' when the file cannot be opened, so a missing file can be
    // compared just like content.
    QByteArray content()
    {
        QFile f(dir.filePath(fileName));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

private slots:
    // The recorder is shared by all slots; slots that check traces clear it just before the calls
    // they examine.
    void initTestCase()
    {
        traces = std::make_unique<testkit::TraceRecorder>();
    }

    // writeItem rewrites only a file that exists and parses as a JSON document; a missing, empty,
    // non-JSON or cut-off file is left byte for byte and the call returns false. A rewrite indents
    // by four spaces, sorts the keys, uses LF line ends and ends with a newline.
    void writeItem_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("missing file untouched") << QByteArray() << true << "k" << false << QByteArray("<missing>");
        QTest::newRow("empty file untouched") << QByteArray("") << false << "k" << false << QByteArray("");
        QTest::newRow("non-JSON untouched") << QByteArray("hello") << false << "k" << false << QByteArray("hello");
        // With a NUL as the first byte, the text before the NUL is empty, so the file counts as
        // not JSON and stays as it was.
        QTest::newRow("NUL first untouched") << QByteArray("\0{}", 3) << false << "k" << false << QByteArray("\0{}", 3);
        QTest::newRow("cut-off JSON untouched") << QByteArray("{\"a\":") << false << "k" << false << QByteArray("{\"a\":");
        QTest::newRow("empty object") << QByteArray("{}") << false << "k" << true
                                       << QByteArray("{\n    \"k\": \"v\"\n}\n");
        // A top-level array is not kept: the file becomes an object holding only the new key.
        QTest::newRow("array replaced by object") << QByteArray("[1,2]") << false << "k" << true
                                                  << QByteArray("{\n    \"k\": \"v\"\n}\n");
        QTest::newRow("keys sorted, number kept") << QByteArray("{\"b\":\"x\",\"k\":5}") << false << "a" << true
                                                  << QByteArray("{\n    \"a\": \"v\",\n    \"b\": \"x\",\n    \"k\": 5\n}\n");
        QTest::newRow("number replaced by string") << QByteArray("{\"k\":5,\"z\":\"1\"}") << false << "k" << true
                                                   << QByteArray("{\n    \"k\": \"v\",\n    \"z\": \"1\"\n}\n");
        QTest::newRow("CRLF file rewritten") << QByteArray("{\r\n    \"b\": \"x\"\r\n}\r\n") << false << "c" << true
                                             << QByteArray("{\n    \"b\": \"x\",\n    \"c\": \"v\"\n}\n");
        // Only the JSON before the NUL is parsed, and whatever follows it is dropped when the file
        // is written back.
        QTest::newRow("JSON up to a NUL") << QByteArray("{\"b\":\"x\"}\0garbage", 18) << false << "a" << true
                                          << QByteArray("{\n    \"a\": \"v\",\n    \"b\": \"x\"\n}\n");
    }

    void writeItem()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, missing);
        QFETCH(QString, key);
        QFETCH(bool, result);
        QFETCH(QByteArray, after);
        setContent(missing ? nullptr : &before);
        QCOMPARE(NativeFile::writeItem(dir.path(), fileName, key, QStringLiteral("v")), result);
        QCOMPARE(content(), after);
    }

    // Quotes, backslashes and newlines are written as JSON escapes while the Chinese characters go
    // out as raw UTF-8, and readItem turns the escapes back into the original text.
    void writtenTextIsEscapedUtf8()
    {
        const QByteArray empty("{}");
        setContent(&empty);
        QVERIFY(NativeFile::writeItem(dir.path(), fileName, QStringLiteral("UPDATE_INFOR"),
            QStringLiteral("修复\"串口\"\\\n")));
        QCOMPARE(content(), QStringLiteral("{\n    \"UPDATE_INFOR\": \"修复\\\"串口\\\"\\\\\\n\"\n}\n").toUtf8());
        QString back;
        QVERIFY(NativeFile::readItem(dir.path(), fileName, QStringLiteral("UPDATE_INFOR"), &back));
        QCOMPARE(back, QStringLiteral("修复\"串口\"\\\n"));
    }

    // readItem succeeds only when the key holds a string, the empty string included; any other
    // JSON type, a missing key, a top-level array or a file that is bad or absent gives false.
    void readItem_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("value");

        const QString preset = QStringLiteral("preset");
        QTest::newRow("missing file") << QByteArray() << true << false << preset;
        // Unlike the missing-file row, missing is false here, so setContent creates a zero-byte
        // file.
        QTest::newRow("empty file") << QByteArray() << false << false << preset;
        QTest::newRow("not JSON") << QByteArray("k=v") << false << false << preset;
        QTest::newRow("top-level array") << QByteArray("[\"k\"]") << false << false << preset;
        QTest::newRow("no such key") << QByteArray("{\"other\":\"v\"}") << false << false << preset;
        QTest::newRow("number") << QByteArray("{\"k\":1}") << false << false << preset;
        QTest::newRow("boolean") << QByteArray("{\"k\":true}") << false << false << preset;
        QTest::newRow("array") << QByteArray("{\"k\":[\"v\"]}") << false << false << preset;
        QTest::newRow("object") << QByteArray("{\"k\":{}}") << false << false << preset;
        QTest::newRow("null") << QByteArray("{\"k\":null}") << false << false << preset;
        QTest::newRow("string") << QByteArray("{\"k\":\"现场\"}") << false << true << QStringLiteral("现场");
        QTest::newRow("empty string") << QByteArray("{\"k\":\"\"}") << false << true << QString();
        QTest::newRow("CRLF lines") << QByteArray("{\r\n    \"k\": \"v\"\r\n}\r\n") << false << true << QStringLiteral("v");
        QTest::newRow("NUL ends the text") << QByteArray("{\"k\":\"v\"}\0{", 10) << false << true << QStringLiteral("v");
    }

    void readItem()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, missing);
        QFETCH(bool, result);
        QFETCH(QString, value);
        setContent(missing ? nullptr : &before);
        // The preset shows that a failed read leaves the output as it was, and that a successful
        // read overwrites it.
        QString got = QStringLiteral("preset");
        QCOMPARE(NativeFile::readItem(dir.path(), fileName, QStringLiteral("k"), &got), result);
        QCOMPARE(got, value);
        QStringList list{QStringLiteral("preset")};
        // The QStringList form reads the same item and, when it fails, also leaves the list as it
        // was.
        QCOMPARE(NativeFile::readItem(dir.path(), fileName, QStringLiteral("k"), &list), result);
        if (!result)
            QCOMPARE(list, QStringList{QStringLiteral("preset")});
        // Reading never creates or repairs the file.
        QCOMPARE(content(), missing ? QByteArray("<missing>") : before);
    }

    // A list is stored as one comma-joined string and split on commas when read back, so an item
    // holding a comma splits into two, and an empty list reads back as one empty item.
    void listJoinAndSplit_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("readBack");
        QTest::newRow("empty item kept") << QStringList{"a", "", "b"} << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("comma splits an item") << QStringList{"a,b", "c"} << "a,b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("empty list") << QStringList() << "" << QStringList{""};
        QTest::newRow("profile names") << QStringList{"本地", "cloud"} << "本地,cloud" << QStringList{"本地", "cloud"};
    }

    void listJoinAndSplit()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, stored);
        QFETCH(QStringList, readBack);
        const QByteArray empty("{}");
        setContent(&empty);
        QVERIFY(NativeFile::writeItem(dir.path(), fileName, QStringLiteral("list"), items));
        QString text;
        QVERIFY(NativeFile::readItem(dir.path(), fileName, QStringLiteral("list"), &text));
        QCOMPARE(text, stored);
        QStringList back;
        QVERIFY(NativeFile::readItem(dir.path(), fileName, QStringLiteral("list"), &back));
        QCOMPARE(back, readBack);
    }

    // writeItem creates a missing folder, one level only, and traces whether it created the
    // folder, found it or failed; it still returns false afterwards because the file itself does
    // not exist.
    void folderCreation()
    {
        const QString folder = dir.filePath(QStringLiteral("NOVIR-LOADER"));
        traces->clear();
        QVERIFY(!NativeFile::writeItem(folder, fileName, QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(traces->messages().contains(QStringLiteral("Create fullpath success")));
        // The folder stays; the missing file is not created.
        QVERIFY(QDir(folder).exists());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/") + fileName));

        traces->clear();
        QVERIFY(!NativeFile::writeItem(folder, fileName, QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(traces->messages().contains(QStringLiteral("fullpath exist")));

        // no-parent does not exist either, so the folder cannot be created in a single step, and
        // the call leaves no-parent uncreated.
        const QString deep = dir.filePath(QStringLiteral("no-parent/child"));
        traces->clear();
        QVERIFY(!NativeFile::writeItem(deep, fileName, QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(traces->messages().contains(QStringLiteral("Create path fail")));
        QVERIFY(!QDir(dir.filePath(QStringLiteral("no-parent"))).exists());
    }

    // A write that comes up short (here: at the file-size limit) is refused,
    // and the old file stays whole, whether the new content went through a
    // temporary file or, in a folder that takes none, into the file itself.
    void shortWriteLeavesTheFileWhole_data()
    {
        // Under a 2048-byte cap, values of 5000 and 20000 ASCII bytes cannot be written in full
        // while 200 bytes fit; the rows cover both sizes, with and without a temporary file.
        QTest::addColumn<int>("valueSize");
        QTest::addColumn<bool>("folderReadOnly");
        QTest::addColumn<bool>("result");
        QTest::newRow("temporary file, below 16 KiB") << 5000 << false << false;
        QTest::newRow("temporary file, above 16 KiB") << 20000 << false << false;
        QTest::newRow("in place, below 16 KiB") << 5000 << true << false;
        QTest::newRow("in place, above 16 KiB") << 20000 << true << false;
        QTest::newRow("in place, within the limit") << 200 << true << true;
    }

    void shortWriteLeavesTheFileWhole()
    {
        QFETCH(int, valueSize);
        QFETCH(bool, folderReadOnly);
        QFETCH(bool, result);
        // Caps file size at 2048 bytes for the rest of this slot, so the writes of the larger
        // values come up short.
        TESTKIT_RUN_UNDER_FILE_SIZE_LIMIT(2048);

        // Uses a scratch folder of its own because its mode is changed, while the shared folder
        // must stay writable for the other slots.
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("NOVIR-LOADER"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/") + fileName;
        const QByteArray before = QStringLiteral("{\n    \"APP_TITLE\": \"现场工具\"\n}\n").toUtf8();
        QVERIFY(testkit::writeFileBytes(path, before));
        // The guard exists before chmod is called, so the mode is restored even if a later check
        // fails.
        FolderModeGuard guard{QFile::encodeName(folder)};
        if (folderReadOnly) {
            // Mode 0555 forbids creating files in the folder, so the only way left to write is to
            // rewrite the existing file in place.
            QCOMPARE(::chmod(guard.path.constData(), 0555), 0);
            // So that the store has to rewrite the file in place, root too.
            QVERIFY(testkit::dropFileAccessOverride());
        }

        // The value is ASCII, so its UTF-8 form is exactly valueSize bytes.
        const QString value(valueSize, QLatin1Char('x'));
        QCOMPARE(NativeFile::writeItem(folder, fileName, QStringLiteral("UPDATE_INFOR"), value), result);
        const QByteArray after = testkit::fileBytes(path);
        // On success the new value and the old key are both present; on failure the file must
        // equal the old bytes exactly.
        if (result)
            QVERIFY(after.contains(value.toUtf8()) && after.contains("APP_TITLE"));
        else
            QCOMPARE(after, before);
        // No temporary file is left behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{fileName});
    }

    // getFileContent returns false only for a missing or empty file; a leading NUL gives true with
    // empty text, and CRLF pairs come back as LF.
    void getFileContent_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << QByteArray() << true << false << QStringLiteral("preset");
        QTest::newRow("empty") << QByteArray() << false << false << QStringLiteral("preset");
        QTest::newRow("NUL first") << QByteArray("\0abc", 4) << false << true << QString();
        QTest::newRow("UTF-8 text") << QByteArray("版本") << false << true << QStringLiteral("版本");
        QTest::newRow("CRLF read as LF") << QByteArray("a\r\nb\r\n") << false << true << QStringLiteral("a\nb\n");
    }

    void getFileContent()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, missing);
        QFETCH(bool, result);
        QFETCH(QString, text);
        setContent(missing ? nullptr : &before);
        QString got = QStringLiteral("preset");
        QCOMPARE(NativeFile::getFileContent(dir.filePath(fileName), &got), result);
        QCOMPARE(got, text);
    }

    // The size counts the text as read, with each CRLF as one byte: 'ab\r\ncd\r\n' is 8 bytes on
    // disk but counts as 6, '版本\n' counts as 3 + 3 + 1 = 7, and a missing file counts as 0.
    void getFileSize_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<int>("size");
        QTest::newRow("missing") << QByteArray() << true << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("two CRLF lines count one byte each") << QByteArray("ab\r\ncd\r\n") << false << 6;
        QTest::newRow("UTF-8 bytes") << QByteArray("版本\n") << false << 7;
    }

    void getFileSize()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, missing);
        QFETCH(int, size);
        setContent(missing ? nullptr : &before);
        QCOMPARE(NativeFile::getFileSize(dir.path(), fileName), size);
    }

    // deleteFile removes the named file in the given folder; its return value is not checked here.
    void deleteFile()
    {
        const QByteArray empty("{}");
        setContent(&empty);
        NativeFile::deleteFile(dir.path(), fileName);
        QCOMPARE(content(), QByteArray("<missing>"));
        // A missing file is ignored.
        NativeFile::deleteFile(dir.path(), fileName);
        setContent(&empty);
        // The file name given here is an absolute path, and the file is still removed although the
        // folder argument does not exist.
        NativeFile::deleteFile(QStringLiteral("/nonexistent-folder"), dir.filePath(fileName));
        QCOMPARE(content(), QByteArray("<missing>"));
    }

    // Runs last: it changes the process-wide defaults.
    void keyOnlyForms()
    {
        // The default folder follows the environment the process runs in.
        QCOMPARE(NativeFile::getPath(), platformPaths::loaderFolder());
        // The default loader folder lies below XDG_DATA_HOME, as the process environment sets it.
        QVERIFY(NativeFile::getPath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QCOMPARE(NativeFile::getName(), QStringLiteral("WORK_PARAMS.txt"));

        // setPath_name sets the folder and name that the key-only forms use, and every call after
        // it in this slot depends on those defaults.
        QVERIFY(NativeFile::setPath_name(dir.path(), fileName));
        const QByteArray empty("{}");
        setContent(&empty);
        QVERIFY(NativeFile::writeItem(QStringLiteral("VERSION_FLAG"), QStringLiteral("202601010000")));
        QVERIFY(NativeFile::writeItem(QStringLiteral("list"), QStringList{"a", "b"}));
        QString value;
        QVERIFY(NativeFile::readItem(QStringLiteral("VERSION_FLAG"), &value));
        QCOMPARE(value, QStringLiteral("202601010000"));
        QStringList list;
        QVERIFY(NativeFile::readItem(QStringLiteral("list"), &list));
        QCOMPARE(list, (QStringList{"a", "b"}));
        // The file was written by writeItem with LF line ends only, so the default-file size
        // equals its raw byte count.
        QCOMPARE(NativeFile::getFileSize(), content().size());

        // With an empty default folder or name, nothing touches the disk.
        for (const auto& defaults : {qMakePair(QString(), fileName), qMakePair(dir.path(), QString())}) {
            // setPath_name returns true even with an empty folder or name; the key-only calls
            // after it must still fail.
            QVERIFY(NativeFile::setPath_name(defaults.first, defaults.second));
            const QByteArray before = content();
            traces->clear();
            QVERIFY(!NativeFile::writeItem(QStringLiteral("k"), QStringLiteral("v")));
            QVERIFY(!NativeFile::writeItem(QStringLiteral("k"), QStringList{"v"}));
            value = QStringLiteral("preset");
            QVERIFY(!NativeFile::readItem(QStringLiteral("VERSION_FLAG"), &value));
            QCOMPARE(value, QStringLiteral("preset"));
            QVERIFY(!NativeFile::readItem(QStringLiteral("list"), &list));
            // No trace mentions a path, which shows that no folder was created or checked.
            QCOMPARE(traces->messages().filter(QStringLiteral("path")), QStringList());
            QCOMPARE(content(), before);
        }

        // Restores working defaults so that the key-only deleteFile removes the file in the test
        // folder.
        QVERIFY(NativeFile::setPath_name(dir.path(), fileName));
        NativeFile::deleteFile();
        QCOMPARE(content(), QByteArray("<missing>"));
    }
};

QTEST_GUILESS_MAIN(tst_NativeFile)
#include "tst_nativefile.moc"
