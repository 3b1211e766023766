/*
 * Builds and runs the single application window. The constructor lays out the serial-port row, a
 * status indicator, the model panel with its filterable list, and tabs for the model form, tools,
 * log and About page, then reads work parameters, creates the main timer and starts the update
 * check. Widgets other code needs are published through the global pointers below. The registry is
 * filled once by buildModelPages and copied into shownModelList for the panel, and picking a list
 * row swaps which form page sits in vBoxLayout. proccessStatus drives the status label and, with
 * mainTimerCallback, a tick countdown that ends in a timeout report.
 */
#include "app/mainwindow.h"

#include "app/formclicktable.h"
#include "app/ui_mainwindow.h"
#include "catalogue/modelpagetable.h"
#include "cloud/accountlogin.h"
#include "cloud/myhttp.h"
#include "common/jsonhelpers.h"
#include "common/logdisplay.h"
#include "common/nativefile.h"
#include "common/registry.h"
#include "common/settingssave.h"
#include "forms/ui_createconfig.h"
#include "forms/ui_creategnsschart.h"
#include "link/commandtransport.h"
#include "link/mymqttconfig.h"
#include "link/myserialport.h"
#include "platform/appsettings.h"
#include "platform/paths.h"
#include "platform/processexit.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

// These are null until the constructor or its builders create the widgets, so readers must not run
// before the window exists.
QLabel* label_status = nullptr;
QCheckBox* checkBox_remoteOperation = nullptr;
QCheckBox* checkBox_netDevice = nullptr;
QVBoxLayout* vBoxLayout = nullptr;
QWidget* widget_currend = nullptr;
QTabWidget* tabWidget_main = nullptr;
QListWidget* listWidget_list = nullptr;
QLineEdit* lineEdit_deviceFilter = nullptr;
QLabel* label_modelName = nullptr;
QLabel* label_chipName = nullptr;
QLabel* label_softVersion = nullptr;
QLabel* label_maxTxPower = nullptr;
QLabel* label_supplyVoltage = nullptr;
QLabel* label_remark = nullptr;
QLabel* label_picture = nullptr;
QLabel* label_latestVersion = nullptr;
QLabel* label_updateDot = nullptr;
QLabel* label_tabUpdateDot = nullptr;
QPushButton* pushButton_appUpdate = nullptr;
QWidget* widget_updatePrompt = nullptr;
MainWindow* mainWindow_handle = nullptr;

namespace {
// The status passed to the previous proccessStatus call; the timeout case reads it to tell whether
// a command had just been sent.
quint8 lastProcessStatus = 0xFF;
// Counts mouse-move events only for the debug output.
int mouseMoveCount = 0;

const QString styleReady = QStringLiteral("background-color:green;border: 1px solid black;border-radius: 10px;");
const QString styleStarted = QStringLiteral("border: 1px solid black;border-radius: 10px;");
const QString styleFailed = QStringLiteral("background-color:red;border: 1px solid black;border-radius: 10px;");
const QString styleHover = QStringLiteral("QPushButton:hover { background-color: #808080; }");
const QString styleRedDot = QStringLiteral("background-color:red;border-radius: 5px;");

// Returns a fresh spacer on each call, because the layout it is added to takes ownership of the
// item.
QSpacerItem* expandingSpacer()
{
    return new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QFrame* redLine()
{
    auto* line = new QFrame;
    line->setStyleSheet(QStringLiteral("background-color:red;"));
    line->setMinimumHeight(1);
    return line;
}
}

// Scales the picture to a height of 100 while keeping its aspect ratio: a 300x200 picture gives a
// scale of 2.0 and a label of 150x100.
QSize pictureLabelSize(const QSize& pictureSize)
{
    // A picture that did not load has height 0 and collapses to width 0.
    if (pictureSize.height() <= 0)
        return QSize(0, 100);
    const float scale = float(pictureSize.height()) / 100.0f;
    return QSize(int(float(pictureSize.width()) / scale), 100);
}

// Only plain digit strings are read: "123" gives 123, while "+12", " 12" or "1.2" give 0.
quint64 versionNumber(const QString& version)
{
    // The conversion alone would also take a sign and surrounding blanks.
    for (const QChar c : version) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    // Empty text or a value beyond 64 bits fails the conversion and also yields 0.
    const quint64 number = version.toULongLong(&ok, 10);
    return ok ? number : 0;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    // Published first so that code running during construction can already reach the window.
    mainWindow_handle = this;
    ui->setupUi(this);
    freqBandList = QStringList{"315MHz", "433MHz", "470MHz", "868MHz", "915MHz"};
    packetFormatList = QStringList{"数据包", "数据包+信号强度", "数据包+信号强度+地址"};

    // Menus.
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("文件"));
    fileMenu->addAction(QStringLiteral("---"));
    fileMenu->addAction(QStringLiteral("---"));
    QMenu* paramsMenu = menuBar()->addMenu(QStringLiteral("参数设置"));
    QAction* mqttAction = paramsMenu->addAction(QStringLiteral("mqtt参数"));

