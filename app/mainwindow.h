#pragma once

#include "common/itemunit.h"
#include "common/processstatus.h"
#include "protocols/handlercontext.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class MainWindow;
}

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class QWidget;

// The one application window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow* ui = nullptr;
    QTimer* mainTimer = nullptr;
    quint8 configModeRequest = CONFIG_MODE_NONE;
    bool inConfigMode = false;
    qint32 statusCountdown = 0;

    QStringList freqBandList;
    QStringList packetFormatList;

public slots:
    // Status indicator and main timer.
    void proccessStatus(quint32 timeout, quint8 status, QString infor);
    void Delay_MSec(uint msec);
    void initialize_mainTimer(int timeout_ms);
    void mainTimerCallback();

    // Model list.
    void deviceSerialPort_textChanged(QString text);
    void deviceSerialPort_currentIndexChanged(int index);

    // Log.
    void displayConsole(QString arg);
    // Decodes one module reply into the log tab, the status and the version.
    void decodeCmdProcess(QByteArray src);

    // Menu, remote mode, About page, update.
    void action_mqttParams_triggered();
    void checkBox_remoteOperation_stateChanged(int state);
    void pushButton_clearParams_clicked();
    void pushButton_socket_setting_clicked();
    void appUpdateInfoCallback(void* reply);
    void pushButtonJumpThisVersion_clicked();
    void pushButtonUpdate_clicked();
    void pushButtonClose_clicked();
    void appUpdateDownloadCallback(void* reply);

    // Model command handlers, one per configurable model.
    void configClick_RM1102(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM1102_NEW(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM1104(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM1104_CB(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM1201(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM0403(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM0605(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM0706_NEW(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM1104_CD(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM0124B(int index, QList<itemUnit_ts>* paramsList, QString objectname, QWidget* arg);
    void configClick_RM0302(int index, QList<itemUnit_ts>* paramsList, QString objectname);
    void configClick_GW_D48(int index, QList<itemUnit_ts>* paramsList, QString objectname);
    void configClick_GW_D48B(int index, QList<itemUnit_ts>* paramsList, QString objectname);
    // The GW_D48B form's ping console for the typed address.
    void openPingConsole(QString address);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the model handlers reach of the window.
    HandlerContext& handlerContext();
    std::unique_ptr<HandlerContext> windowContext;

    void buildModelPages();
    QWidget* buildModelPanel();
    QWidget* buildAboutPage();
    void readWorkParams();
    void runUpdateCheck();
    void showModelInfo(int shownIndex, bool resizePicture);
    // Opens the update prompt for a newer version.
    void openUpdatePrompt(const QString& notes);
    // The blocking download of the newest program.
    void requestUpdateDownload();
};

// Window widgets shared with the handlers and the update flow.
extern QLabel* label_status;
extern QCheckBox* checkBox_remoteOperation;
extern QCheckBox* checkBox_netDevice;
extern QVBoxLayout* vBoxLayout;
extern QWidget* widget_currend;
extern QTabWidget* tabWidget_main;
extern QListWidget* listWidget_list;
extern QLineEdit* lineEdit_deviceFilter;
extern QLabel* label_modelName;
extern QLabel* label_chipName;
extern QLabel* label_softVersion;
extern QLabel* label_maxTxPower;
extern QLabel* label_supplyVoltage;
extern QLabel* label_remark;
extern QLabel* label_picture;
extern QLabel* label_latestVersion;
extern QLabel* label_updateDot;
extern QLabel* label_tabUpdateDot;
extern QPushButton* pushButton_appUpdate;
extern QWidget* widget_updatePrompt;
extern MainWindow* mainWindow_handle;

constexpr quint8 defaultModelIndex = 1;

// The label size a picture of this size gets in the model panel.
QSize pictureLabelSize(const QSize& pictureSize);

// A version text read as an unsigned decimal number; 0 when it is none.
quint64 versionNumber(const QString& version);
