// The settings file's own INI reader and writer against Qt's: the same text
// for the same settings, the same settings from the same text, and a write
// the file system takes only in part leaves the old file as it was.
#include "platform/settingsformat.h"
#include "testkit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

// Registering the map type lets it serve as a QTest data column, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(QSettings::SettingsMap)

namespace {
// What Qt's own INI format reads from this text, in a file of its own: a
// QSettings on a file it already knows answers from memory.
QSettings::SettingsMap readByQt(const QByteArray& text)
{
    // The folder and the counter are static, so every call in the run shares one folder and gets a
    // new numbered file, 1.ini, 2.ini and so on. Because no path is ever reused, Qt always reads
    // the text from disk.
    static QTemporaryDir folder;
    static int files = 0;
    const QString path = folder.filePath(QStringLiteral("%1.ini").arg(++files));
    // A failed write returns a one-key map holding a marker key, so the comparison reports the
    // path instead of matching an empty decode.
    if (!testkit::writeFileBytes(path, text))
        return {{QStringLiteral("<not written>"), path}};
    QSettings settings(path, QSettings::IniFormat);
    QSettings::SettingsMap map;
    // allKeys gives each key with its section path in front, as in "a/y", so both readers are
    // compared on the same flat keys.
    for (const QString& key : settings.allKeys())
        map.insert(key, settings.value(key));
    return map;
}

// Equal values of equal types; a QVariant compares across types otherwise.
QString difference(const QSettings::SettingsMap& got, const QSettings::SettingsMap& expected)
{
    // QMap keys come out sorted, so equal key lists mean the same set of keys. The '|' join is
    // only there to make the message readable.
    if (got.keys() != expected.keys())
        return QStringLiteral("keys %1, expected %2").arg(got.keys().join('|'), expected.keys().join('|'));
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const QVariant& value = got.value(it.key());
        // The type check runs first. For example, a QString "2" against an int 2 is reported here,
        // even though the two variants could compare equal.
        if (value.userType() != it.value().userType() || value != it.value()) {
            QString shown;
            // QDebug writes into the string, so the message shows the key, the value read and the
            // expected value, each with its type.
            QDebug(&shown) << it.key() << value << "expected" << it.value();
            return shown;
        }
    }
    // An empty result means the maps agree; every caller checks it with isEmpty.
    return QString();
}
}

