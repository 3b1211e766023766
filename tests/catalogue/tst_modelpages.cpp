// The catalogue inside the real window: the pages each model gets, the model
// list's pictures, and every form button reaching its model's handler with
// the registry's own rows and the pressed row's editor.
#include "app/formclicktable.h"
#include "app/mainwindow.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/devicemodelbuilders.h"
#include "catalogue/rowtable.h"
#include "common/registry.h"
#include "formprobe.h"
#include "platform/processexit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QtCharts/QChartView>
#include <QtTest>

namespace {
// One handler call as the window made it.
struct HandlerCall {
    // Exactly one of the two member pointers is set, copied from the window's binding for the
    // handler's position; both are null when the position has no binding.
    EditorClickMember editorMember;
    PlainClickMember plainMember;
    int index;
    QList<itemUnit_ts>* paramsList;
    QString objectname;
    QWidget* arg;
};

// Appended by every recording handler. Each test clears it before a press and then expects exactly
// one new entry.
QList<HandlerCall> calls;
// Filled by the replacement exit function. After the window is deleted, cleanupTestCase expects
// exactly one status, 0.
QList<int> exitStatuses;

// The window's own handler of a position replaced by one that records which
// member it stands for; every position gets one.
ModelClickHandler recordingHandler(int position)
{
    // Starts with both members null. When several bindings share a position, the last one found
    // wins.
    FormClickBinding binding {position, nullptr, nullptr};
    for (const FormClickBinding& candidate : formClickBindings()) {
        if (candidate.position == position)
            binding = candidate;
    }
    // The binding is captured by value. Each call stores the member pointers, the index, the list,
    // the name and the editor.
    return [binding](MainWindow*, int index, QList<itemUnit_ts>* list, const QString& name, QWidget* arg) {
        calls.append({binding.editorHandler, binding.plainHandler, index, list, name, arg});
    };
}

// The catalogue's own table.
QList<ModelPageEntry> recordingTable()
{
    // Each catalogue binding is copied unchanged, except that the chart model's builder is
    // wrapped.
    QList<ModelPageEntry> table;
    for (const CatalogueBinding& binding : catalogueBindings()) {
        ModelPageEntry entry {binding.build, binding.page};
        if (binding.page == ModelPageKind::Chart) {
            // Rows of its own, to show that the chart page's buttons reach nothing.
            entry.build = [build = binding.build](int level) {
                deviceModel_ts model = build(level);
                appendRows(model.paramsList, {
                    {0, Button, 0, 0, 0, 0, 0, 1, 0, 1, "", 0, "", "chart_push", "", "", {}, "按钮"},
                    {1, Spin, 0, 9, 1, 0, 0, 1, 0, 0, "", 0, "", "chart_spin", "", "", {}, "s"},
                });
                return model;
            };
        }
        table.append(entry);
    }
    return table;
}

struct FormBinding {
    int position;
    EditorClickMember editorMember;
    PlainClickMember plainMember;
};

// The test's own record of which window member each form position must reach: 13 forms. Positions
// 10, 20 and 21 take plain handlers and the rest take editor handlers.
const FormBinding formBindings[] = {
    {1, &MainWindow::configClick_RM1102, nullptr},
    {2, &MainWindow::configClick_RM1102_NEW, nullptr},
    {4, &MainWindow::configClick_RM1104, nullptr},
    {5, &MainWindow::configClick_RM1201, nullptr},
    {6, &MainWindow::configClick_RM0403, nullptr},
    {8, &MainWindow::configClick_RM0706_NEW, nullptr},
    {9, &MainWindow::configClick_RM0605, nullptr},
    {10, nullptr, &MainWindow::configClick_RM0302},
    {20, nullptr, &MainWindow::configClick_GW_D48},
    {21, nullptr, &MainWindow::configClick_GW_D48B},
    {25, &MainWindow::configClick_RM1104_CD, nullptr},
    {27, &MainWindow::configClick_RM0124B, nullptr},
    {28, &MainWindow::configClick_RM1104_CB, nullptr},
};

// Returns a reference into the registry itself, so tests can compare addresses and confirm the
// window still holds the same entry and rows.
const deviceModel_ts& registryEntry(int position)
{
    return registryView().at(position);
}

// Before filtering, a shown row equals the model's registry position; after filtering it does not.
void selectShownRow(int row)
{
    listWidget_list->setCurrentRow(row);
}
}

