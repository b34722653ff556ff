/*
 * Checks that a password enciphered for storage comes back unchanged, and that a stored form which
 * cannot be deciphered gives an empty string and a warning. The tests share one key file, which
 * Encipher makes when there is none. They remove or replace it as they go, so their order matters.
 */
#include "passwordcipher.h"
#include "testenv.h"

#include <QtTest>

class TestPasswordCipher : public QObject {
    Q_OBJECT

    void expectWarning()
    {
        // Holds for one message only and fails the test if none comes, so it is called before each
        // Decipher that must warn.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be deciphered"));
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "s3cret";
        QTest::newRow("empty") << "";
        QTest::newRow("quotes, bars, tabs") << "O'Neil | \t\"x\"";
        QTest::newRow("beyond Windows-1252") << QString::fromUtf8("pässwörd€ 密码");
    }
    void roundTrip()
    {
        QFETCH(QString, password);
        QString error;
        const QString stored = Encipher(password, &error);
        QVERIFY2(!stored.isEmpty(), qPrintable(error));
        QVERIFY(QRegularExpression("^[A-Za-z0-9+/]+=*$").match(stored).hasMatch());
        if (!password.isEmpty())
            QVERIFY(!stored.contains(password));
        QCOMPARE(Decipher(stored), password);
        // A fresh nonce each time: equal passwords do not show as equal stored forms.
        QVERIFY(Encipher(password) != stored);
    }

    void keyFile()
    {
        QVERIFY(!Encipher("x").isEmpty());
        QFileInfo key(CipherKeyFile());
        QVERIFY(key.exists());
        QCOMPARE(key.size(), 32);
        // Qt also reports the current user's own rights, which are masked out here; what remains
        // must be read and write for the owner alone.
        QCOMPARE(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);
    }

    void formsThatDoNotDecipher()
    {
        const QString stored = Encipher("s3cret");
        QCOMPARE(Decipher(""), QString());

        QString changed = stored;
        // Swaps one character for another that is still Base64, so the damage is not visible in
        // the alphabet.
        changed[4] = changed[4] == 'A' ? 'B' : 'A';
        expectWarning();
        QCOMPARE(Decipher(changed), QString());
        expectWarning();
        QCOMPARE(Decipher(stored.left(stored.size() - 8)), QString());
        expectWarning();
        QCOMPARE(Decipher("s3cret"), QString());

        // Another installation's key.
        QVERIFY(QFile::remove(CipherKeyFile()));
        // Once with the key gone, and again after Encipher has made a new one.
        expectWarning();
        QCOMPARE(Decipher(stored), QString());
        QVERIFY(!Encipher("x").isEmpty());
        expectWarning();
        QCOMPARE(Decipher(stored), QString());
    }

    void keyThatCannotBeRead()
    {
        QVERIFY(QFile::remove(CipherKeyFile()));
        // A folder in the key's place exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(CipherKeyFile()));
        QString error;
        QCOMPARE(Encipher("s3cret", &error), QString());
        QVERIFY(error.contains("cipher.key"));
        QVERIFY(QDir().rmdir(CipherKeyFile()));
    }
};

TAVELLE_TEST_MAIN(TestPasswordCipher)
#include "tst_passwordcipher.moc"
