// The form builder's layout and button rules, and the chart page that shares
// its row walk, on hand-made rows.
#include "catalogue/rowtable.h"
#include "forms/ui_createconfig.h"
#include "forms/ui_creategnsschart.h"
#include "formprobe.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtTest>

using Rows = QList<itemUnit_ts>;
// Registers the row list type with the meta-type system so that QTest::addColumn<Rows> and QFETCH
// can carry whole row lists as data columns.
Q_DECLARE_METATYPE(Rows)

namespace {
// Used as a widget type that the builder makes nothing for: rows with it get no cell and no
// widget, yet they still count for tab changes and tab titles.
constexpr int Unknown = 7;

// A row for layout cases: widget, tab index, common flag, tab name.
itemUnit_ts cell(int widget, int tab, int common, const QString& tabName = QString(), const QString& key = QString())
{
    // index widget min max step value cur set read common text tab tabName key setText default options caption
    return itemUnit_ts{0, widget, 0, 99, 1, 0, 0, 0, 0, common, "", tab, tabName, key, "", "", {"a"}, "c"};
}

// Holds a built form and the widget tree it produced. The destructor frees both, content first, so
// a test that leaves early through a failed QVERIFY or QCOMPARE still frees them.
struct BuiltForm {
    ui_createConfig* form = nullptr;
    QWidget* content = nullptr;
    QTabWidget* tabs = nullptr;

    ~BuiltForm()
    {
        delete content;
        delete form;
    }
};

// The form writes the widgets it creates into the rows behind the pointer, so tests read editors
// and buttons back from rows. tabs is the first QTabWidget under the content and may be null;
// layout() checks this before using it.
void build(BuiltForm& built, Rows* rows)
{
    built.form = new ui_createConfig(rows);
    built.content = built.form->contentWidget;
    built.tabs = built.content->findChild<QTabWidget*>();
}

// Each tab page is a QScrollArea whose inner widget carries the tab's QGridLayout. The result is
// null when the page is not a scroll area or its layout is not a grid.
QGridLayout* tabGrid(QTabWidget* tabs, int i)
{
    auto* scroll = qobject_cast<QScrollArea*>(tabs->widget(i));
    return scroll ? qobject_cast<QGridLayout*>(scroll->widget()->layout()) : nullptr;
}

// The presses a page emitted, as its click signal carried them.
struct Press {
    // The four fields follow the click signal's arguments in order: row index, row list, emitted
    // name and editor pointer.
    int index;
    QList<itemUnit_ts>* paramsList;
    QString objectname;
    void* arg;
};

// The list is created on the heap and receives one entry per click. It is deleted when the page is
// destroyed, so callers must neither delete it nor use it after the page is gone.
template <typename Page>
QList<Press>* recordPresses(Page* page)
{
    auto* presses = new QList<Press>;
    // Passing page as the context object drops this connection once the page is destroyed, before
    // the list itself is freed.
    QObject::connect(page, &Page::click, page, [presses](int index, QList<itemUnit_ts>* list, QString name, void* arg) {
        presses->append({index, list, name, arg});
    });
    QObject::connect(page, &QObject::destroyed, [presses]() { delete presses; });
    return presses;
}

}

