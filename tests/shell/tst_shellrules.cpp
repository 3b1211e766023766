// The window's pure rules: the application font's point size and the size
// of the model picture.
#include "app/fontrule.h"
#include "app/mainwindow.h"

#include <QtTest>

// Each slot pair feeds rows of input and expected result to one free function.
class tst_ShellRules : public QObject {
    Q_OBJECT

private slots:
    void pointSize_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("pointSize");
        // These rows agree with the width divided by 170 and truncated: 339/170 = 1.99 gives 1,
        // 340 gives 2 and 1920/170 = 11.29 gives 11.
        QTest::newRow("339 px") << 339 << 1;
        QTest::newRow("340 px") << 340 << 2;
        QTest::newRow("169 px") << 169 << 0;
        QTest::newRow("1920 px") << 1920 << 11;
        QTest::newRow("3840 px") << 3840 << 22;
    }

    void pointSize()
    {
        QFETCH(int, screenWidth);
        QFETCH(int, pointSize);
        QCOMPARE(applicationPointSize(screenWidth), pointSize);
    }

    void pictureSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("label");
        // The label is always 100 high, and its width keeps the picture's aspect. For example,
        // 300x150 gives 200, and 100x300 gives 100*100/300 = 33.3, truncated to 33.
        QTest::newRow("height 100") << QSize(200, 100) << QSize(200, 100);
        QTest::newRow("scaled down") << QSize(300, 150) << QSize(200, 100);
        QTest::newRow("scaled up") << QSize(64, 32) << QSize(200, 100);
        QTest::newRow("truncated toward zero") << QSize(100, 300) << QSize(33, 100);
        // A null size and a zero height both give width 0 instead of a division by zero.
        QTest::newRow("did not load") << QSize() << QSize(0, 100);
        QTest::newRow("height 0") << QSize(50, 0) << QSize(0, 100);
    }

    void pictureSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, label);
        QCOMPARE(pictureLabelSize(picture), label);
    }

    void versionNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("number");
        // Only digits are accepted. 18446744073709551615 is 2^64-1 and fits; one more overflows
        // and gives 0, as do empty text, letters, signs and blanks.
        QTest::newRow("built-in") << "202508121621" << quint64(202508121621ULL);
        QTest::newRow("thirteen digits") << "2025081216210" << quint64(2025081216210ULL);
        QTest::newRow("empty") << "" << quint64(0);
        QTest::newRow("letters") << "abc" << quint64(0);
        QTest::newRow("negative") << "-5" << quint64(0);
        QTest::newRow("beyond 64 bits") << "18446744073709551616" << quint64(0);
        QTest::newRow("largest") << "18446744073709551615" << quint64(18446744073709551615ULL);
        QTest::newRow("leading blank") << " 202508121622" << quint64(0);
        QTest::newRow("trailing blank") << "202508121622 " << quint64(0);
        QTest::newRow("plus sign") << "+202508121622" << quint64(0);
    }

    void versionNumber()
    {
        QFETCH(QString, text);
        QFETCH(quint64, number);
        // The :: reaches the free function, because this slot has the same name.
        QCOMPARE(::versionNumber(text), number);
    }
};

QTEST_GUILESS_MAIN(tst_ShellRules)
#include "tst_shellrules.moc"