    mqttConfig_ui = new MyMqttConfig;
    connect(mqttAction, &QAction::triggered, this, &MainWindow::action_mqttParams_triggered);

    auto* outerLayout = new QVBoxLayout;
    auto* topRow = new QHBoxLayout;

    mySerialPort_handle = new mySerialPort(this);
    topRow->addLayout(mySerialPort_handle->getUi());
    topRow->addItem(expandingSpacer());

    label_status = new QLabel;
    label_status->setMinimumWidth(150);
    label_status->setMaximumHeight(35);
    label_status->setAlignment(Qt::AlignCenter);
    label_status->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // Runs before the main timer exists; the ready state neither arms nor stops the timer, so the
    // null timer is not touched.
    proccessStatus(2000, PROCESS_STATUS_READY, QString());
    topRow->addWidget(label_status);

    // Created before buildModelPages, which reads the account's client level to build the models.
    account_ui = new AccountLogin;
    topRow->addWidget(account_ui->pushButton_account);
    qDebug() << "account_ui->user_clientLevel" << account_ui->user_clientLevel;
    outerLayout->addLayout(topRow);

    auto* secondRow = new QHBoxLayout;
    checkBox_remoteOperation = new QCheckBox(QStringLiteral("使用网络远程操作"));
    connect(checkBox_remoteOperation, &QCheckBox::stateChanged, this, &MainWindow::checkBox_remoteOperation_stateChanged);
    // The installed check reports false while the checkbox does not exist yet.
    setRemoteOperationCheck([] { return checkBox_remoteOperation && checkBox_remoteOperation->isChecked(); });
    checkBox_netDevice = new QCheckBox(QStringLiteral("net设备"));
    secondRow->addWidget(checkBox_remoteOperation);
    secondRow->addWidget(checkBox_netDevice);
    secondRow->addItem(expandingSpacer());
    outerLayout->addLayout(secondRow);

    vBoxLayout = new QVBoxLayout;

    auto* placeholder = new QLabel(QStringLiteral("待开发中，敬请期待......"));
    // Stored before buildModelPages, which skips any position at or above this slot, so the
    // placeholder is never overwritten.
    deviceModelList[placeholderModelIndex].formWidget = placeholder;

    buildModelPages();

    // The registry is read only through const access from here on.
    const QList<deviceModel_ts>& registry = registryView();
    // Shows the default model's page, or the placeholder when that model has no page.
    widget_currend = registry.at(defaultModelIndex).formWidget;
    if (!widget_currend)
        widget_currend = registry.at(placeholderModelIndex).formWidget;
    vBoxLayout->addWidget(widget_currend);

    tabWidget_main = new QTabWidget;
    listWidget_list = new QListWidget;

    auto* operatePage = new QWidget;
    auto* operateLayout = new QHBoxLayout(operatePage);
    operateLayout->addWidget(buildModelPanel());
    auto* formHolder = new QWidget;
    formHolder->setLayout(vBoxLayout);
    operateLayout->addWidget(formHolder);
    tabWidget_main->addTab(operatePage, QStringLiteral("操作"));