class tst_FormBuilder : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("places");  // per row: C common area, tab number, - no cell
        QTest::addColumn<bool>("commonShown");

        // With no rows there is still one untitled tab, and there is no common area.
        QTest::newRow("empty list") << Rows{} << QStringList{""} << "" << false;
        // The first tab page exists before any row is read, so a first row in tab 1 leaves an
        // empty, untitled tab 0 ahead of tab "A".
        QTest::newRow("first row not in tab 0")
            << Rows{cell(Spin, 1, 0, "A")} << QStringList{"", "A"} << "1" << false;
        // In the first tab run, a common row goes to the common area even when an unflagged row
        // comes before it. Tab 0 takes its title "T" from its last row.
        QTest::newRow("common rows after unflagged ones")
            << Rows{cell(Spin, 0, 0), cell(Spin, 0, 1), cell(Button, 0, 1, "T")} << QStringList{"T"} << "0 C C" << true;
        // After the tab number first changes, the common flag is ignored: row 1 (tab 1, common)
        // lands in tab 1. Each title comes from the last row of its run: X, Y, Z.
        QTest::newRow("common flag after the first change")
            << Rows{cell(Button, 0, 1, "X"), cell(Button, 1, 1), cell(Spin, 1, 0, "Y"), cell(Edit, 2, 1, "Z")}
            << QStringList{"X", "Y", "Z"} << "C 1 1 2" << true;
        // A new tab starts at every change of tab number, not at every new value, so 0, 1, 0 gives
        // three tabs.
        QTest::newRow("0 1 0 gives three tabs")
            << Rows{cell(Spin, 0, 0, "a"), cell(Spin, 1, 0, "b"), cell(Spin, 0, 0, "c")}
            << QStringList{"a", "b", "c"} << "0 1 2" << false;
        // Tab 0 takes "first" from the row just before the change to tab 5. Tab numbers are not
        // used as indexes: tab 5 becomes the second tab.
        QTest::newRow("title from the row before the change")
            << Rows{cell(Spin, 0, 0, "ignored"), cell(Combo, 0, 0, "first"), cell(Spin, 5, 0, "second")}
            << QStringList{"first", "second"} << "0 0 1" << false;
        // The unknown rows get no cell, but row 1 still gives tab 0 its title "T0" and row 2 still
        // starts tab 1. Row 2's common flag has no effect because it comes after a change.
        QTest::newRow("unknown type: no cell, still splits and titles")
            << Rows{cell(Spin, 0, 0), cell(Unknown, 0, 0, "T0"), cell(Unknown, 1, 1), cell(Spin, 1, 0, "T1")}
            << QStringList{"T0", "T1"} << "0 - - 1" << false;
        QTest::newRow("check box and line edit cells")
            << Rows{cell(WIDGET_CHECKBOX, 0, 1), cell(Edit, 0, 0, "only")} << QStringList{"only"} << "C 0" << true;
    }

    // Each row's widget is located in the built form: common area (C), a tab index, or outside the
    // form (-). The result is compared with the expected string in row order.
    void layout()
    {
        QFETCH(Rows, rows);
        BuiltForm built;
        build(built, &rows);
        QVERIFY(built.tabs);
        QStringList titles;
        for (int i = 0; i < built.tabs->count(); ++i)
            titles << built.tabs->tabText(i);
        QTEST(titles, "titles");

        QStringList places;
        for (const itemUnit_ts& row : qAsConst(rows)) {
            const int place = formprobe::placeOf(built.content, formprobe::rowWidget(row));
            places << (place == formprobe::inCommonArea ? QStringLiteral("C")
                        : place == formprobe::notInForm ? QStringLiteral("-")
                                                         : QString::number(place));
        }
        QTEST(places.join(' '), "places");

        QFETCH(bool, commonShown);
        auto* contentLayout = built.content->layout();
        // The content layout holds the common area, when one was built, followed by the tab
        // widget. The tab widget is always its last item.
        QCOMPARE(contentLayout->count(), commonShown ? 2 : 1);
        QCOMPARE(contentLayout->itemAt(contentLayout->count() - 1)->widget(), static_cast<QWidget*>(built.tabs));
    }

    // Cells fill the common grid three to a row and the tabs two to a row;
    // each tab ends with two expanding spacers below its cells.
    void gridPlaces_data()
    {
        QTest::addColumn<int>("commonCells");
        QTest::addColumn<int>("tabCells");
        QTest::addColumn<int>("spacerRow");
        // Worked spacer rows at two cells per tab row: 0 cells put the spacer in row 0; 3 or 4
        // cells fill rows 0 and 1, giving row 2; 5 cells reach row 2, column 0, giving row 3.
        // Common cells sit in their own grid and do not move the spacer.
        QTest::newRow("empty tab") << 0 << 0 << 0;
        QTest::newRow("three cells") << 1 << 3 << 2;
        QTest::newRow("four cells") << 4 << 4 << 2;
        QTest::newRow("five cells") << 5 << 5 << 3;
    }

    void gridPlaces()
    {
        QFETCH(int, commonCells);
        QFETCH(int, tabCells);
        QFETCH(int, spacerRow);
        Rows rows;
        for (int i = 0; i < commonCells; ++i)
            rows << cell(Button, 0, 1);
        for (int i = 0; i < tabCells; ++i)
            rows << cell(Spin, 0, 0);
        BuiltForm built;
        build(built, &rows);
        QGridLayout* tab = tabGrid(built.tabs, 0);
        QVERIFY(tab);
        for (int i = 0; i < rows.size(); ++i) {
            QWidget* cellWidget = formprobe::rowWidget(rows.at(i));
            // A row's widget can sit inside a wrapper with its label and buttons. The loop climbs
            // parents until it reaches the widget that is itself an item of a grid layout.
            while (cellWidget->parentWidget()->layout()->indexOf(cellWidget) < 0
                || !qobject_cast<QGridLayout*>(cellWidget->parentWidget()->layout()))
                cellWidget = cellWidget->parentWidget();
            auto* grid = qobject_cast<QGridLayout*>(cellWidget->parentWidget()->layout());
            int r, c, rs, cs;
            grid->getItemPosition(grid->indexOf(cellWidget), &r, &c, &rs, &cs);
            // Example with 5 common cells: i = 4 gives n = 4 at three columns, which is row 1,
            // column 1. The first tab cell is i = 5, giving n = 0, which is row 0, column 0 of the
            // tab grid.
            const bool common = i < commonCells;
            const int n = common ? i : i - commonCells;
            const int columns = common ? 3 : 2;
            QCOMPARE(grid == tab, !common);
            QCOMPARE(r, n / columns);
            QCOMPARE(c, n % columns);
        }
        // The tab grid has two columns, and each column holds its own expanding spacer in
        // spacerRow.
        for (int column : {0, 1}) {
            QLayoutItem* item = tab->itemAtPosition(spacerRow, column);
            QVERIFY(item && item->spacerItem());
            QCOMPARE(item->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(item->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        }
    }

    void editors_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("shown");  // of the last row

        // index widget min max step value cur set read common text tab tabName key setText default options caption
        QTest::newRow("range before value") << Rows{itemUnit_ts{0, Spin, 10, 255, 1, 100, 0, 1, 0, 0, "", 0, "", "k", "", "", {}, "c"}} << "100";
        // 8080 survives only because the maximum 65535 is applied first.
        QTest::newRow("value above 99") << Rows{itemUnit_ts{0, Spin, 1, 65535, 1, 8080, 0, 0, 0, 0, "", 0, "", "k", "", "", {}, "c"}} << "8080";
        // A value below the minimum is raised to it: 5 with a minimum of 100 shows 100.
        QTest::newRow("value held in range") << Rows{itemUnit_ts{0, Spin, 100, 255, 1, 5, 0, 0, 0, 0, "", 0, "", "k", "", "", {}, "c"}} << "100";
        // A non-empty default text selects the matching option ("b") instead of the current index
        // 0.
        QTest::newRow("default text") << Rows{itemUnit_ts{0, Combo, 0, 0, 0, 0, 0, 1, 0, 0, "", 0, "", "k", "", "b", {"a", "b", "c"}, "c"}} << "b";
        // "B" matches no option exactly. The current index 2 is then not used either, and the
        // combo stays on its first option, "a".
        QTest::newRow("default text matches exactly only") << Rows{itemUnit_ts{0, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 0, "", "k", "", "B", {"a", "b", "c"}, "c"}} << "a";
        // With an empty default text, the current index 2 picks "c".
        QTest::newRow("index without default text") << Rows{itemUnit_ts{0, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 0, "", "k", "", "", {"a", "b", "c"}, "c"}} << "c";
        // With one option, index 2 is out of range, so the combo ends with no current item.
        QTest::newRow("index beyond the list") << Rows{itemUnit_ts{0, Combo, 0, 0, 0, 0, 2, 1, 0, 0, "", 0, "", "k", "", "", {""}, "c"}} << "<none>";
        QTest::newRow("line edit text") << Rows{itemUnit_ts{0, Edit, 0, 0, 0, 0, 0, 1, 0, 0, "000.000.000.000", 0, "", "k", "", "", {}, "c"}} << "000.000.000.000";
        // The value and current fields are both 1, yet the check box still starts unchecked.
        QTest::newRow("check box starts unchecked") << Rows{itemUnit_ts{0, WIDGET_CHECKBOX, 0, 0, 0, 1, 1, 1, 0, 0, "x", 0, "", "k", "", "", {}, "c"}} << "unchecked";
    }

    void editors()
    {
        QFETCH(Rows, rows);
        BuiltForm built;
        build(built, &rows);
        const itemUnit_ts& row = rows.last();
        QString shown;
        // Only the last row is checked, through whichever editor pointer the builder filled in for
        // it.
        if (row.spinBox)
            shown = QString::number(row.spinBox->value());
        else if (row.comboBox)
            shown = row.comboBox->currentIndex() < 0 ? QStringLiteral("<none>") : row.comboBox->currentText();
        else if (row.lineEdit)
            shown = row.lineEdit->text();
        else if (row.checkBox)
            shown = row.checkBox->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        QTEST(shown, "shown");
        // Combos are built as pick-only lists, never editable.
        if (row.comboBox)
            QVERIFY(!row.comboBox->isEditable());
    }

    // Only a row flagged as secret is masked; the row after it is not.
    void maskedLineEdit()
    {
        // The trailing true is the row's masked flag.
        itemUnit_ts secret {13, Edit, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", "pw", "", "", {}, "MQTT用户密码", true};
        // The plain rows are copies of the secret row that differ only in key and masked flag. The
        // masking therefore depends on the flag alone, and the third row shows that the password
        // echo mode does not carry over to the next line edit.
        itemUnit_ts plain = secret;
        plain.key = QStringLiteral("name");
        plain.masked = false;
        Rows rows {plain, secret, plain};
        BuiltForm built;
        build(built, &rows);
        QCOMPARE(rows.at(0).lineEdit->echoMode(), QLineEdit::Normal);
        QCOMPARE(rows.at(1).lineEdit->echoMode(), QLineEdit::Password);
        QCOMPARE(rows.at(2).lineEdit->echoMode(), QLineEdit::Normal);
    }

    // Buttons, their captions and object names, what each press emits, and
    // which widgets the rows receive.
    void buttonsAndClicks()
    {
        // index widget min max step value cur set read common text tab tabName key setText default options caption
        Rows rows {
            itemUnit_ts{11, Button, 0, 0, 0, 0, 0, 1, 1, 1, "", 0, "", "push", "", "", {}, "按钮"},
            itemUnit_ts{12, Button, 0, 0, 0, 0, 0, 0, 0, 1, "", 0, "", "relabelled", "换名", "", {}, "原名"},
            itemUnit_ts{13, Unknown, 0, 0, 0, 0, 0, 1, 1, 0, "", 0, "", "nothing", "", "", {}, "x"},
            itemUnit_ts{14, Spin, 0, 9, 1, 3, 0, 1, 1, 0, "", 0, "", "both", "", "", {}, "s"},
            itemUnit_ts{15, Edit, 0, 0, 0, 0, 0, 1, 0, 0, "t", 0, "", "setOnly", "PING", "", {}, "e"},
            itemUnit_ts{16, Combo, 0, 0, 0, 0, 0, 0, 0, 0, "", 1, "", "none", "", "", {"a"}, "c"},
            itemUnit_ts{17, WIDGET_CHECKBOX, 0, 0, 0, 0, 0, 0, 1, 0, "", 1, "T", "readOnly", "", "", {}, "k"},
        };
        BuiltForm built;
        build(built, &rows);
        // The content is shown so that mouse clicks are delivered to visible widgets.
        built.content->show();
        QList<Press>* spy = recordPresses(built.form);

        // A push button is captioned with the row's caption when setText is empty, and it gets no
        // object name.
        QCOMPARE(rows.at(0).pushButton->text(), QStringLiteral("按钮"));
        QVERIFY(rows.at(0).pushButton->objectName().isEmpty());
        // A non-empty setText replaces the caption of a push button.
        QCOMPARE(rows.at(1).pushButton->text(), QStringLiteral("换名"));
        // The unknown row at list position 2 gets neither a widget nor an object name built from
        // its position.
        QVERIFY(!formprobe::rowWidget(rows.at(2)));
        QVERIFY(!built.content->findChild<QWidget*>(QStringLiteral("comboBox_params_item2_value")));

        // Editor object names and Set and Read button names use the row's position in the list
        // (3), not its index field (14).
        QCOMPARE(rows.at(3).spinBox->objectName(), QStringLiteral("comboBox_params_item3_value"));
        QCOMPARE(rows.at(3).pushButton, formprobe::buttonNamed(built.content, "3"));
        QCOMPARE(rows.at(3).pushButton->text(), QStringLiteral("设置"));
        QPushButton* read = formprobe::buttonNamed(built.content, "get3");
        QVERIFY(read);
        QCOMPARE(read->text(), QStringLiteral("读取"));
        // A line edit row's Set button takes setText ("PING") as its caption. With the read flag
        // at 0, there is no get4 button.
        QCOMPARE(rows.at(4).lineEdit->objectName(), QStringLiteral("comboBox_params_item4_value"));
        QCOMPARE(rows.at(4).pushButton->text(), QStringLiteral("PING"));
        QVERIFY(!formprobe::buttonNamed(built.content, "get4"));
        // A row with both flags at 0 gets neither a Set nor a Read button.
        QCOMPARE(rows.at(5).comboBox->objectName(), QStringLiteral("comboBox_params_item5_value"));
        QVERIFY(!rows.at(5).pushButton);
        QVERIFY(!formprobe::buttonNamed(built.content, "5"));
        // A read-only row gets only its Read button; its pushButton field stays null.
        QVERIFY(!rows.at(6).pushButton);
        QPushButton* readOnly = formprobe::buttonNamed(built.content, "get6");
        QVERIFY(readOnly);
        // A push button shows only its button; its Set and Read flags do nothing.
        QCOMPARE(rows.at(0).pushButton->parentWidget()->findChildren<QPushButton*>().size(), 1);
        QVERIFY(rows.at(0).pushButton->parentWidget()->findChildren<QLabel*>().isEmpty());

        struct Expected { QPushButton* button; int index; const char* name; QWidget* editor; };
        // Each press must emit the row's index field and the original list. The name is the key
        // for a push or Set button and "get_" plus the key for a Read button. The editor is the
        // row's widget, or null for a push button.
        const Expected presses[] = {
            {rows.at(0).pushButton, 11, "push", nullptr},
            {rows.at(1).pushButton, 12, "relabelled", nullptr},
            {rows.at(3).pushButton, 14, "both", rows.at(3).spinBox},
            {read, 14, "get_both", rows.at(3).spinBox},
            {rows.at(4).pushButton, 15, "setOnly", rows.at(4).lineEdit},
            {readOnly, 17, "get_readOnly", rows.at(6).checkBox},
        };
        for (const Expected& press : presses) {
            spy->clear();
            // Rows 5 and 6 are in tab 1, which is not the current page, so the button is brought
            // into view before it is clicked.
            formprobe::bringForward(built.content, press.button);
            QTest::mouseClick(press.button, Qt::LeftButton);
            QCOMPARE(spy->size(), 1);
            const Press got = spy->first();
            QCOMPARE(got.index, press.index);
            QCOMPARE(got.paramsList, &rows);
            QCOMPARE(got.objectname, QString(press.name));
            QCOMPARE(static_cast<QWidget*>(got.arg), press.editor);
        }
        spy->clear();
        for (QPushButton* button : built.content->findChildren<QPushButton*>())
            QTest::mouseClick(button, Qt::LeftButton);
        // Six buttons exist in total: push, relabelled, Set and Read for row 3, Set for row 4, and
        // Read for row 6. Each emits exactly once, so no other QPushButton in the content emits.
        QCOMPARE(spy->size(), 6);
    }

    // The form writes its widgets into a private copy of the list, so a list
    // that shared the rows keeps them without widgets.
    void privateCopy()
    {
        Rows rows {cell(Spin, 0, 0), cell(Button, 0, 1)};
        // This copy shares the rows' data until one side is written to. After the build, only rows
        // holds widgets.
        const Rows shared = rows;
        BuiltForm built;
        build(built, &rows);
        QVERIFY(rows.at(0).spinBox && rows.at(1).pushButton);
        QVERIFY(!shared.at(0).spinBox && !shared.at(1).pushButton);
    }

    // The chart page walks its rows like a form but shows only the chart.
    void chartPage()
    {
        // index widget min max step value cur set read common text tab tabName key setText default options caption
        Rows rows {
            itemUnit_ts{1, Button, 0, 0, 0, 0, 0, 1, 1, 1, "", 0, "", "push", "另名", "", {}, "按钮"},
            itemUnit_ts{2, Spin, 0, 9, 1, 3, 0, 1, 1, 0, "", 0, "", "spin", "PING", "", {}, "s"},
            itemUnit_ts{3, Combo, 0, 0, 0, 0, 0, 1, 0, 0, "", 1, "T", "combo", "", "b", {"a", "b"}, "c"},
        };
        // The page fills in the rows' widgets as it walks them, but its content layout holds only
        // the chart view, so none of those widgets appear under the content.
        auto* page = new ui_createGnssChart(&rows);
        QWidget* content = page->contentWidget;
        QCOMPARE(content->layout()->count(), 1);
        auto* view = qobject_cast<QtCharts::QChartView*>(content->layout()->itemAt(0)->widget());
        QVERIFY(view);
        QVERIFY(content->findChildren<QPushButton*>().isEmpty());
        QVERIFY(content->findChildren<QSpinBox*>().isEmpty());
        QVERIFY(view->renderHints() & QPainter::Antialiasing);

        // Unlike the form, the chart page captions a push button with its caption even when
        // setText ("另名") is set.
        QVERIFY(rows.at(0).pushButton);
        QCOMPARE(rows.at(0).pushButton->text(), QStringLiteral("按钮"));
        QVERIFY(rows.at(1).spinBox);
        QCOMPARE(rows.at(1).spinBox->value(), 3);
        // The spin row's pushButton stays null although Set and Read are both 1. Its parent holds
        // one button, captioned "设置", with no Read button and no "PING" caption.
        QVERIFY(!rows.at(1).pushButton);
        const QList<QPushButton*> spinButtons = rows.at(1).spinBox->parentWidget()->findChildren<QPushButton*>();
        QCOMPARE(spinButtons.size(), 1);
        QCOMPARE(spinButtons.first()->text(), QStringLiteral("设置"));
        QCOMPARE(rows.at(2).comboBox->currentText(), QStringLiteral("b"));

        QList<Press>* spy = recordPresses(page);
        QTest::mouseClick(rows.at(0).pushButton, Qt::LeftButton);
        QTest::mouseClick(spinButtons.first(), Qt::LeftButton);
        // Both presses emit: the push row with a null editor, and the spin row with its index
        // field 2 and its spin box.
        QCOMPARE(spy->size(), 2);
        QCOMPARE(spy->at(0).objectname, QStringLiteral("push"));
        QCOMPARE(spy->at(0).paramsList, &rows);
        QVERIFY(!spy->at(0).arg);
        QCOMPARE(spy->at(1).objectname, QStringLiteral("spin"));
        QCOMPARE(spy->at(1).index, 2);
        QCOMPARE(static_cast<QWidget*>(spy->at(1).arg), static_cast<QWidget*>(rows.at(1).spinBox));

        QtCharts::QChart* chart = view->chart();
        QCOMPARE(chart->title(), QStringLiteral("Simple barchart example"));
        QCOMPARE(chart->animationOptions(), QtCharts::QChart::SeriesAnimations);
        QVERIFY(chart->legend()->isVisible());
        QCOMPARE(chart->legend()->alignment(), Qt::AlignBottom);
        QCOMPARE(chart->axes(Qt::Horizontal), QList<QtCharts::QAbstractAxis*>{page->categoryAxis});
        // Twelve categories feed one bar set of twelve values. The values at positions 6 and 11
        // are 1 and 6.
        QCOMPARE(page->categoryAxis->categories(),
            (QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jan1", "Feb1", "Mar1", "Apr1", "May1", "Jun1"}));
        QCOMPARE(page->barSet->count(), 12);
        QCOMPARE(page->barSet->at(6), 1.0);
        QCOMPARE(page->barSet->at(11), 6.0);
        QCOMPARE(chart->series().size(), 1);
        QVERIFY(chart->series().first()->attachedAxes().contains(page->categoryAxis));
        // The content and the page are freed separately. Deleting the page also frees the press
        // list.
        delete content;
        delete page;
    }

    // An empty row list still produces a layout holding only the chart view, and the walk adds no
    // rows.
    void chartPageWithoutRows()
    {
        Rows rows;
        auto* page = new ui_createGnssChart(&rows);
        QCOMPARE(page->contentWidget->layout()->count(), 1);
        QVERIFY(qobject_cast<QtCharts::QChartView*>(page->contentWidget->layout()->itemAt(0)->widget()));
        QVERIFY(rows.isEmpty());
        delete page->contentWidget;
        delete page;
    }
};

// QTEST_MAIN supplies the application and main(). The moc include is needed because the test class
// declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(tst_FormBuilder)
#include "tst_formbuilder.moc"
