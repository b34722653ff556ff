/*
 * Checks that filling a program folder from a shipped set adds what is new and leaves the user's
 * changes alone. programfolder::Fill runs on temporary folders, often twice, and the files are
 * then compared byte for byte or read through QSettings or the installation functions. Those
 * functions work on one current file, so a test that points UseFile elsewhere sets it back with a
 * scope guard. The translation tests hold database rows to the same rule: missing rows are added
 * by key and edited texts stay, first through SeedTranslationDatabase in memory and then through
 * OpenLocalDatabases.
 */
#include "ftpaccounts.h"
#include "globals.h"
#include "installation.h"
#include "modCreditCardPayment.h"
#include "modLocalDatabase.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "translationseed.h"

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QByteArray kOlderIni = "; Settings of this installation.\n"
                             "[Installation]\n"
                             "ServiceHost=127.0.0.1:8080\n"
                             "; The crontab program.\n"
                             "Crontab=crontab\n";
// Differs from kOlderIni in three ways: ServiceHost has another value, which must not replace an
// installed one; InvoiceTemplates is a new key with a comment in a group already there;
// [DataService] is a group the older file lacks.
const QByteArray kNewerIni = "; Settings of this installation.\n"
                             "[Installation]\n"
                             "ServiceHost=127.0.0.1:9090\n"
                             "; The crontab program.\n"
                             "Crontab=crontab\n"
                             "; The invoice template folder.\n"
                             "InvoiceTemplates=Templates\n"
                             "\n"
                             "[DataService]\n"
                             "RowLimit=32767\n";

// The set of files one version ships, in a folder of its own.
void Ship(const QString& folder, bool newer)
{
    // A failing QVERIFY returns from Ship alone: the test is marked failed, but its caller goes on
    // with an incomplete set.
    QVERIFY(testenv::WriteFile(folder + "/installation.ini", newer ? kNewerIni : kOlderIni));
    QVERIFY(testenv::WriteFile(folder + "/softwareID.id", "marker"));
    QVERIFY(testenv::WriteFile(
        folder + "/Customers.rpt", newer ? "customers, newer layout" : "customers"));
    if (newer)
        QVERIFY(testenv::WriteFile(folder + "/Templates/Invoice.rpt", "invoice template"));
}

TranslationRow TranslatedRow(const QString& field, const QString& text)
{
    // Only the field and the text vary, so two rows made with the same field share a key however
    // their texts differ.
    return { "English", "MSGBOX", field, "", text, text };
}

QStringList Texts(sqlite3* db)
{
    QStringList texts;
    // SourceField is compared as a number, since as text "10" would come before "2".
    SqliteStatement s(db,
        "SELECT SourceField || '=' || TranslatedText FROM Translations "
        "ORDER BY CAST(SourceField AS INTEGER)");
    while (s.step() == SQLITE_ROW)
        texts << s.text(0);
    return texts;
}

} // namespace

