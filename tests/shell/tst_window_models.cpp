// The model panel over a registry built from named test models: start-up
// selection, the filter, the selection, the placeholder page, and a press
// that reaches its handler with the registry's own rows.
#include "app/formclicktable.h"
#include "app/mainwindow.h"
#include "catalogue/modelpagetable.h"
#include "common/registry.h"
#include "forms/ui_createconfig.h"
#include "platform/processexit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QPixmap>
#include <QtTest>

namespace {
// The folder sits at namespace scope, so the generated pictures last for the whole run.
QTemporaryDir pictures;

// Press holds the arguments of the last call to recordPress, and count says how many calls there
// have been since it was last reset.
struct Press {
    MainWindow* window = nullptr;
    int index = -1;
    QList<itemUnit_ts>* paramsList = nullptr;
    QString objectname;
    QWidget* arg = nullptr;
    int count = 0;
};
Press lastPress;

// A picture is written only once per size and reused on later calls.
QString picturePath(int width, int height)
{
    const QString path = pictures.filePath(QStringLiteral("%1x%2.png").arg(width).arg(height));
    if (!QFile::exists(path)) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
    }
    return path;
}

// testModel's build lambda captures by value and ignores its int argument. Every model gets its
// position as deviceType and one pushbutton row with the key "set_channel".
ModelPageEntry testModel(quint8 position, const QString& name, const QString& chip, ModelPageKind page,
    const QString& picture = QString())
{
    ModelPageEntry entry;
    entry.page = page;
    entry.build = [=](int) {
        deviceModel_ts model;
        model.deviceType = position;
        model.modelName = name;
        model.chipName = chip;
        model.maxTxPower = QStringLiteral("22");
        model.supplyVoltage = QStringLiteral("3.3");
        model.remark = name + QStringLiteral(" remark");
        model.imagePath = picture;
        itemUnit_ts row;
        row.index = 1;
        row.widgetType = WIDGET_PUSHBUTTON;
        row.key = QStringLiteral("set_channel");
        row.caption = QStringLiteral("信道");
        model.paramsList << row;
        return model;
    };
    return entry;
}

// recordPress is the handler every model's form presses reach, as registered in initTestCase.
void recordPress(MainWindow* window, int index, QList<itemUnit_ts>* paramsList, const QString& objectname, QWidget* arg)
{
    lastPress.window = window;
    lastPress.index = index;
    lastPress.paramsList = paramsList;
    lastPress.objectname = objectname;
    lastPress.arg = arg;
    ++lastPress.count;
}

QStringList listedNames()
{
    QStringList names;
    for (int i = 0; i < listWidget_list->count(); ++i)
        names << listWidget_list->item(i)->text();
    return names;
}

QString placeholderText() { return QStringLiteral("待开发中，敬请期待......"); }

// When the current page is not a QLabel, the marker text is returned, so a comparison with the
// placeholder text fails.
QString pageText()
{
    const auto* label = qobject_cast<QLabel*>(widget_currend);
    return label ? label->text() : QStringLiteral("<model page>");
}

// The tests rely on setting this text to refilter the list through the window's own reaction to
// the change.
void filter(const QString& text)
{
    lineEdit_deviceFilter->setText(text);
}
}

class tst_WindowModels : public QObject {
    Q_OBJECT

    MainWindow* window = nullptr;
    int exitStatus = -1;
    // These are the addresses of each registry entry's rows right after the window was built;
    // later tests check that they have not moved.
    QList<const QList<itemUnit_ts>*> rowsAtBuild;
    QStringList allNames;

    const deviceModel_ts& registryEntry(int position) { return registryView().at(position); }

    // The loop keeps the last matching position; the test fails if no registry entry has the name.
    void verifyInfo(const QString& name)
    {
        int position = -1;
        for (int i = 0; i < deviceModelCount; ++i) {
            if (registryEntry(i).modelName == name)
                position = i;
        }
        QVERIFY(position >= 0);
        const deviceModel_ts& model = registryEntry(position);
        QCOMPARE(label_modelName->text(), model.modelName);
        QCOMPARE(label_chipName->text(), model.chipName);
        QCOMPARE(label_maxTxPower->text(), model.maxTxPower);
        QCOMPARE(label_supplyVoltage->text(), model.supplyVoltage);
        QCOMPARE(label_remark->text(), model.remark);
    }

