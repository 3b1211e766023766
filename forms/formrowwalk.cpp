/*
 * Turns a list of parameter rows into widgets: one common grid of three columns, plus a tab widget
 * whose pages each hold a two-column grid inside a scroll area. RowWalker goes through the rows in
 * list order, opening a new page whenever tabIndex changes. For each row it builds a caption, an
 * editor and the optional set and read buttons, then writes the created widget pointers back into
 * the row's list entry. Each button click calls the press emitter with the row's index, a key and
 * the editor. The returned widgets have no parent, and every walkRows call builds a fresh walker.
 */
#include "forms/formrowwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Cells fill a grid left to right. With three columns, the fourth cell starts row 1.
constexpr int commonColumns = 3;
constexpr int tabColumns = 2;

// The grid being filled. cells counts the cells placed so far and so fixes the next position.
struct Grid {
    QGridLayout* layout = nullptr;
    int columns = 0;
    int cells = 0;
};

class RowWalker {
public:
    RowWalker(QList<itemUnit_ts>* paramsList, const CellRules& rules, QObject* context, const PressEmitter& emitPress)
        : m_rows(paramsList)
        , m_rules(rules)
        , m_context(context)
        , m_emitPress(emitPress)
    {
    }

    // Returns by value the result holding the common widget, the tab widget and commonCells.
    WalkedRows walk()
    {
        m_result.commonWidget = new QWidget;
        m_common.layout = new QGridLayout(m_result.commonWidget);
        m_common.columns = commonColumns;
        m_result.tabWidget = new QTabWidget;
        // The first page is opened before any row, so rows with tabIndex 0 already have a grid.
        openTab();

        // previousTabIndex starts at 0. If the first row has another tabIndex, the initial page is
        // closed at once and added as a tab with an empty title, because lastSeen is still
        // default.
        int previousTabIndex = 0;
        // After the first tab change, later rows never go to the common area, even when marked
        // inCommonArea.
        bool tabChanged = false;
        itemUnit_ts lastSeen;
        for (int p = 0; p < m_rows->size(); ++p) {
            // This is a copy, so the writes through (*m_rows)[p] in createItem cannot change the
            // row being read.
            const itemUnit_ts row = m_rows->at(p);
            Grid* target = &m_tab;
            // Example: tabIndex values 0, 0, 1, 1 close the first page, titled with the second
            // row's tabName, when the third row arrives. Returning to an earlier tabIndex also
            // opens a new page.
            if (row.tabIndex != previousTabIndex) {
                qDebug() << "tabIndex:" << previousTabIndex << "item.tabIndex:" << row.tabIndex;
                closeTab(lastSeen.tabName);
                openTab();
                tabChanged = true;
            } else if (row.inCommonArea && !tabChanged) {
                target = &m_common;
            }
            createItem(p, row, *target);
            if (target == &m_common)
                ++m_result.commonCells;
            lastSeen = row;
            previousTabIndex = row.tabIndex;
        }
        // The last page is titled with the last row's tabName. With no rows, it gets an empty
        // title.
        closeTab(lastSeen.tabName);
        return m_result;
    }

private:
    // Resets the cell count, so each page's grid starts at row 0, column 0.
    void openTab()
    {
        m_page = new QWidget;
        m_tab.layout = new QGridLayout(m_page);
        m_tab.columns = tabColumns;
        m_tab.cells = 0;
        m_scrollArea = new QScrollArea;
        m_scrollArea->setWidgetResizable(true);
        m_scrollArea->setWidget(m_page);
    }