    auto* toolPage = new QWidget;
    auto* toolLayout = new QHBoxLayout(toolPage);
    toolLayout->addWidget(new QLabel(QString()));
    tabWidget_main->addTab(toolPage, QStringLiteral("工具箱"));

    // logDisplay_ui is set before anything below logs: logEarlierSettingsFailure and
    // readWorkParams both write to it.
    auto* log = new LogDisplay;
    logDisplay_ui = log;
    // The MQTT client and the account may have written the settings before.
    logEarlierSettingsFailure();
    auto* logPage = new QWidget;
    logPage->setLayout(log->logLayout);
    tabWidget_main->addTab(logPage, QStringLiteral("日志"));

    label_tabUpdateDot = new QLabel;
    label_tabUpdateDot->setFixedSize(10, 10);
    label_tabUpdateDot->setStyleSheet(styleRedDot);
    label_tabUpdateDot->hide();
    // A layout on the tab bar itself pins the hidden red dot to the bar's right edge.
    auto* dotLayout = new QVBoxLayout(tabWidget_main->tabBar());
    dotLayout->setAlignment(Qt::AlignRight);
    dotLayout->addWidget(label_tabUpdateDot);

    tabWidget_main->addTab(buildAboutPage(), QStringLiteral("关于"));

    outerLayout->addWidget(tabWidget_main);
    ui->widget_parent->setLayout(outerLayout);

    readWorkParams();

    initialize_mainTimer(1);

    runUpdateCheck();
}

MainWindow::~MainWindow()
{
    qDebug() << "~MainWindow";
    // The serial worker is stopped before exitProcess ends the process.
    if (mySerialPort_handle)
        mySerialPort_handle->stopWorker();
    processExit::exitProcess(0);
}

void MainWindow::buildModelPages()
{
    // Each model is built for the logged-in client level, which can change its rows.
    const int level = account_ui->user_clientLevel;
    for (const ModelPageEntry& entry : modelPageTable()) {
        deviceModel_ts model = entry.build(level);
        // A model's deviceType doubles as its slot in the registry.
        const int position = model.deviceType;
        if (position < 0 || position >= placeholderModelIndex) {
            qDebug() << "model builder returned position" << position << "- ignored";
            continue;
        }
        deviceModelList[position] = std::move(model);
        // The form keeps a pointer to the rows stored in the registry slot, taken after the move
        // so it points at the stored list.
        QList<itemUnit_ts>* rows = &deviceModelList[position].paramsList;
        if (entry.page == ModelPageKind::Form) {
            auto* form = new ui_createConfig(rows);
            deviceModelList[position].formWidget = form->contentWidget;
            // Looked up once per form here, so handlers installed after the window is built never
            // reach these forms.
            const ModelClickHandler handler = formClickHandler(position);
            connect(form, &ui_createConfig::click, form,
                [this, handler](int index, QList<itemUnit_ts>* paramsList, QString objectname, void* arg) {
                    // An empty handler leaves the click without effect; the raw argument is passed
                    // on as the pressed row's editor widget.
                    if (handler)
                        handler(this, index, paramsList, objectname, static_cast<QWidget*>(arg));
                });
        } else if (entry.page == ModelPageKind::Chart) {
            auto* chart = new ui_createGnssChart(rows);
            // Chart pages emit no clicks, so nothing is connected; other page kinds keep whatever
            // formWidget the builder returned.
            deviceModelList[position].formWidget = chart->contentWidget;
        }
    }
}

