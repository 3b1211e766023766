// The log tab: entry format, multi-line and percent-sign messages, and
// "Clear Display".
#include "common/logdisplay.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Matches the hh:mm:ss.zzz stamp placed in front of each entry, for example 09:05:03.007.
const QString timePattern = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d");

// Splits the whole view on newlines, so a message with two lines takes up two items.
QStringList lines(const LogDisplay& log)
{
    return log.plainTextEdit->toPlainText().split(QLatin1Char('\n'));
}

// Scans only the layout's direct items and returns the first push button found, or null if the
// layout has none.
QPushButton* clearButton(const LogDisplay& log)
{
    for (int i = 0; i < log.logLayout->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(log.logLayout->itemAt(i)->widget()))
            return button;
    }
    return nullptr;
}
}

class tst_LogDisplay : public QObject {
    Q_OBJECT

private slots:
    // The time is passed in here, so the whole entry can be compared exactly; entries() has to use
    // a pattern because the clock changes.
    void formatIsFixed()
    {
        QCOMPARE(formatLogEntry(QStringLiteral("09:05:03.007"), QStringLiteral("abc")),
            QStringLiteral("09:05:03.007 - (set-65): abc"));
    }

    // The rows check that messages appear as literal text: %1 is not replaced, a lone % survives,
    // markup and entities are not read as HTML, and a second line carries no prefix of its own.
    void entries_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("text") << "abc" << QStringList{"abc"};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("placeholder kept") << "%1 and %2" << QStringList{"%1 and %2"};
        QTest::newRow("lone percent") << "100% done" << QStringList{"100% done"};
        QTest::newRow("two lines, one prefix") << "first\nsecond" << QStringList{"first", "second"};
        QTest::newRow("no markup") << "<b>x</b> &amp;" << QStringList{"<b>x</b> &amp;"};
    }

    void entries()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        LogDisplay log;
        log.set(message);
        const QStringList all = lines(log);
        // The view always begins with a 'Welcome ...' line, so a message shown on n lines gives n
        // + 1 lines in all.
        QCOMPARE(all.size(), 1 + shown.size());
        QCOMPARE(all.at(0), QStringLiteral("Welcome ..."));
        const QRegularExpressionMatch first =
            QRegularExpression(QStringLiteral("^%1 - \\(set-65\\): (.*)$").arg(timePattern)).match(all.at(1));
        QVERIFY2(first.hasMatch(), qPrintable(all.at(1)));
        QCOMPARE(first.captured(1), shown.at(0));
        for (int i = 1; i < shown.size(); ++i)
            QCOMPARE(all.at(1 + i), shown.at(i));
    }

    void clearDisplay()
    {
        LogDisplay log;
        for (int i = 0; i < 500; ++i)
            log.set(QString::number(i));
        QCOMPARE(lines(log).size(), 501);
        QPushButton* button = clearButton(log);
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Clear Display"));
        // The click writes this debug trace, and declaring it here keeps it from counting as
        // unexpected output.
        QTest::ignoreMessage(QtDebugMsg, "pushButton_clearDisplay ");
        button->click();
        QCOMPARE(log.plainTextEdit->toPlainText(), QStringLiteral("Welcome ..."));
        log.set(QStringLiteral("next"));
        QCOMPARE(lines(log).size(), 2);
        QVERIFY(lines(log).at(1).endsWith(QStringLiteral(" - (set-65): next")));
        // The layout puts the view above the button.
        QCOMPARE(log.logLayout->itemAt(0)->widget(), log.plainTextEdit);
    }
};

QTEST_MAIN(tst_LogDisplay)
#include "tst_logdisplay.moc"