class tst_ModelPages : public QObject {
    Q_OBJECT

    MainWindow* window = nullptr;

private slots:
    // The exit function, page table and click handlers are replaced before the window exists. The
    // tests expect its pages to come from the recording table and its presses to reach the
    // recording handlers.
    void initTestCase()
    {
        processExit::setExitFunction([](int status) { exitStatuses.append(status); });
        setModelPageTable(recordingTable());
        setFormClickHandlers(recordingHandler);
        window = new MainWindow;
        window->show();
    }

    // The window is deleted before the tables are restored, and that deletion is expected to
    // record exit status 0 exactly once.
    void cleanupTestCase()
    {
        delete window;
        QCOMPARE(exitStatuses, QList<int>{0});
        resetModelPageTable();
        resetFormClickHandlers();
    }

    // At start RM1102 is selected and its form is in view; the 13 forms and
    // the chart page exist, and every other model shows the placeholder.
    void startState()
    {
        QCOMPARE(listWidget_list->currentRow(), 1);
        QVERIFY(registryEntry(1).formWidget);
        QCOMPARE(widget_currend, registryEntry(1).formWidget);
        QVERIFY(widget_currend->isVisible());
        QSet<QWidget*> pages;
        // Each entry's deviceType must equal its position, and the set keeps each distinct page.
        for (int position = 0; position < deviceModelCount; ++position) {
            const deviceModel_ts& model = registryEntry(position);
            QCOMPARE(int(model.deviceType), position);
            if (model.formWidget)
                pages.insert(model.formWidget);
        }
        // 13 forms, the chart page, and one placeholder widget shared by every model without a
        // page of its own.
        QCOMPARE(pages.size(), 13 + 1 + 1);
        for (const FormBinding& form : formBindings)
            QVERIFY(registryEntry(form.position).formWidget->findChild<QTabWidget*>());
        QVERIFY(registryEntry(26).formWidget->findChild<QtCharts::QChartView*>());
        auto* placeholder = qobject_cast<QLabel*>(registryEntry(placeholderModelIndex).formWidget);
        QVERIFY(placeholder);
        QCOMPARE(placeholder->text(), QStringLiteral("待开发中，敬请期待......"));
        QVERIFY(registryEntry(placeholderModelIndex).modelName.isEmpty());
        // Position 7 has rows but no page of its own.
        QVERIFY(!registryEntry(7).paramsList.isEmpty());
        QVERIFY(!registryEntry(7).formWidget);
    }

    void pressEveryButton_data()
    {
        QTest::addColumn<int>("form");
        // One data row per form, named after its model.
        for (int i = 0; i < int(std::size(formBindings)); ++i)
            QTest::newRow(qPrintable(registryEntry(formBindings[i].position).modelName)) << i;
    }