QWidget* MainWindow::buildModelPanel()
{
    auto* panel = new QWidget;
    panel->setMinimumWidth(250);
    panel->setMaximumWidth(250);
    auto* panelLayout = new QVBoxLayout(panel);

    // Starts as a full copy, so list rows and registry positions match until a filter is typed.
    shownModelList = deviceModelList;
    for (const deviceModel_ts& model : qAsConst(shownModelList))
        listWidget_list->addItem(model.modelName);
    // The selection slot only accepts senders whose object name contains this text.
    listWidget_list->setObjectName(QStringLiteral("listWidget_list"));
    listWidget_list->setMinimumWidth(500);
    // The row is set before the connect below, so this first selection does not swap pages; the
    // constructor already placed the default page.
    listWidget_list->setCurrentRow(defaultModelIndex);
    connect(listWidget_list, SIGNAL(currentRowChanged(int)), this, SLOT(deviceSerialPort_currentIndexChanged(int)));

    auto* chooseCaption = new QLabel(QStringLiteral("选择设备:"));
    chooseCaption->setFont(QFont(QStringLiteral("黑体"), 13, 10));
    panelLayout->addWidget(chooseCaption);

    lineEdit_deviceFilter = new QLineEdit;
    lineEdit_deviceFilter->setObjectName(QStringLiteral("lineEdit_deviceFilter"));
    lineEdit_deviceFilter->setPlaceholderText(QStringLiteral("模块型号或芯片型号"));
    connect(lineEdit_deviceFilter, SIGNAL(textChanged(QString)), this, SLOT(deviceSerialPort_textChanged(QString)));
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(1);
    filterRow->addWidget(lineEdit_deviceFilter);
    panelLayout->addLayout(filterRow);

    panelLayout->addWidget(listWidget_list);

    auto* targetCaption = new QLabel(QStringLiteral("目标设备:"));
    targetCaption->setFont(QFont(QStringLiteral("黑体"), 11, 5));
    panelLayout->addWidget(targetCaption);

    label_picture = new QLabel;
    label_picture->setScaledContents(true);
    label_picture->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The label's first size comes from this fixed resource picture, and showModelInfo at the end
    // of this method is told not to resize.
    const QPixmap firstPicture(QStringLiteral("://image/RM1102.png"));
    const QSize firstSize = pictureLabelSize(firstPicture.size());
    label_picture->setMinimumSize(firstSize);
    label_picture->setMaximumSize(firstSize);
    auto* pictureLayout = new QVBoxLayout;
    pictureLayout->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(label_picture);
    panelLayout->addLayout(pictureLayout);

    const QFont infoFont(QStringLiteral("宋体"), 8, 3);
    // Creates a caption and a value label and writes the value label into the given global
    // pointer; the value shows its placeholder text until filled.
    auto addInfoRow = [&](const QString& caption, QLabel** value) {
        auto* row = new QHBoxLayout;
        auto* captionLabel = new QLabel(caption);
        captionLabel->setFont(infoFont);
        *value = new QLabel(QStringLiteral("未知"));
        (*value)->setFont(infoFont);
        row->addWidget(captionLabel);
        row->addWidget(*value);
        row->addItem(expandingSpacer());
        panelLayout->addLayout(row);
    };
    addInfoRow(QStringLiteral("型号:"), &label_modelName);
    addInfoRow(QStringLiteral("芯片型号:"), &label_chipName);
    addInfoRow(QStringLiteral("软件版本:V"), &label_softVersion);
    addInfoRow(QStringLiteral("发射功率(dBm):"), &label_maxTxPower);
    addInfoRow(QStringLiteral("供电电压(V):"), &label_supplyVoltage);
    addInfoRow(QStringLiteral("备注:"), &label_remark);
    panelLayout->addItem(expandingSpacer());

    // Fills every value label except the software version, which showModelInfo never sets.
    showModelInfo(defaultModelIndex, false);
    return panel;
}

