#include "common/nativefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_NativeFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString fileName = QStringLiteral("WORK_PARAMS.txt");

    void setContent(const QByteArray* content)
    {
        QFile::remove(dir.filePath(fileName));
        if (!content)
            return;
        QFile f(dir.filePath(fileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(*content);
    }

    QByteArray content()
    {
        QFile f(dir.filePath(fileName));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

private slots:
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
        QTest::newRow("empty object") << QByteArray("{}") << false << "k" << true
                                       << QByteArray("{\n    \"k\": \"v\"\n}\n");
        QTest::newRow("array replaced by object") << QByteArray("[1,2]") << false << "k" << true
                                                  << QByteArray("{\n    \"k\": \"v\"\n}\n");
        QTest::newRow("keys sorted, number replaced") << QByteArray("{\"b\":\"x\",\"k\":5}") << false << "a" << true
                                                      << QByteArray("{\n    \"a\": \"v\",\n    \"b\": \"x\",\n    \"k\": 5\n}\n");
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

    void listRoundTrip()
    {
        const QByteArray empty("{}");
        setContent(&empty);
        QVERIFY(NativeFile::writeItem(dir.path(), fileName, QStringLiteral("list"), QStringList{"a", "", "b"}));
        QStringList back;
        QVERIFY(NativeFile::readItem(dir.path(), fileName, QStringLiteral("list"), &back));
        QCOMPARE(back, (QStringList{"a", "", "b"}));
    }
};

QTEST_GUILESS_MAIN(tst_NativeFile)
#include "tst_nativefile.moc"