    // Every push button, Set button and Read button of the form reaches the
    // model's own handler once, with the row's index and key, the registry
    // entry's own rows and the row's editor.
    void pressEveryButton()
    {
        QFETCH(int, form);
        const FormBinding& binding = formBindings[form];
        selectShownRow(binding.position);
        const deviceModel_ts& model = registryEntry(binding.position);
        QCOMPARE(widget_currend, model.formWidget);

        // Counts of presses: 0 for push buttons (no editor), 1 for Set buttons (with an editor), 2
        // for Read buttons.
        int kinds[3] = {0, 0, 0};
        for (int p = 0; p < model.paramsList.size(); ++p) {
            const itemUnit_ts& row = model.paramsList.at(p);
            // A push button row hands over no editor. Every other row hands over its widget.
            QWidget* editor = row.widgetType == WIDGET_PUSHBUTTON ? nullptr : formprobe::rowWidget(row);
            struct Press { QPushButton* button; QString name; int kind; };
            QList<Press> presses;
            if (row.pushButton)
                presses.append({row.pushButton, row.key, editor ? 1 : 0});
            // Read buttons are found by name, using the row's list position p.
            if (QPushButton* read = formprobe::buttonNamed(model.formWidget, QStringLiteral("get%1").arg(p)))
                presses.append({read, QStringLiteral("get_") + row.key, 2});
            for (const Press& press : qAsConst(presses)) {
                calls.clear();
                formprobe::bringForward(model.formWidget, press.button);
                QVERIFY(press.button->isVisible());
                QTest::mouseClick(press.button, Qt::LeftButton);
                QCOMPARE(calls.size(), 1);
                const HandlerCall& call = calls.first();
                QVERIFY(call.editorMember == binding.editorMember);
                QVERIFY(call.plainMember == binding.plainMember);
                QCOMPARE(call.index, row.index);
                QCOMPARE(call.paramsList, &model.paramsList);
                QCOMPARE(call.objectname, press.name);
                QCOMPARE(call.arg, editor);
                ++kinds[press.kind];
            }
        }
        // Every form has a push button, every form except position 10 has a Set button, and only
        // positions 20, 21 and 27 have Read buttons.
        QVERIFY(kinds[0] > 0);
        QVERIFY(kinds[1] > 0 || binding.position == 10);
        const bool hasRead = binding.position == 20 || binding.position == 21 || binding.position == 27;
        QCOMPARE(kinds[2] > 0, hasRead);
    }

    // The chart page's buttons emit, but the window connects nothing to them.
    void chartButtonsReachNothing()
    {
        selectShownRow(26);
        const deviceModel_ts& model = registryEntry(26);
        QCOMPARE(widget_currend, model.formWidget);
        // Two rows means the chart model's own builder supplied none; both are the ones
        // recordingTable appended.
        QCOMPARE(model.paramsList.size(), 2);
        calls.clear();
        QVERIFY(model.paramsList.at(0).pushButton);
        QTest::mouseClick(model.paramsList.at(0).pushButton, Qt::LeftButton);
        // The chart page leaves the spin row's pushButton null, so its Set button is found beside
        // the spin box instead.
        QPushButton* set = model.paramsList.at(1).spinBox->parentWidget()->findChild<QPushButton*>();
        QVERIFY(set);
        QTest::mouseClick(set, Qt::LeftButton);
        QVERIFY(calls.isEmpty());
    }