void MainWindow::showModelInfo(int shownIndex, bool resizePicture)
{
    // The index is a row of the possibly filtered shownModelList, not a registry position; callers
    // keep it in range.
    const deviceModel_ts& model = shownModelList.at(shownIndex);
    label_modelName->setText(model.modelName);
    label_maxTxPower->setText(model.maxTxPower);
    label_chipName->setText(model.chipName);
    label_supplyVoltage->setText(model.supplyVoltage);
    label_remark->setText(model.remark);
    const QPixmap picture(model.imagePath);
    // Without resizing, the label keeps its current size and the new picture is stretched to fit
    // it.
    if (resizePicture) {
        const QSize size = pictureLabelSize(picture.size());
        label_picture->setMinimumSize(size);
        label_picture->setMaximumSize(size);
        label_picture->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        qDebug() << "picture size" << picture.size() << "label size" << size
                 << "user_clientLevel" << account_ui->user_clientLevel;
    }
    // A picture that fails to load gives a null pixmap, and with resizing the label's size becomes
    // 0x100.
    label_picture->setPixmap(picture);
}

QWidget* MainWindow::buildAboutPage()
{
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setAlignment(Qt::AlignCenter);
    auto* box = new QWidget;
    box->setStyleSheet(QStringLiteral("border: 1px solid black;border-radius: 50px;"));
    box->setMaximumWidth(700);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pageLayout->addWidget(box);
    auto* boxLayout = new QVBoxLayout(box);

    auto* titleRow = new QHBoxLayout;
    titleRow->addItem(expandingSpacer());
    auto* icon = new QLabel;
    icon->setMaximumSize(80, 85);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QDir::currentPath() + QStringLiteral("/app.ico")));
    titleRow->addWidget(icon);
    titleRow->addWidget(new QLabel(QStringLiteral("BrivonKit-Config")));
    titleRow->addItem(expandingSpacer());
    boxLayout->addLayout(titleRow);

    boxLayout->addWidget(redLine());

    auto* versionBlock = new QHBoxLayout;
    versionBlock->setAlignment(Qt::AlignHCenter);
    auto* captions = new QVBoxLayout;
    auto* values = new QVBoxLayout;
    captions->addWidget(new QLabel(QStringLiteral("当前软件版本")));
    captions->addWidget(new QLabel(QStringLiteral("开发者")));
    captions->addWidget(new QLabel(QStringLiteral("归属")));
    values->addWidget(new QLabel(currentAppVersion));
    values->addWidget(new QLabel(appDeveloper));
    values->addWidget(new QLabel(appOwner));
    versionBlock->addLayout(captions);
    versionBlock->addLayout(values);
    boxLayout->addLayout(versionBlock);

    boxLayout->addWidget(redLine());

    auto* updateRow = new QHBoxLayout;
    updateRow->addItem(expandingSpacer());
    updateRow->addWidget(new QLabel(QStringLiteral("最新软件版本：")));
    label_latestVersion = new QLabel;
    // Shows its text literally, never as rich text.
    label_latestVersion->setTextFormat(Qt::PlainText);
    updateRow->addWidget(label_latestVersion);
    pushButton_appUpdate = new QPushButton(QStringLiteral("版本更新"));
    pushButton_appUpdate->setObjectName(QStringLiteral("pushButton_appUpdate"));
    pushButton_appUpdate->setStyleSheet(styleHover);
    pushButton_appUpdate->setMaximumWidth(150);
    pushButton_appUpdate->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    // Stays disabled here; nothing in this method turns it on.
    pushButton_appUpdate->setEnabled(false);
    // A child of the button, so the hidden dot is drawn over the button itself.
    label_updateDot = new QLabel(pushButton_appUpdate);
    label_updateDot->setFixedSize(10, 10);
    label_updateDot->setStyleSheet(styleRedDot);
    label_updateDot->hide();
    // A string-based connect: a wrong slot name is only reported at run time as a warning.
    connect(pushButton_appUpdate, SIGNAL(clicked()), this, SLOT(pushButton_socket_setting_clicked()));
    updateRow->addWidget(pushButton_appUpdate);
    updateRow->addItem(expandingSpacer());
    boxLayout->addLayout(updateRow);

    boxLayout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding));

    auto* clearButton = new QPushButton(QStringLiteral("清除缓存"));
    clearButton->setObjectName(QStringLiteral("pushButton_clearParams"));
    clearButton->setStyleSheet(styleHover);
    connect(clearButton, &QPushButton::clicked, this, &MainWindow::pushButton_clearParams_clicked);
    boxLayout->addWidget(clearButton);
    return page;
}