// A later version's files, settings and texts reach an installation filled by an older one,
// and nothing the user or the programs changed is undone.
class TestProgramFill : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void laterVersionAddsWhatIsMissing()
    {
        QTemporaryDir older, newer, folder;
        Ship(older.path(), false);
        Ship(newer.path(), true);
        // The folder to fill comes first, the shipped set second. The older set has no
        // Templates/Invoice.rpt, so that file is new to the folder when the newer set arrives.
        QVERIFY(programfolder::Fill(folder.path(), older.path()));
        QCOMPARE(testenv::ReadFile(folder.filePath("softwareID.id")), QByteArray("marker"));
        QCOMPARE(testenv::ReadFile(folder.filePath("installation.ini")), kOlderIni);
        QVERIFY(QDir(folder.filePath("Temp Files")).exists());

        // The user edits a template and a setting; the first run deletes its marker.
        QVERIFY(
            testenv::WriteFile(folder.filePath("Customers.rpt"), "customers, the user's layout"));
        {
            // The inner block matters: QSettings writes its change to disk at the latest when it
            // is destroyed, and the next Fill must find the edited host in the file.
            QSettings ini(folder.filePath("installation.ini"), QSettings::IniFormat);
            ini.setValue("Installation/ServiceHost", "db.example.com");
        }
        QVERIFY(QFile::remove(folder.filePath("softwareID.id")));

        // Three cases meet in this call. Invoice.rpt was never delivered and is added;
        // Customers.rpt was delivered and edited, so the newer layout is not copied over it;
        // softwareID.id was delivered and deleted, so it does not come back.
        QVERIFY(programfolder::Fill(folder.path(), newer.path()));
        QCOMPARE(testenv::ReadFile(folder.filePath("Templates/Invoice.rpt")),
            QByteArray("invoice template"));
        QCOMPARE(testenv::ReadFile(folder.filePath("Customers.rpt")),
            QByteArray("customers, the user's layout"));
        QVERIFY(!QFile::exists(folder.filePath("softwareID.id")));
        QSettings ini(folder.filePath("installation.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value("Installation/ServiceHost").toString(), QString("db.example.com"));
        QCOMPARE(ini.value("Installation/Crontab").toString(), QString("crontab"));
        QCOMPARE(ini.value("Installation/InvoiceTemplates").toString(), QString("Templates"));
        QCOMPARE(ini.value("DataService/RowLimit").toString(), QString("32767"));
        // Read as raw text because QSettings shows only keys and values, and the comment above a
        // new key must arrive with it.
        QVERIFY(testenv::ReadFile(folder.filePath("installation.ini"))
                    .contains("; The invoice template folder.\nInvoiceTemplates=Templates\n"));

        // A second start changes nothing more.
        const QByteArray settled = testenv::ReadFile(folder.filePath("installation.ini"));
        QVERIFY(programfolder::Fill(folder.path(), newer.path()));
        QCOMPARE(testenv::ReadFile(folder.filePath("installation.ini")), settled);
        QVERIFY(!QFile::exists(folder.filePath("softwareID.id")));
    }

    // The settings hold the signature parts and the scramble keys, the marker the first
    // run's enciphered text: only their owner reads them, also in a folder filled before.
    void secretsAreReadableByTheirOwnerOnly()
    {
        QTemporaryDir shipped, folder;
        Ship(shipped.path(), false);
        QVERIFY(programfolder::Fill(folder.path(), shipped.path()));
        const auto mode = [&](const char* name) {
            // On Unix, Qt reports the file owner's rights and the current user's rights as
            // separate flags. The mask drops the owner flags, so the result can be compared with
            // ownerOnly, which is built from the user flags.
            return int(QFileInfo(folder.filePath(name)).permissions()
                & (QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup
                    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther));
        };
        const int ownerOnly = int(QFile::ReadUser | QFile::WriteUser);
        const int everyoneReads = ownerOnly | int(QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(mode("installation.ini"), ownerOnly);
        QCOMPARE(mode("softwareID.id"), ownerOnly);
        QCOMPARE(mode("Customers.rpt"), everyoneReads);

        // Delivered readable by all before: tightened when a program fills the folder again.
        const QFile::Permissions open
            = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        for (const char* name : { "installation.ini", "softwareID.id" })
            QVERIFY(QFile::setPermissions(folder.filePath(name), open));
        // Both files are already delivered and unchanged, so there is nothing to copy; the rights
        // must be tightened all the same, and the settings text must stay as it was.
        QVERIFY(programfolder::Fill(folder.path(), shipped.path()));
        QCOMPARE(mode("installation.ini"), ownerOnly);
        QCOMPARE(mode("softwareID.id"), ownerOnly);
        QCOMPARE(testenv::ReadFile(folder.filePath("installation.ini")), kOlderIni);

        // The test's own program folder, filled from the shipped set.
        QCOMPARE(int(QFileInfo(programfolder::Path("installation.ini")).permissions()
                     & (QFile::ReadGroup | QFile::ReadOther)),
            0);
    }

    void deletedSettingsComeBack()
    {
        QTemporaryDir shipped, folder;
        Ship(shipped.path(), true);
        QVERIFY(programfolder::Fill(folder.path(), shipped.path()));
        QVERIFY(QFile::remove(folder.filePath("installation.ini")));
        QVERIFY(QFile::remove(folder.filePath("Customers.rpt")));
        // The settings file is treated unlike the reports: once removed, it is written again whole
        // from the shipped set, while Customers.rpt, also delivered before, is left out.
        QVERIFY(programfolder::Fill(folder.path(), shipped.path()));
        QCOMPARE(testenv::ReadFile(folder.filePath("installation.ini")), kNewerIni);
        // A template the user removed stays removed.
        QVERIFY(!QFile::exists(folder.filePath("Customers.rpt")));
    }

    // The answer links' key is the company's, held by the data service: a station makes no
    // key of its own, and a key its settings hold (made by an earlier version, perhaps the
    // service's too) stays as it is.
    void noAnswerKeyMade()
    {
        QTemporaryDir shipped, fresh, older;
        const QByteArray shippedIni
            = "[Installation]\n; The key.\nResponseLinkKey=ShippedKey\nCrontab=crontab\n";
        QVERIFY(testenv::WriteFile(shipped.filePath("installation.ini"), shippedIni));
        QVERIFY(programfolder::Fill(fresh.path(), shipped.path()));
        QCOMPARE(testenv::ReadFile(fresh.filePath("installation.ini")), shippedIni);
        // Differs from the shipped text in its key value, its CR LF line ends and the lack of the
        // comment. Both shipped keys are present, so nothing is missing and the file must stay the
        // same to the byte.
        const QByteArray own = "[Installation]\r\nResponseLinkKey=OfficeKey\r\nCrontab=crontab\r\n";
        QVERIFY(testenv::WriteFile(older.filePath("installation.ini"), own));
        QVERIFY(programfolder::Fill(older.path(), shipped.path()));
        QCOMPARE(testenv::ReadFile(older.filePath("installation.ini")), own);
    }

    // A fresh folder's first start makes the office's keys: none is the shipped value, and
    // no two folders share one; later starts keep them.
    void firstStartMakesKeysOfItsOwn()
    {
        QTemporaryDir first, second;
        // The ":/" path reads the shipped set from the resources built into the program, the set
        // whose values ShippedSetting is compared with below.
        QVERIFY(programfolder::Fill(first.path(), ":/programfolder"));
        QVERIFY(programfolder::Fill(second.path(), ":/programfolder"));
        const QByteArray made = testenv::ReadFile(first.filePath("installation.ini"));
        QSettings one(first.filePath("installation.ini"), QSettings::IniFormat);
        QSettings two(second.filePath("installation.ini"), QSettings::IniFormat);
        for (const char* key : programfolder::kOfficeKeys) {
            const QString name = QStringLiteral("Installation/") + QLatin1String(key);
            const QString value = one.value(name).toString();
            QVERIFY2(value.size() >= 12, key);
            QVERIFY2(value != installation::ShippedSetting(QLatin1String(key)), key);
            QVERIFY2(value != two.value(name).toString(), key);
            // A "Previous" entry belongs to a key that was replaced while in use; in a fresh
            // folder nothing was scrambled under the shipped key, so there is none.
            QVERIFY2(!one.contains(name + QStringLiteral("Previous")), key);
        }
        // Every comment of the shipped file is still there.
        QVERIFY(made.contains("; The office's keys."));
        QVERIFY(programfolder::Fill(first.path(), ":/programfolder"));
        QCOMPARE(testenv::ReadFile(first.filePath("installation.ini")), made);
    }

    // A folder of an earlier version still holding shipped keys gets its own at its first
    // start of this one; a scramble key in use keeps its old value beside the new, for the
    // rows scrambled under it; the administrator's password it may have been made with and
    // keys of its own stay.
    void shippedKeysInUseReplaced()
    {
        // The installed file mixes the cases: the prefix and the card key hold shipped values and
        // are replaced, the suffix and the mail key are the office's own and stay, the
        // administrator's password is shipped but stays, and LocalDatabasePassword is absent and
        // gets made.
        QTemporaryDir folder;
        const QString shippedCard = installation::ShippedSetting("CardScrambleKey");
        const QString shippedPrefix = installation::ShippedSetting("SignaturePrefix");
        const QByteArray older = "[Installation]\r\nServiceHost=db.example.com:8080\r\n"
                                 "; ours\r\nSignaturePrefix="
            + shippedPrefix.toUtf8() + "\r\nSignatureSuffix=OfficeOwnSuffix\r\nCardScrambleKey="
            + shippedCard.toUtf8() + "\r\nMailScrambleKey=OfficeOwnMailKey\r\nInitialAdminPassword="
            + installation::ShippedSetting("InitialAdminPassword").toUtf8() + "\r\n";
        QVERIFY(testenv::WriteFile(folder.filePath("installation.ini"), older));
        QVERIFY(programfolder::Fill(folder.path(), ":/programfolder"));
        installation::UseFile(folder.filePath("installation.ini"));
        // Runs on each way out, also when a failing check returns early. Being declared after the
        // folder it is destroyed first, so the installation functions let go of the file before
        // the folder is deleted.
        const auto reset = qScopeGuard([] { installation::UseFile({}); });
        QVERIFY(installation::Setting("SignaturePrefix") != shippedPrefix);
        QCOMPARE(installation::Setting("SignatureSuffix"), QString("OfficeOwnSuffix"));
        QVERIFY(installation::Setting("CardScrambleKey") != shippedCard);
        QCOMPARE(installation::PreviousScrambleKey("CardScrambleKey"), shippedCard);
        QCOMPARE(installation::Setting("MailScrambleKey"), QString("OfficeOwnMailKey"));
        QVERIFY(installation::PreviousScrambleKey("MailScrambleKey").isEmpty());
        QCOMPARE(installation::Setting("InitialAdminPassword"),
            installation::ShippedSetting("InitialAdminPassword"));
        QCOMPARE(installation::Setting("ServiceHost"), QString("db.example.com:8080"));
        // LocalDatabasePassword came with this version: made, not shipped.
        QVERIFY(!installation::Setting("LocalDatabasePassword").isEmpty());
        QVERIFY(installation::Setting("LocalDatabasePassword")
            != installation::ShippedSetting("LocalDatabasePassword"));
        const QByteArray text = testenv::ReadFile(folder.filePath("installation.ini"));
        // The start of the file shows that replacing keys keeps the order of the lines, the
        // office's own comment and the CR LF line ends.
        QVERIFY(text.startsWith("[Installation]\r\nServiceHost=db.example.com:8080\r\n; ours\r\n"));
        // The previous key is kept once: a later start changes nothing.
        QVERIFY(programfolder::Fill(folder.path(), ":/programfolder"));
        QCOMPARE(testenv::ReadFile(folder.filePath("installation.ini")), text);
    }

    // The updater's password, scrambled under the shipped mail key, still reads once the
    // installation has made its own key; a later start changes nothing.
    void updatePasswordReadAfterTheMailKeyIsMade()
    {
        QTemporaryDir folder;
        const QString shippedMail = installation::ShippedSetting("MailScrambleKey");
        const QByteArray older = "[Installation]\nMailScrambleKey=" + shippedMail.toUtf8()
            + "\nUpdateFtpHost=127.0.0.1:2121\nUpdateFtpUser=tavelle\nUpdateFtpPassword="
            + ScrambleText("maker's pw", shippedMail).toUtf8() + "\n";
        QVERIFY(testenv::WriteFile(folder.filePath("installation.ini"), older));
        QVERIFY(programfolder::Fill(folder.path(), ":/programfolder"));
        installation::UseFile(folder.filePath("installation.ini"));
        const auto reset = qScopeGuard([] { installation::UseFile({}); });
        // Without this check the next one would prove little: the password would read just as well
        // if the mail key had never changed.
        QVERIFY(installation::Setting("MailScrambleKey") != shippedMail);
        // Only the plain password counts here. The test holds whether the stored text is scrambled
        // anew under the made key or read with the previous one.
        QCOMPARE(UpdateFtpAccount().password, QString("maker's pw"));
        const QByteArray text = testenv::ReadFile(folder.filePath("installation.ini"));
        QVERIFY(programfolder::Fill(folder.path(), ":/programfolder"));
        QCOMPARE(testenv::ReadFile(folder.filePath("installation.ini")), text);
    }

    // Both services refuse the shipped signing parts, saying why; the office's own pass.
    void signingPartsProblem()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("service.ini");
        // SetValue takes no path, so the file must be chosen before the first value is set. It
        // does not exist yet, which gives the "not set" case.
        installation::UseFile(file);
        const auto reset = qScopeGuard([] { installation::UseFile({}); });
        QVERIFY(installation::SigningPartsProblem().contains("not set"));
        installation::SetValue("Installation", "SignaturePrefix", installation::ShippedSetting("SignaturePrefix"));
        installation::SetValue("Installation", "SignatureSuffix", "OfficeOwnSuffix");
        // One shipped part is enough to be refused, even beside a suffix of the office's own. The
        // empty answer below means both parts pass.
        QVERIFY(installation::SigningPartsProblem().contains("shipped value"));
        installation::SetValue("Installation", "SignaturePrefix", "OfficeOwnPrefix");
        QCOMPARE(installation::SigningPartsProblem(), QString());
    }

    // A folder filled before the delivered files were listed has an empty ".filled".
    void folderOfTheFirstStamp()
    {
        QTemporaryDir shipped, folder;
        Ship(shipped.path(), true);
        // An empty stamp says the folder was filled but not with what. Files still there are kept,
        // Invoice.rpt is added as new, and the missing softwareID.id is taken as used up by the
        // first run, not as undelivered.
        QVERIFY(testenv::WriteFile(folder.filePath(".filled"), ""));
        QVERIFY(testenv::WriteFile(folder.filePath("installation.ini"), kOlderIni));
        QVERIFY(testenv::WriteFile(folder.filePath("Customers.rpt"), "customers"));
        QVERIFY(programfolder::Fill(folder.path(), shipped.path()));
        QCOMPARE(testenv::ReadFile(folder.filePath("Customers.rpt")), QByteArray("customers"));
        QCOMPARE(testenv::ReadFile(folder.filePath("Templates/Invoice.rpt")),
            QByteArray("invoice template"));
        QVERIFY(!QFile::exists(folder.filePath("softwareID.id")));
        QVERIFY(testenv::ReadFile(folder.filePath("installation.ini"))
                    .contains("InvoiceTemplates=Templates"));
    }

    void mergeKeepsTheInstalledText_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("shipped");
        QTest::addColumn<QString>("merged");
        // The installed value wins: x stays 1 though the shipped text says 2.
        QTest::newRow("nothing missing") << "[A]\nx=1\n"
                                         << "[A]\nx=2\n"
                                         << "[A]\nx=1\n";
        // The new key goes right after the last key of [A], before the blank line that parts it
        // from [B].
        QTest::newRow("key into its group, before the next") << "[A]\nx=1\n\n[B]\ny=1\n"
                                                             << "[A]\nx=1\nz=3\n[B]\ny=1\n"
                                                             << "[A]\nx=1\nz=3\n\n[B]\ny=1\n";
        // The shipped line ends in LF alone but takes on the CR LF of the installed text.
        QTest::newRow("CR LF kept") << "[A]\r\nx=1\r\n"
                                    << "[A]\nx=1\nz=3\n"
                                    << "[A]\r\nx=1\r\nz=3\r\n";
        // The installed text has no line end after x=1, so one is added, then a blank line, or [B]
        // would run into the value. The comment inside the new group comes along.
        QTest::newRow("new group at the end") << "[A]\nx=1"
                                              << "[B]\n; why\ny=2\n"
                                              << "[A]\nx=1\n\n[B]\n; why\ny=2\n";
        // A comment goes with the key right below it. This one stands above x, which is installed,
        // so w arrives without it although the comment names w too.
        QTest::newRow("comment of a key already there not copied")
            << "[A]\nx=1\n"
            << "[A]\n; about x and w\nx=1\nw=2\n"
            << "[A]\nx=1\nw=2\n";
    }
    void mergeKeepsTheInstalledText()
    {
        QFETCH(QString, installed);
        QFETCH(QString, shipped);
        QFETCH(QString, merged);
        QCOMPARE(programfolder::MergeMissingKeys(installed, shipped), merged);
    }

    void translationRowsAddedByKey()
    {
        SqliteDb db;
        QVERIFY(db.open(":memory:"));
        QVERIFY(SeedTranslationDatabase(
            db.handle(), { TranslatedRow("1", "One"), TranslatedRow("2", "Two") }));
        QVERIFY(db.exec("UPDATE Translations SET TranslatedText = 'Uno' WHERE SourceField = '1'"));
        // Row 1 exists with an edited text, so the newer wording is dropped; row 2 is the same and
        // must not appear twice; only row 3 is added.
        QVERIFY(SeedTranslationDatabase(db.handle(),
            { TranslatedRow("1", "One, newer"), TranslatedRow("2", "Two"),
                TranslatedRow("3", "Three") }));
        QCOMPARE(Texts(db.handle()), QStringList({ "1=Uno", "2=Two", "3=Three" }));
    }

    void localTranslationsToppedUpAtOpen()
    {
        QVERIFY(OpenLocalDatabases());
        const QString missing
            = "DELETE FROM Translations WHERE FormName = 'MSGBOX' AND SourceField = '21'";
        QVERIFY(gdbTranslation->exec(missing.toStdString()));
        QVERIFY(gdbTranslation->exec("UPDATE Translations SET TranslatedText = 'Mine' WHERE "
                                     "FormName = 'MSGBOX' AND SourceField = '22'"));
        // Both databases are let go so that the next call opens them afresh, since the missing
        // rows are filled in at opening.
        gdbTranslation.reset();
        gdbInvoice.reset();
        QVERIFY(OpenLocalDatabases());
        SqliteStatement s(gdbTranslation->handle(),
            "SELECT SourceField, TranslatedText FROM Translations WHERE FormName = 'MSGBOX' AND "
            "SourceField IN ('21', '22') ORDER BY SourceField");
        QCOMPARE(s.step(), SQLITE_ROW);
        // Row 21 was deleted and is back with its shipped text; row 22 was only edited and keeps
        // the edit.
        QCOMPARE(s.text(1), ShippedText("21"));
        QCOMPARE(s.step(), SQLITE_ROW);
        QCOMPARE(s.text(1), QString("Mine"));
    }

private:
    // Stands outside the private slots, so Qt Test does not run it as a test. The first row
    // matching form and field wins, and a field that is not shipped gives an empty text.
    static QString ShippedText(const QString& field)
    {
        for (const TranslationRow& r : ShippedTranslationRows())
            if (r.formName == "MSGBOX" && r.sourceField == field)
                return r.translatedText;
        return {};
    }
};

TAVELLE_TEST_MAIN(TestProgramFill)
#include "tst_programfill.moc"