    void select(int row)
    {
        listWidget_list->setCurrentRow(row);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pictures.isValid());
        // Only positions 0 to 5 are given here; position 29 is later expected to exist with an
        // empty name and a placeholder page.
        setModelPageTable({
            testModel(0, "RM1101", "LLCC68", ModelPageKind::Form, picturePath(300, 150)),
            testModel(1, "RM1102", "SX1262", ModelPageKind::Form, picturePath(200, 100)),
            testModel(2, "RM0706", "llcc68", ModelPageKind::None),
            testModel(3, "RM0403", "SX1268", ModelPageKind::None, QStringLiteral("://image/missing.png")),
            testModel(4, "RM2207", "LLCC68", ModelPageKind::Form),
            testModel(5, "GW-D48", QString(), ModelPageKind::Form),
        });
        // Every model's form gets recordPress as its click handler, whatever the model.
        setFormClickHandlers([](int) { return ModelClickHandler(recordPress); });
        // Closing the window then records the exit status instead of ending the test process.
        processExit::setExitFunction([this](int status) { exitStatus = status; });
        window = new MainWindow;
        window->show();
        // The addresses are taken once, right after the window has built its pages.
        for (int i = 0; i < deviceModelCount; ++i) {
            rowsAtBuild << &registryEntry(i).paramsList;
            allNames << registryEntry(i).modelName;
        }
    }

    void registryNotDetachedByTheShownList()
    {
        // The pages took their rows' addresses before the shown list was
        // first assigned; while the two lists still share their entries,
        // the registry's rows have not moved since.
        QCOMPARE(shownModelList.size(), deviceModelCount);
        for (int i = 0; i < deviceModelCount; ++i)
            QCOMPARE(&shownModelList.at(i).paramsList, rowsAtBuild.at(i));
    }

    void startsAtRowOne()
    {
        QCOMPARE(listWidget_list->count(), deviceModelCount);
        QCOMPARE(listedNames(), allNames);
        // The window starts on row 1, RM1102, not on row 0.
        QCOMPARE(listWidget_list->currentRow(), 1);
        verifyInfo(QStringLiteral("RM1102"));
        QCOMPARE(label_softVersion->text(), QStringLiteral("未知"));
        QCOMPARE(widget_currend, registryEntry(1).formWidget);
        QVERIFY(widget_currend->isVisible());
        // The size comes from the start-up picture of RM1102; the second
        // load (the test model's own, absent) keeps it.
        QCOMPARE(label_picture->maximumSize(), pictureLabelSize(QPixmap(QStringLiteral("://image/RM1102.png")).size()));
        QVERIFY(!registryEntry(2).formWidget);
        // Position 29 has no name of its own but keeps its position as deviceType and shows the
        // placeholder label.
        QCOMPARE(qobject_cast<QLabel*>(registryEntry(29).formWidget)->text(), placeholderText());
        QCOMPARE(registryEntry(29).deviceType, quint8(29));
        QVERIFY(registryEntry(29).modelName.isEmpty());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");

        // Matching ignores case and looks inside model and chip names. "12" matches chip SX1262 of
        // RM1102 and SX1268 of RM0403, but no model code.
        QTest::newRow("chip lower case") << "llcc68" << QStringList{"RM1101", "RM0706", "RM2207"};
        QTest::newRow("chip upper case") << "LLCC68" << QStringList{"RM1101", "RM0706", "RM2207"};
        QTest::newRow("inside a model code") << "m07" << QStringList{"RM0706"};
        QTest::newRow("inside two model codes") << "07" << QStringList{"RM0706", "RM2207"};
        QTest::newRow("inside two chip names") << "12" << QStringList{"RM1102", "RM0403"};
        QTest::newRow("gateway without chip") << "gw" << QStringList{"GW-D48"};
    }

    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QWidget* pageBefore = widget_currend;
        ::filter(text);
        QCOMPARE(listedNames(), rows);
        // After filtering, no row is selected, yet the information shows the first match and the
        // page stays as it was.
        QCOMPARE(listWidget_list->currentRow(), -1);
        verifyInfo(rows.first());
        QCOMPARE(widget_currend, pageBefore);
        ::filter(QString());
    }

    void noMatchKeepsWhatIsShown()
    {
        ::filter(QString());
        select(3);
        QCOMPARE(pageText(), placeholderText());
        ::filter(QStringLiteral("GW"));
        select(0);
        QWidget* page = widget_currend;
        QCOMPARE(page, registryEntry(5).formWidget);
        ::filter(QStringLiteral("zzz"));
        QCOMPARE(listWidget_list->count(), 0);
        verifyInfo(QStringLiteral("GW-D48"));
        QCOMPARE(widget_currend, page);
        QVERIFY(widget_currend->isVisible());
    }

    void clearingBringsBackAllRows()
    {
        ::filter(QStringLiteral("RM0706"));
        select(0);
        QCOMPARE(pageText(), placeholderText());
        ::filter(QString());
        QCOMPARE(listedNames(), allNames);
        QCOMPARE(listWidget_list->currentRow(), -1);
        // Clearing the filter shows RM1101's information, the first row, while the placeholder
        // page stays.
        verifyInfo(QStringLiteral("RM1101"));
        QCOMPARE(pageText(), placeholderText());
    }

    void selection_data()
    {
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("ownPage");
        QTest::addColumn<QSize>("pictureSize");

        // A 300x150 or 200x100 picture gives a 200x100 label; no picture, or one that fails to
        // load, gives 0x100. After the LLCC68 filter, row 2 is position 4, RM2207, which has no
        // picture.
        QTest::newRow("own page") << QString() << 0 << 0 << true << QSize(200, 100);
        QTest::newRow("picture 200x100") << QString() << 1 << 1 << true << QSize(200, 100);
        QTest::newRow("no page: placeholder") << QString() << 2 << 2 << false << QSize(0, 100);
        QTest::newRow("picture that does not load") << QString() << 3 << 3 << false << QSize(0, 100);
        QTest::newRow("empty last row") << QString() << 29 << 29 << false << QSize(0, 100);
        QTest::newRow("first match after filter") << "LLCC68" << 0 << 0 << true << QSize(200, 100);
        QTest::newRow("third match after filter") << "LLCC68" << 2 << 4 << true << QSize(0, 100);
    }

    void selection()
    {
        QFETCH(QString, filterText);
        QFETCH(int, row);
        QFETCH(int, position);
        QFETCH(bool, ownPage);
        QFETCH(QSize, pictureSize);

        // Start from a placeholder so that every row changes something.
        ::filter(QString());
        select(2);
        // The version text is set here so the test can check that a selection leaves it alone.
        label_softVersion->setText(QStringLiteral("1.2.3"));
        ::filter(filterText);
        select(row);
        QCOMPARE(label_modelName->text(), registryEntry(position).modelName);
        QCOMPARE(label_remark->text(), registryEntry(position).remark);
        QCOMPARE(label_picture->maximumSize(), pictureSize);
        QCOMPARE(label_picture->minimumSize(), pictureSize);
        if (ownPage)
            QCOMPARE(widget_currend, registryEntry(position).formWidget);
        else
            QCOMPARE(pageText(), placeholderText());
        QVERIFY(widget_currend->isVisible());
        // After a switch the layout holds exactly one page.
        QCOMPARE(vBoxLayout->count(), 1);
        QCOMPARE(label_softVersion->text(), QStringLiteral("1.2.3"));
        ::filter(QString());
    }

    void slotsIgnoreOtherCallers()
    {
        ::filter(QString());
        select(1);
        QWidget* page = widget_currend;
        // These direct calls, without the filter or list as sender, must change neither the rows
        // nor the page.
        window->deviceSerialPort_textChanged(QStringLiteral("GW"));
        window->deviceSerialPort_currentIndexChanged(0);
        QCOMPARE(listWidget_list->count(), deviceModelCount);
        QCOMPARE(widget_currend, page);
        verifyInfo(QStringLiteral("RM1102"));
    }

    void pressReachesTheRegistryRows()
    {
        // Filter and select first: a detached registry would leave the
        // page's rows behind in freed storage.
        ::filter(QStringLiteral("RM2207"));
        select(0);
        ::filter(QString());
        ::filter(QStringLiteral("LLCC68"));
        select(2);
        QCOMPARE(widget_currend, registryEntry(4).formWidget);
        // Even after filtering and selecting, every registry entry's rows are still at the
        // addresses recorded at build time.
        for (int i = 0; i < deviceModelCount; ++i)
            QCOMPARE(&registryEntry(i).paramsList, rowsAtBuild.at(i));
        ::filter(QString());
        // The other test is called here as a check, after the filter has been cleared again.
        registryNotDetachedByTheShownList();
        ::filter(QStringLiteral("LLCC68"));
        select(2);

        ui_createConfig* form = nullptr;
        // The form is the ui_createConfig whose contentWidget is the page now shown.
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* candidate = qobject_cast<ui_createConfig*>(widget);
            if (candidate && candidate->contentWidget == widget_currend)
                form = candidate;
        }
        QVERIFY(form);
        const QList<itemUnit_ts>* rows = &registryEntry(4).paramsList;
        // The button pointer is read from the registry row itself, so the click tests that the
        // form filled in that same row.
        QPushButton* button = rows->at(0).pushButton;
        // lastPress is reset so the count shows exactly the one click below.
        lastPress = Press();
        QVERIFY(button);
        QVERIFY(widget_currend->isAncestorOf(button));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(lastPress.count, 1);
        QCOMPARE(lastPress.window, window);
        // The cast gives both sides the same pointer type for QCOMPARE.
        QCOMPARE(static_cast<const QList<itemUnit_ts>*>(lastPress.paramsList), rows);
        QCOMPARE(lastPress.objectname, QStringLiteral("set_channel"));
        QCOMPARE(lastPress.paramsList->at(0).key, QStringLiteral("set_channel"));
        QCOMPARE(lastPress.paramsList->at(0).pushButton, button);
    }

    void closingEndsWithStatusZero()
    {
        // Closing and deleting the window must lead to the replaced exit function being called
        // with 0; the two tables are reset afterwards.
        window->close();
        delete window;
        window = nullptr;
        QCOMPARE(exitStatus, 0);
        resetModelPageTable();
        resetFormClickHandlers();
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(tst_WindowModels)
#include "tst_window_models.moc"