void MainWindow::readWorkParams()
{
    const QString workDir = QDir::currentPath();
    const QString fileName = QStringLiteral("WORK_PARAMS.txt");
    QString title;
    // The title is read from WORK_PARAMS.txt in the current working directory; when the item is
    // missing the window keeps its existing title.
    const bool found = NativeFile::readItem(workDir, fileName, QStringLiteral("APP_TITLE"), &title);
    qDebug() << (found ? "true" : "false") << workDir << title;
    if (found)
        setWindowTitle(title);

    // Without the file the window keeps no icon at all.
    const QString iconPath = workDir + QStringLiteral("/app.ico");
    if (QFile::exists(iconPath))
        setWindowIcon(QIcon(iconPath));

    QString notes;
    NativeFile::readItem(workDir, fileName, QStringLiteral("UPDATE_INFOR"), &notes);
    // Logged on every start, whether or not the item was found.
    logDisplay_ui->set(QStringLiteral("更新说明:") + notes);
}

void MainWindow::pushButton_clearParams_clicked()
{
    // Deletes WORK_PARAMS.txt from the loader folder, which is a separate path from the current
    // directory that readWorkParams reads.
    NativeFile::deleteFile(platformPaths::loaderFolder(), QStringLiteral("WORK_PARAMS.txt"));
    qDebug() << "pushButton_clearParams";
}

void MainWindow::proccessStatus(quint32 timeout, quint8 status, QString infor)
{
    qDebug().noquote() << QStringLiteral("proccessStatus=%1  %2").arg(status).arg(infor);
    QString style;
    QString text;
    switch (status) {
    case PROCESS_STATUS_READY:
        style = styleReady;
        text = QStringLiteral("初始化完成");
        break;
    case PROCESS_STATUS_START:
    case PROCESS_STATUS_SENT:
        style = styleStarted;
        text = QStringLiteral("开始");
        // The countdown is counted in main-timer ticks; with the 1 ms interval the constructor
        // sets, a timeout of 2000 means about 2000 ms.
        statusCountdown = qint32(timeout);
        if (statusCountdown > 0 && mainTimer)
            mainTimer->start();
        break;
    case PROCESS_STATUS_TIMEOUT:
        style = styleFailed;
        // When the previous status was a sent command and no config-mode entry was requested, the
        // config-mode prompt text is shown instead of the plain timeout text.
        text = (lastProcessStatus == PROCESS_STATUS_SENT && configModeRequest != CONFIG_MODE_ENTER)
            ? QStringLiteral("请先进入配置模式")
            : QStringLiteral("操作超时");
        configModeRequest = CONFIG_MODE_NONE;
        break;
    case PROCESS_STATUS_FAIL:
        // Waits in a nested event loop before showing the result, so other queued events run
        // during the pause.
        Delay_MSec(300);
        style = styleFailed;
        text = QStringLiteral("操作出错");
        // Clearing the countdown lets the check at the end stop the timer.
        statusCountdown = 0;
        configModeRequest = CONFIG_MODE_NONE;
        break;
    case PROCESS_STATUS_OK:
        Delay_MSec(300);
        style = styleReady;
        text = QStringLiteral("操作成功");
        statusCountdown = 0;
        break;
    // An unknown status clears the style and the text, unless a message is given.
    default:
        break;
    }
    // Any non-empty message replaces the text chosen above.
    if (!infor.isEmpty())
        text = infor;
    label_status->setStyleSheet(style);
    label_status->setText(text);
    lastProcessStatus = status;
    // The null check matters for the constructor's early call, before the timer exists.
    if (statusCountdown == 0 && mainTimer)
        mainTimer->stop();
}

void MainWindow::Delay_MSec(uint msec)
{
    // Keeps processing events, timer ticks and slots included, until the single shot quits the
    // loop, so callers can be re-entered during the wait.
    QEventLoop loop;
    QTimer::singleShot(int(msec), &loop, &QEventLoop::quit);
    loop.exec();
}