    void modelPanel_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<bool>("placeholder");
        // Expected picture widths by position. 0 means no picture at all, and the label then
        // shrinks to 0 by 100.
        const int widths[deviceModelCount] = {150, 150, 150, 0, 150, 133, 133, 144, 144, 144, 150, 150, 99, 99, 175,
            0, 133, 150, 120, 133, 146, 146, 100, 144, 150, 150, 0, 133, 150, 0};
        for (int position = 0; position < deviceModelCount; ++position) {
            // A model has a page of its own when it is the chart page or has a form binding. Every
            // other model expects the placeholder.
            bool ownPage = position == 26;
            for (const FormBinding& form : formBindings)
                ownPage = ownPage || form.position == position;
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(position).arg(registryEntry(position).modelName)))
                << position << widths[position] << !ownPage;
        }
    }

    // Selecting a model shows its identity, its picture scaled to 100 px
    // high (none for RM1103, RM0943, RM0816) and its page or the placeholder.
    // The width is computed in single precision: 240 x 240 gives 99.
    void modelPanel()
    {
        QFETCH(int, position);
        QFETCH(int, pictureWidth);
        QFETCH(bool, placeholder);
        selectShownRow(position);
        const deviceModel_ts& model = registryEntry(position);
        QCOMPARE(label_modelName->text(), model.modelName);
        QCOMPARE(label_chipName->text(), model.chipName);
        QCOMPARE(label_maxTxPower->text(), model.maxTxPower);
        QCOMPARE(label_supplyVoltage->text(), model.supplyVoltage);
        QCOMPARE(label_remark->text(), model.remark);
        // Minimum and maximum size are both fixed to the scaled picture size.
        QCOMPARE(label_picture->minimumSize(), QSize(pictureWidth, 100));
        QCOMPARE(label_picture->maximumSize(), QSize(pictureWidth, 100));
        QCOMPARE(label_picture->pixmap(Qt::ReturnByValue).isNull(), pictureWidth == 0);
        QCOMPARE(widget_currend,
            placeholder ? registryEntry(placeholderModelIndex).formWidget : model.formWidget);
        QVERIFY(widget_currend->isVisible());
    }

    // Filtering copies the registry into the shown list; the pages must still
    // hand the handlers the registry's own rows and widgets afterwards.
    void filterSelectPress()
    {
        // Addresses are taken before filtering, to show later that filtering moves neither the
        // entry nor its rows.
        const deviceModel_ts* entryBefore = &registryEntry(25);
        const QList<itemUnit_ts>* rowsBefore = &registryEntry(25).paramsList;
        // Typing "cd" leaves RM1104_CD as the only shown row, so shown row 0 now stands for
        // registry position 25.
        QTest::keyClicks(lineEdit_deviceFilter, QStringLiteral("cd"));
        QCOMPARE(listWidget_list->count(), 1);
        QCOMPARE(listWidget_list->item(0)->text(), QStringLiteral("RM1104_CD"));
        selectShownRow(0);
        QCOMPARE(widget_currend, registryEntry(25).formWidget);

        const itemUnit_ts* channel = nullptr;
        for (const itemUnit_ts& row : registryEntry(25).paramsList) {
            if (row.key == QLatin1String("set_channel"))
                channel = &row;
        }
        QVERIFY(channel && channel->spinBox && channel->pushButton);
        // The value is changed before the press, so the editor the handler receives must be the
        // live widget holding 42.
        channel->spinBox->setValue(42);
        calls.clear();
        QTest::mouseClick(channel->pushButton, Qt::LeftButton);
        QCOMPARE(calls.size(), 1);
        // The handler receives the registry's own list, not the filtered copy.
        QCOMPARE(calls.first().paramsList, rowsBefore);
        QCOMPARE(&registryEntry(25), entryBefore);
        QCOMPARE(calls.first().objectname, QStringLiteral("set_channel"));
        auto* editor = qobject_cast<QSpinBox*>(calls.first().arg);
        QVERIFY(editor);
        QCOMPARE(editor, channel->spinBox);
        QCOMPARE(editor->value(), 42);
        // The handler reaches the same widgets through the rows it was given.
        const itemUnit_ts* throughList = nullptr;
        for (const itemUnit_ts& row : qAsConst(*calls.first().paramsList)) {
            if (row.key == QLatin1String("set_channel"))
                throughList = &row;
        }
        QVERIFY(throughList);
        QCOMPARE(throughList->spinBox, channel->spinBox);

        // Clearing the filter shows every model again, and the registry's rows stay at the same
        // address.
        lineEdit_deviceFilter->clear();
        QCOMPARE(listWidget_list->count(), deviceModelCount);
        QCOMPARE(&registryEntry(25).paramsList, rowsBefore);
    }
};

// QTEST_MAIN supplies the application and main(). The moc include is needed for the Q_OBJECT class
// in this file.
QTEST_MAIN(tst_ModelPages)
#include "tst_modelpages.moc"
