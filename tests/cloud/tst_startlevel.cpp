#include "cloudfixture.h"

#include "app/mainwindow.h"
#include "catalogue/modelpagetable.h"
#include "cloud/accountlogin.h"
#include "platform/processexit.h"

#include <QtTest>
#include <testkit.h>

using namespace cloudfixture;

// A remembered level-255 login happens before the window builds its forms.
class tst_StartLevel : public QObject {
    Q_OBJECT

private slots:
    void levelReachesTheBuilders()
    {
        testkit::LocalHttpServer server;
        QVERIFY(server.listen());
        server.setReply("/user_infor/login", jsonReply(200, okBody));
        server.setReply("/user_infor/get", jsonReply(200, role255Body));
        setSetting("api_baseUrl", server.baseUrl());
        setSetting("login_flag", "OK");
        setSetting("account_name", "root");

        QList<int> levels;
        ModelPageEntry entry;
        entry.build = [&levels](int level) {
            levels.append(level);
            deviceModel_ts model;
            model.deviceType = 3;
            return model;
        };
        setModelPageTable({entry, entry});
        QList<int> exits;
        processExit::setExitFunction([&exits](int status) { exits.append(status); });

        auto* window = new MainWindow;
        QCOMPARE(levels, (QList<int>{255, 255}));
        QCOMPARE(account_ui->user_clientLevel, 255);
        QCOMPARE(account_ui->pushButton_account->text(), QStringLiteral("root"));
        QCOMPARE(account_ui->pushButton_account->size(), QSize(70, 70));
        QCOMPARE(server.requests().at(0).path, QByteArray("/user_infor/login"));
        QCOMPARE(server.requests().at(1).path, QByteArray("/user_infor/get"));
        delete window;
        QCOMPARE(exits, QList<int>{0});
        resetModelPageTable();
    }
};

QTEST_MAIN(tst_StartLevel)
#include "tst_startlevel.moc"