    void closeTab(const QString& title)
    {
        // Expanding spacers go below the last used row and push the cells up. Example: 5 cells
        // become 7, so r is 3, while the cells used rows 0 to 2. With 4 cells, r is 2.
        int n = m_tab.cells;
        if (n % 2)
            n += 2;
        const int r = n / 2;
        m_tab.layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding), r, 0);
        m_tab.layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding), r, 1);
        m_result.tabWidget->addTab(m_scrollArea, title);
    }

    static void place(Grid& grid, QWidget* cell, const char* trace)
    {
        // Example: the fifth cell (cells is 4) in a three-column grid goes to row 1, column 1.
        const int gridRow = grid.cells / grid.columns;
        const int gridColumn = grid.cells % grid.columns;
        qDebug().noquote() << QStringLiteral("create item rows=%1, cols=%2, cols=%3").arg(gridRow).arg(gridColumn).arg(grid.columns);
        if (trace)
            qDebug().noquote() << trace << gridRow << gridColumn << grid.columns;
        grid.layout->addWidget(cell, gridRow, gridColumn);
        ++grid.cells;
    }

    static QLabel* captionLabel(const QString& caption)
    {
        auto* label = new QLabel(caption);
        label->setMaximumWidth(200);
        label->setMinimumHeight(35);
        label->setMaximumHeight(35);
        label->setStyleSheet(QStringLiteral("background-color:#004784;color:white;"));
        label->setFont(QFont(QStringLiteral("宋体"), 11, 11));
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        return label;
    }

    static QWidget* createEditor(const itemUnit_ts& row)
    {
        // Push buttons are handled before this point. An unknown widgetType gives null, and
        // createItem then skips the row without placing anything.
        switch (row.widgetType) {
        case WIDGET_COMBOBOX: {
            auto* combo = new QComboBox;
            combo->addItems(row.options);
            // A non-empty defaultText wins over currentIndex. If it matches no option, the first
            // option stays selected.
            if (!row.defaultText.isEmpty()) {
                const int match = combo->findText(row.defaultText, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (match >= 0)
                    combo->setCurrentIndex(match);
            } else {
                // An index beyond the list leaves no option selected.
                combo->setCurrentIndex(row.currentIndex);
            }
            return combo;
        }
        case WIDGET_LINEEDIT: {
            auto* edit = new QLineEdit(row.text);
            if (row.masked)
                edit->setEchoMode(QLineEdit::Password);
            return edit;
        }
        case WIDGET_SPINBOX: {
            auto* spin = new QSpinBox;
            // The range first, so a value above 99 is not clipped.
            spin->setMinimum(row.minimum);
            spin->setMaximum(row.maximum);
            spin->setSingleStep(row.singleStep);
            spin->setValue(row.value);
            return spin;
        }
        case WIDGET_CHECKBOX:
            // The check box takes no state from the row.
            return new QCheckBox;
        default:
            return nullptr;
        }
    }

    // The cast matches the widget that createEditor made for the same widgetType.
    static void storeEditor(itemUnit_ts& target, int widgetType, QWidget* editor)
    {
        switch (widgetType) {
        case WIDGET_COMBOBOX: target.comboBox = static_cast<QComboBox*>(editor); break;
        case WIDGET_LINEEDIT: target.lineEdit = static_cast<QLineEdit*>(editor); break;
        case WIDGET_SPINBOX: target.spinBox = static_cast<QSpinBox*>(editor); break;
        case WIDGET_CHECKBOX: target.checkBox = static_cast<QCheckBox*>(editor); break;
        default: break;
        }
    }

    void connectPress(QPushButton* button, int index, const QString& objectname, QWidget* editor)
    {
        // The emitter is copied into the lambda, so the connection does not depend on this walker,
        // which is gone once walkRows returns.
        const PressEmitter emitPress = m_emitPress;
        // The editor travels as void*. Push-button rows pass null.
        void* arg = editor;
        // With m_context as receiver, the connection ends when that object is destroyed.
        QObject::connect(button, &QPushButton::clicked, m_context,
            [emitPress, index, objectname, arg]() { emitPress(index, objectname, arg); });
    }

    void createItem(int p, const itemUnit_ts& row, Grid& grid)
    {
        if (row.widgetType == WIDGET_PUSHBUTTON) {
            auto* cell = new QWidget;
            auto* cellLayout = new QVBoxLayout(cell);
            // setButtonText is used only when the rules allow custom text and the text is set;
            // otherwise the caption is used.
            const bool custom = m_rules.customButtonText && !row.setButtonText.isEmpty();
            auto* button = new QPushButton(custom ? row.setButtonText : row.caption);
            cellLayout->addWidget(button);
            place(grid, cell, "pushbutton");
            (*m_rows)[p].pushButton = button;
            connectPress(button, row.index, row.key, nullptr);
            return;
        }
        QWidget* editor = createEditor(row);
        if (!editor)
            return;

        auto* cell = new QWidget;
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->addWidget(captionLabel(row.caption));
        auto* editorRow = new QHBoxLayout;
        cellLayout->addLayout(editorRow);
        // The name uses the position p in the list, not row.index, and every editor type gets the
        // same comboBox_ prefix.
        editor->setObjectName(QStringLiteral("comboBox_params_item%1_value").arg(p));
        editorRow->addWidget(editor);

        QPushButton* setButton = nullptr;
        if (row.hasSetButton) {
            const bool custom = m_rules.customButtonText && !row.setButtonText.isEmpty();
            setButton = new QPushButton(custom ? row.setButtonText : QStringLiteral("设置"));
            setButton->setMaximumWidth(100);
            // The set button is named by the position p as text.
            setButton->setObjectName(QString::number(p));
            editorRow->addWidget(setButton);
            connectPress(setButton, row.index, row.key, editor);
        }
        // A read button needs both the row's flag and the rules. Its press sends get_ followed by
        // the key.
        if (row.hasReadButton && m_rules.readButtons) {
            auto* readButton = new QPushButton(QStringLiteral("读取"));
            readButton->setMaximumWidth(100);
            readButton->setObjectName(QStringLiteral("get%1").arg(p));
            editorRow->addWidget(readButton);
            connectPress(readButton, row.index, QStringLiteral("get_") + row.key, editor);
        }

        // Only one line-edit caption gets an extra trace line with its grid position.
        const char* trace = (row.widgetType == WIDGET_LINEEDIT && row.caption == QStringLiteral("分组(HEX)")) ? "分组(HEX) " : nullptr;
        place(grid, cell, trace);
        itemUnit_ts& target = (*m_rows)[p];
        storeEditor(target, row.widgetType, editor);
        // When storeSetButton is off, pushButton is cleared even if a set button was made.
        target.pushButton = m_rules.storeSetButton ? setButton : nullptr;
    }

    // Not owned. Its entries receive widget pointers during the walk.
    QList<itemUnit_ts>* m_rows;
    CellRules m_rules;
    QObject* m_context;
    PressEmitter m_emitPress;
    WalkedRows m_result;
    Grid m_common;
    Grid m_tab;
    // The page being filled and its scroll area, which closeTab hands to the tab widget.
    QWidget* m_page = nullptr;
    QScrollArea* m_scrollArea = nullptr;
};
}

WalkedRows walkRows(QList<itemUnit_ts>* paramsList, const CellRules& rules, QObject* context,
    const PressEmitter& emitPress)
{
    // The walker is temporary. Only the result and the button connections outlive it.
    return RowWalker(paramsList, rules, context, emitPress).walk();
}
