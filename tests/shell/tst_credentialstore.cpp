// The credential store against a real keyring in a private D-Bus session.
#include "platform/credentialstore.h"

#include <QtTest>

using credentialStore::Result;

// The slots share one store, and each uses its own entry names so that one slot's entries do not
// affect the other's checks.
class tst_CredentialStore : public QObject {
    Q_OBJECT

private slots:
    // Walks one entry through its life: a read before any write, two writes where the second
    // replaces the first, then a removal.
    void roundTrip()
    {
        // Both the name and the secret hold non-ASCII text, so both must come back through the
        // store unchanged.
        const QString entry = QStringLiteral("mqtt_profile_测试");
        QString secret = QStringLiteral("untouched");
        // A read that finds nothing must leave the output argument alone, and the preset text
        // shows that it does.
        QCOMPARE(credentialStore::read(entry, &secret), Result::NotFound);
        QCOMPARE(secret, QStringLiteral("untouched"));

        QCOMPARE(credentialStore::write(entry, QStringLiteral("pä$$wörd 密码")), Result::Ok);
        QCOMPARE(credentialStore::read(entry, &secret), Result::Ok);
        QCOMPARE(secret, QStringLiteral("pä$$wörd 密码"));

        QCOMPARE(credentialStore::write(entry, QStringLiteral("second")), Result::Ok);
        QCOMPARE(credentialStore::read(entry, &secret), Result::Ok);
        QCOMPARE(secret, QStringLiteral("second"));

        QCOMPARE(credentialStore::remove(entry), Result::Ok);
        QCOMPARE(credentialStore::read(entry, &secret), Result::NotFound);
        // After the removal, the read fails again and the output still holds the last secret it
        // was given.
        QCOMPARE(secret, QStringLiteral("second"));
    }

    void entriesAreSeparate()
    {
        QCOMPARE(credentialStore::write(QStringLiteral("a"), QStringLiteral("1")), Result::Ok);
        QCOMPARE(credentialStore::write(QStringLiteral("b"), QStringLiteral("2")), Result::Ok);
        QString secret;
        QCOMPARE(credentialStore::read(QStringLiteral("a"), &secret), Result::Ok);
        QCOMPARE(secret, QStringLiteral("1"));
        // Removing a must leave b readable, so removal is tied to the entry name and does not
        // clear the whole store.
        QCOMPARE(credentialStore::remove(QStringLiteral("a")), Result::Ok);
        QCOMPARE(credentialStore::read(QStringLiteral("b"), &secret), Result::Ok);
        QCOMPARE(secret, QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(tst_CredentialStore)
#include "tst_credentialstore.moc"
