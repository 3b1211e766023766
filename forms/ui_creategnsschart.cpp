/*
 * Shows a bar chart of fixed sample values under twelve category labels. The rows are still
 * walked, so their widgets exist and their buttons emit click, but none of them joins the layout.
 */
#include "forms/ui_creategnsschart.h"

#include "forms/formrowwalk.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

using namespace QtCharts;

ui_createGnssChart::ui_createGnssChart(QList<itemUnit_ts>* paramsList)
{
    contentWidget = new QWidget;
    auto* contentLayout = new QVBoxLayout(contentWidget);

    // The rows get their widgets, but neither the common area nor the tabs
    // join the page.
    const CellRules rules {false, false, false};
    walkRows(paramsList, rules, this, [this, paramsList](int index, const QString& objectname, void* arg) {
        emit click(index, paramsList, objectname, arg);
    });

    // Twelve values, matched by position to the twelve categories appended to categoryAxis below;
    // the set's label is empty.
    barSet = new QBarSet(QString());
    *barSet << 1 << 2 << 3 << 4 << 5 << 6 << 1 << 2 << 3 << 4 << 5 << 6;
    categoryAxis = new QBarCategoryAxis;
    auto* series = new QBarSeries;
    series->append(barSet);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("Simple barchart example"));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    categoryAxis->append({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jan1", "Feb1", "Mar1", "Apr1", "May1", "Jun1"});
    chart->createDefaultAxes();
    // The category axis takes the place of the default x axis.
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal, series)) {
        chart->removeAxis(axis);
        // removeAxis only detaches the axis from the chart, so it is deleted here.
        delete axis;
    }
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    // Attaching after addAxis ties the bars to the category labels instead of the removed default
    // axis.
    series->attachAxis(categoryAxis);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    contentLayout->addWidget(view);
}