// The member dir holds the files Qt writes in writesTheTextQtWrites. Each file is named after its
// data tag, so each row writes a file of its own.
class tst_SettingsFormat : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void writesTheTextQtWrites_data()
    {
        QTest::addColumn<QSettings::SettingsMap>("settings");
        // one builds a map with a single key, for the rows that test a single value.
        const auto one = [](const QString& key, const QVariant& value) { return QSettings::SettingsMap{{key, value}}; };

        QTest::newRow("serial row") << QSettings::SettingsMap{{"serial_com", "/dev/ttyUSB0 USB-Serial"},
            {"serial_baudrate", "115200"}, {"serial_parity", "Even"}};
        QTest::newRow("profile keys") << QSettings::SettingsMap{{"本地_mqtt_port", "1883"},
            {"lab_mqtt_enableSSLTLS", 2}, {"lab_mqtt_cleanSession", 0}, {"save_password_flag", true},
            {"mqtt_profileNameList", QStringList{"lab", "本地"}}, {"lab_mqtt_gatewayId", QStringList{"123"}}};
        QTest::newRow("empty text") << one("login_flag", QString());
        QTest::newRow("empty list") << one("mqtt_gatewayIdList", QStringList());
        // With the two rows above, this row makes the writer tell apart three cases: an empty
        // text, an empty list and a list holding one empty text.
        QTest::newRow("list of one empty text") << one("k", QStringList{QString()});
        QTest::newRow("list items needing quotes") << one("k", QStringList{"a,b", " lead", "trail ", "x=y", "semi;"});
        QTest::newRow("list items with @") << one("k", QStringList{"@x", "@@y", "z"});
        QTest::newRow("separators quoted") << one("k", "a;b,c=d");
        QTest::newRow("blanks at the ends") << one("k", " both ");
        QTest::newRow("inner blank") << one("k", "a b");
        QTest::newRow("quote and backslash") << one("k", "say \"hi\" C:\\dir\\");
        QTest::newRow("control characters") << one("k", QStringLiteral("a\tb\nc\rd\ae\bf\fg\vh\x01i\x1f"));
        // The explicit length 6 keeps the NUL: 'a', NUL, '1', '2', 'f', 'G'. Digits and hex
        // letters right after the NUL test that the written escape cannot absorb the characters
        // that follow it.
        QTest::newRow("NUL then digits") << one("k", QString::fromUtf16(u"a\u0000" "12fG", 6));
        // Splitting the literal stops C++ from reading "\x7fabcdefg" as one long hex escape. The
        // string is DEL followed by seven letters, six of which are hex digits.
        QTest::newRow("escape then hex letters") << one("k", QStringLiteral("\x7f" "abcdefg"));
        QTest::newRow("Chinese") << one("k", QStringLiteral("串口已断开，请重试"));
        // U+1F600 is stored as a surrogate pair in QString, so the writer sees two UTF-16 units
        // between 'x' and 'y'.
        QTest::newRow("beyond the BMP") << one("k", QStringLiteral("x\U0001F600y"));
        QTest::newRow("Latin-1") << one("k", QStringLiteral("café ÿ"));
        QTest::newRow("leading @") << one("k", "@home");
        // 1 << 40 does not fit in 32 bits, and 1 << 63 is above the qlonglong maximum, so each
        // integer type has to come back as itself.
        QTest::newRow("numbers") << QSettings::SettingsMap{{"int", -5}, {"uint", 7u}, {"long", qlonglong(1) << 40},
            {"ulong", qulonglong(1) << 63}, {"double", 0.1}, {"bool", false}};
        // The length 6 keeps the leading NUL; the bytes are 00 01 20 61 62 ff.
        QTest::newRow("byte array") << one("k", QByteArray("\x00\x01 ab\xff", 6));
        QTest::newRow("geometry") << QSettings::SettingsMap{{"r", QRect(1, -2, 3, 4)}, {"s", QSize(5, 6)},
            {"p", QPoint(-7, 8)}};
        QTest::newRow("date and time") << one("k", QDateTime(QDate(2025, 8, 12), QTime(16, 21), Qt::UTC));
        QTest::newRow("variant lists") << QSettings::SettingsMap{{"one", QVariantList{5}},
            {"two", QVariantList{5, "x"}}, {"none", QVariantList()}};
        QTest::newRow("invalid value") << one("k", QVariant());
        QTest::newRow("keys needing escapes") << QSettings::SettingsMap{{"a b", 1}, {"a%b", 2}, {"本地", 3},
            {"x=y", 4}, {"semi;colon", 5}, {"Up-per_dot.9", 6}};
        // The section names cover a key with no section, nesting, General in two cases, a
        // non-ASCII name and a space.
        QTest::newRow("sections") << QSettings::SettingsMap{{"top", 1}, {"b/x", 2}, {"a/y", 3}, {"a/deep/er", 4},
            {"General/g", 5}, {"GENERAL/h", 6}, {"本地/z", 7}, {"sp ace/w", 8}};
    }

    void writesTheTextQtWrites()
    {
        QFETCH(QSettings::SettingsMap, settings);
        // The data tag becomes the file name, so each row writes its own file in dir.
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentDataTag()));
        {
            QSettings qt(path, QSettings::IniFormat);
            for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
                qt.setValue(it.key(), it.value());
            qt.sync();
            // The sync result must be checked here; otherwise a failed write would leave an empty
            // expected text.
            QCOMPARE(qt.status(), QSettings::NoError);
        }
        const QByteArray expected = testkit::fileBytes(path);
        const QByteArray text = settingsFormat::encode(settings);
        // The encoder must reproduce Qt's bytes exactly, not just the same settings.
        QCOMPARE(text, expected);
        // Read back, the settings are what Qt reads from its own text.
        const QString why = difference(settingsFormat::decode(text), readByQt(expected));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void readsWhatQtReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain") << QByteArray("[General]\nserial_com=/dev/ttyUSB0 x\nserial_baudrate=9600\n");
        QTest::newRow("no section header") << QByteArray("a=1\nb=2");
        QTest::newRow("CRLF lines") << QByteArray("[General]\r\na=1\r\nb=2\r\n");
        QTest::newRow("blanks around") << QByteArray("  [General]  \n  a  =  x y  \n\tb\t=\t2\t\n");
        QTest::newRow("comments") << QByteArray("; first\n[General]\n;a=1\nb=2 ; trailing\nc=\"3;4\"\n#d=5\n");
        // The d line opens a quote that is never closed before the end of the text.
        QTest::newRow("quoted") << QByteArray("a=\" lead\"\nb=\"trail \" \nc=\"x\"y\"z\"\nd=\"open\n");
        QTest::newRow("lists") << QByteArray("a=1, 2 ,3\nb=x,\nc=,\nd=\"p,q\", r\ne=@Invalid()\nf=\"\"\n");
        QTest::newRow("typed list items") << QByteArray("a=@@x, y\nb=@ByteArray(q), z\nc=@Invalid(), w\n");
        // The escapes include an unknown \q, a bare \x, a NUL and a backslash on the last line
        // with no line after it.
        QTest::newRow("escapes") << QByteArray("a=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\nb=\\x4e2d\\x6587\nc=\\101\\0\nd=\\q\ne=\\x\nf=x\\\n");
        QTest::newRow("escaped blanks kept") << QByteArray("a=x\\t  \nb=x\\x20 \nc=y \\\nd=z\\x");
        QTest::newRow("line continued") << QByteArray("a=first\\\nsecond\nb=one\\\r\ntwo\n");
        // The keys include well-formed percent escapes and malformed ones (%zz, %4, %U12), a
        // backslash and an upper-case letter.
        QTest::newRow("keys") << QByteArray("a%20b=1\n%U672C%U5730=2\nx\\y=3\n%zz=4\n%4=5\n%U12=6\nUp=7\n");
        QTest::newRow("sections") << QByteArray("[a]\nx=1\n[General]\ny=2\n[%General]\nz=3\n[b%20c]\nw=4\n[a]\nv=5\n");
        QTest::newRow("section without bracket") << QByteArray("[open\nx=1\n");
        QTest::newRow("lines without =") << QByteArray("[General]\njunk\na=1\n");
        // The values include known @ types, a malformed @Rect with two numbers, an unknown @Other
        // and an @String with no closing parenthesis.
        QTest::newRow("values with @") << QByteArray("a=@@home\nb=@Invalid()\nc=@ByteArray(ab)\nd=@Rect(1 2 3 4)\n"
                                                    "e=@Size(5 6)\nf=@Point(7 8)\ng=@Rect(1 2)\nh=@Other(x)\n"
                                                    "i=@String(a\\0b)\nj=@String(x\nk=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n");
        // These are UTF-8 bytes with no byte-order mark in front.
        QTest::newRow("raw UTF-8 bytes") << QByteArray("a=\xe4\xb8\xad\n");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[General]\na=1\n");
        QTest::newRow("duplicate key") << QByteArray("a=1\na=2\n");
        // After a byte-order mark values are UTF-8, keys and section names not.
        QTest::newRow("byte order mark, named section")
            << QByteArray("\xef\xbb\xbf[serial]\nserial_com=/dev/ttyUSB0\n");
        QTest::newRow("byte order mark, UTF-8 value")
            << QByteArray("\xef\xbb\xbf[General]\nname=\xe4\xb8\xad\xe6\x96\x87\n");
        QTest::newRow("byte order mark, UTF-8 key and section")
            << QByteArray("\xef\xbb\xbf[\xe4\xb8\xad]\n\xe6\x96\x87=\xe4\xb8\xad\n");
        QTest::newRow("byte order mark, UTF-8 value parts")
            << QByteArray("\xef\xbb\xbf[General]\n"
                          "a=\"\xe4\xb8\xad, x\"\n"                           // quoted
                          "b=\xe4\xb8\xad ,\xe6\x96\x87\n"                    // list
                          "c=@ByteArray(\xe4\xb8\xad)\n"                      // bytes beyond Latin-1
                          "d=\xe4\\x41\xb8\xad\n"                             // cut by an escape
                          "e=\xff\xfe\xed\xa0\x80\xc0\xaf\n"                  // not UTF-8
                          "f=\xe4\"\xb8\xad\"\n"                              // cut by a quote
                          "g=\xef\xbb\xbfz\n"                                 // a mark at the start
                          "h=\"\xef\xbb\xbfq\"\n"                             // after a quote
                          "i=a\xef\xbb\xbf\n"                                 // inside
                          "j=\\x4e2d\xc3\xa9\n");                             // escape and raw text
        QTest::newRow("byte order mark, keys without section") << QByteArray("\xef\xbb\xbf" "a=1\nb=\xc3\xa9\n");
        QTest::newRow("byte order mark, blanks before section") << QByteArray("\xef\xbb\xbf \t[s]\nk=1\n");
        QTest::newRow("byte order mark, comment before section") << QByteArray("\xef\xbb\xbf;[x]\n[s]\nk=1\n");
        QTest::newRow("byte order mark twice") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[s]\nk=\xc3\xa9\n");
        QTest::newRow("byte order mark in the middle") << QByteArray("a=1\n\xef\xbb\xbf[s]\nb=\xc3\xa9\n");
        QTest::newRow("only a byte order mark") << QByteArray("\xef\xbb\xbf");
        // A section line's "]" counts only within its own line.
        QTest::newRow("unclosed section lines") << QByteArray("[ab\n[ab\n[ab\n");
        QTest::newRow("unclosed sections with keys") << QByteArray("[ab\nx=1\n[cd\ny=2\n[ab\nz=3\n");
        QTest::newRow("] on a later line") << QByteArray("[ab\nx=1\n]\ny=2\n");
        QTest::newRow("] in a later value") << QByteArray("[ab\nx=a]b\n[cd]\ny=2\n");
        QTest::newRow("section line held open by a quote") << QByteArray("[a\"b\n]\"\nx=1\n");
        QTest::newRow("section line continued by an escape") << QByteArray("[a\\\nb]c\nx=1\n");
        QTest::newRow("unclosed quote before a section") << QByteArray("a=\"open\n[s]\nb=2\n");
    }

    void readsWhatQtReads()
    {
        QFETCH(QByteArray, text);
        // Both readers take the same bytes; any key, value or type that differs fails the row with
        // its message.
        const QString why = difference(settingsFormat::decode(text), readByQt(text));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The save after a read keeps every key in its section and every text,
    // for our reader and for Qt's.
    void saveKeepsWhatWasRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        // These rows repeat texts where the byte-order mark and section handling decide which key
        // lands in which section.
        QTest::newRow("byte order mark, named section")
            << QByteArray("\xef\xbb\xbf[serial]\nserial_com=/dev/ttyUSB0\n");
        QTest::newRow("byte order mark, UTF-8 value")
            << QByteArray("\xef\xbb\xbf[General]\nname=\xe4\xb8\xad\xe6\x96\x87\n");
        QTest::newRow("byte order mark, keys without section") << QByteArray("\xef\xbb\xbf" "a=1\n[s]\nb=\xc3\xa9\n");
        QTest::newRow("unclosed sections with keys") << QByteArray("[ab\nx=1\n[cd\ny=2\n[ab\nz=3\n");
        QTest::newRow("section given twice") << QByteArray("[a]\nx=1\n[b]\ny=2\n[a]\nz=3\n");
    }

    void saveKeepsWhatWasRead()
    {
        QFETCH(QByteArray, text);
        // Qt's reading of the original text is the reference that both checks below compare
        // against.
        const QSettings::SettingsMap read = readByQt(text);
        // The save is this module's own encode applied to its own decode, as a save after a load
        // would be.
        const QByteArray saved = settingsFormat::encode(settingsFormat::decode(text));
        QString why = difference(settingsFormat::decode(saved), read);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Qt has to read the saved text the same way too, so the file stays usable by either
        // reader.
        why = difference(readByQt(saved), read);
        QVERIFY2(why.isEmpty(), qPrintable("read by Qt: " + why));
    }

    // The file system takes only part of the new text: the write fails, the
    // old file stays whole, no temporary file is left, and the values stay
    // readable for this run.
    void shortWriteLeavesTheFileWhole_data()
    {
        QTest::addColumn<int>("valueSize");
        // Both sizes exceed the 2048-byte limit set below, so the write is cut short in either
        // row.
        QTest::newRow("below 16 KiB") << 5000;
        QTest::newRow("above 16 KiB") << 20000;
    }

    void shortWriteLeavesTheFileWhole()
    {
        QFETCH(int, valueSize);
        // The file starts at 47 bytes, which fits under the limit; the new text, with its 5000 or
        // 20000 padding characters, does not.
        TESTKIT_RUN_UNDER_FILE_SIZE_LIMIT(2048);
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("config.ini"));
        const QByteArray before("[General]\nserial_com=/dev/ttyUSB0\nzz_last=kept\n");
        QVERIFY(testkit::writeFileBytes(path, before));

        // settingsFormat::format() makes QSettings use this module's reader and writer instead of
        // Qt's INI format.
        QSettings settings(path, settingsFormat::format());
        const QString value(valueSize, QLatin1Char('x'));
        settings.setValue(QStringLiteral("padding"), value);
        settings.sync();
        // A write cut short must come back as AccessError, not as NoError.
        QCOMPARE(settings.status(), QSettings::AccessError);
        // The old 47 bytes are still on disk unchanged.
        QCOMPARE(testkit::fileBytes(path), before);
        // Hidden and system files are listed as well, so a temporary file left behind would make
        // this comparison fail.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"config.ini"});
        // The new value is still held in memory and readable after the failed sync.
        QCOMPARE(settings.value(QStringLiteral("padding")).toString(), value);
        QCOMPARE(settings.value(QStringLiteral("zz_last")).toString(), QStringLiteral("kept"));

        // Within the limit the pending change goes out with the next one.
        settings.setValue(QStringLiteral("padding"), QStringLiteral("short"));
        // No sync is called after "short" is set; the test expects the disk to hold it once a
        // second QSettings on the same path has been opened.
        QSettings fresh(path, settingsFormat::format());
        QCOMPARE(fresh.status(), QSettings::NoError);
        // The bytes are checked by Qt's reader through a copy in a separate file, so the result
        // does not come from this module's in-memory state.
        const QSettings::SettingsMap stored = readByQt(testkit::fileBytes(path));
        QCOMPARE(stored.value(QStringLiteral("padding")).toString(), QStringLiteral("short"));
        QCOMPARE(stored.value(QStringLiteral("zz_last")).toString(), QStringLiteral("kept"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_SettingsFormat)
#include "tst_settingsformat.moc"