void MainWindow::initialize_mainTimer(int timeout_ms)
{
    mainTimer = new QTimer(this);
    connect(mainTimer, SIGNAL(timeout()), this, SLOT(mainTimerCallback()));
    mainTimer->setInterval(timeout_ms);
    // Ticks are only needed while a countdown is armed.
    if (statusCountdown > 0)
        mainTimer->start();
}

void MainWindow::mainTimerCallback()
{
    // A late tick after the countdown was cleared does nothing.
    if (statusCountdown == 0)
        return;
    --statusCountdown;
    if (statusCountdown == 0) {
        if (mainTimer)
            mainTimer->stop();
        // Reached once per armed countdown; the timeout case then chooses its text from the
        // previous status.
        proccessStatus(2000, PROCESS_STATUS_TIMEOUT, QString());
    }
}

void MainWindow::deviceSerialPort_textChanged(QString text)
{
    qDebug() << "deviceSerialPort_textChanged" << text;
    // Only the filter line edit may drive this slot, checked through the object name set in
    // buildModelPanel.
    if (!sender() || !sender()->objectName().contains(QStringLiteral("lineEdit_deviceFilter")))
        return;

    const QList<deviceModel_ts>& registry = registryView();
    // Empty text restores the whole registry; otherwise a model matches when its model or chip
    // name contains the text, ignoring case.
    if (text.isEmpty()) {
        shownModelList = registry;
    } else {
        QList<deviceModel_ts> matches;
        for (const deviceModel_ts& model : registry) {
            if (model.modelName.contains(text, Qt::CaseInsensitive) || model.chipName.contains(text, Qt::CaseInsensitive))
                matches.append(model);
        }
        shownModelList = matches;
    }

    // With no matches the list is emptied; the shown info and the current page stay as they were.
    if (shownModelList.isEmpty()) {
        listWidget_list->clear();
        return;
    }

    // Disconnected while the list is rebuilt, so the row changes from clearing and refilling do
    // not swap the page.
    disconnect(listWidget_list, SIGNAL(currentRowChanged(int)), this, SLOT(deviceSerialPort_currentIndexChanged(int)));
    listWidget_list->clear();
    for (const deviceModel_ts& model : qAsConst(shownModelList))
        listWidget_list->addItem(model.modelName);
    // Shows the first match's info, but the page only changes once a row is picked.
    showModelInfo(0, true);
    connect(listWidget_list, SIGNAL(currentRowChanged(int)), this, SLOT(deviceSerialPort_currentIndexChanged(int)));
}

void MainWindow::deviceSerialPort_currentIndexChanged(int index)
{
    qDebug() << "deviceSerialPort_currentIndexChange" << index;
    if (!sender() || !sender()->objectName().contains(QStringLiteral("listWidget_list")))
        return;
    // The clear() in the filter slot can report row -1, which ends here.
    if (index < 0 || index >= shownModelList.size())
        return;

    showModelInfo(index, true);

    // removeWidget only detaches the page from the layout, so the hidden page survives to be shown
    // again later.
    widget_currend->hide();
    vBoxLayout->removeWidget(widget_currend);
    QWidget* page = shownModelList.at(index).formWidget;
    if (!page)
        page = registryView().at(placeholderModelIndex).formWidget;
    widget_currend = page;
    vBoxLayout->addWidget(widget_currend);
    widget_currend->show();
    qDebug() << "widget_currend" << widget_currend;
    qDebug() << "vBoxLayout count" << vBoxLayout->count();
}

void MainWindow::displayConsole(QString arg)
{
    // Each entry is two log lines: a millisecond timestamp with a separator, then the indented
    // text.
    logDisplay_ui->set(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral("------------"));
    logDisplay_ui->set(QStringLiteral("   ") + arg);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    qDebug() << "mouseMoveEvent" << mouseMoveCount++;
    // Passed on after counting, so the base class still handles the event.
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    QMainWindow::keyPressEvent(event);
}
