/*
 * Tests registry access at two levels: GetRegistryValue and SetRegistryValue, which take a full
 * path beginning with the root's name, and the registry functions, which take the root apart from
 * the key. The upper level tells failures apart: a malformed path gives a message and an empty
 * text, an unknown root a silent empty text, and a missing key or value the text "Error". Further
 * tests cover what is built on it, such as the company id, Windows version, saved settings and
 * currency symbol. Stored values stay from one test to the next, so tests use names of their own
 * or put settings back.
 */
#include "installation.h"
#include "launcher.h"
#include "modGetSystemInfo.h"
#include "modRegistry.h"
#include "msgbox.h"
#include "programfolder.h"
#include "registry.h"
#include "testenv.h"
#include "usersettings.h"

#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Full paths with the root's name in front, the form the text functions take; the registry
// functions would want the root and the rest separately.
const QString kProgram = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle");
const QString kVersion
    = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
const QString kReader = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe");
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so the messages counted in a test are its
    // own. It leaves stored values alone.
    void init() { msgbox::ClearShown(); }

    // A fresh user has the program's key, so the company id can be stored at once.
    void readBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        const QString forty = QStringLiteral("0123456789ABCDEFGHIJ0123456789abcdefghij");
        // The cut depends on the value's name: of the 40 characters, the first 32 come back,
        // ending in "9ab". The same text under another name, three rows down, comes back whole.
        QTest::newRow("company id of 40") << "txtLocationDB" << forty << forty.left(32);
        QTest::newRow("company id of 20") << "txtLocationDB" << forty.left(20) << forty.left(20);
        // Without a trim argument a read drops blanks at the end and keeps those in front.
        QTest::newRow("trailing blanks dropped") << "frmTrips.grdTrips"
                                                 << "  1,2,3  "
                                                 << "  1,2,3";
        QTest::newRow("other values not cut") << "frmTrips.grdList" << forty << forty;
        // The euro sign counts as one here: in UTF-8 these 255 characters would be 765 bytes and
        // far over the limit.
        QTest::newRow("255 bytes fit")
            << "Long" << QString(255, QChar(0x20AC)) << QString(255, QChar(0x20AC));
        // One past the limit gives "Error" and not a shortened text, so a caller cannot mistake a
        // part for the whole.
        QTest::newRow("256 bytes do not") << "Long" << QString(256, u'x') << "Error";
        QTest::newRow("300 characters") << "Long" << QString(300, u'x') << "Error";
        QTest::newRow("empty value") << "Empty"
                                     << ""
                                     << "";
    }
    void readBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QString, read);
        SetRegistryValue(kProgram, name, written);
        QCOMPARE(GetRegistryValue(kProgram, name), read);
        // Even the rows that read "Error" show no message; that is kept for a malformed path.
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void companionTrim()
    {
        SetRegistryValue(kProgram, "txtLocationDB", "  ACME01  ");
        QCOMPARE(GetRegistryValue(kProgram, "txtLocationDB"), "  ACME01");
        // The same stored value is read twice, so the blanks were kept in the store and the
        // trimming belongs to the read.
        QCOMPARE(GetRegistryValue(kProgram, "txtLocationDB", RegistryTrim::Both), "ACME01");
    }

    // The program folder's company wins over the user's shared value, which another folder
    // of the user may have written; a folder of this version never takes that one, an
    // older folder takes it and keeps it as its own at once.
    void folderCompanyWins()
    {
        // Writes straight to the user's key, as another folder would, without touching this
        // folder's own setting.
        const auto shared = [](const QString& id) {
            registry::WriteValue(registry::Root::CurrentUser, registry::kProgramKey,
                "txtLocationDB", id);
        };
        // Reads the folder's own setting directly, to tell a company that was adopted from one
        // that was merely returned.
        const auto own = [] {
            return installation::Value("Station", "CompanyID").toString();
        };
        // Storing the id through the text function also gives it to the folder: after the shared
        // value changes in the next line, "OwnCompany01" is still what both reads return.
        SetRegistryValue(kProgram, "txtLocationDB", "OwnCompany01");
        shared("OtherFolder02");
        QCOMPARE(ProgramFolderCompanyID(RegistryTrim::Both), QString("OwnCompany01"));
        QCOMPARE(GetRegistryValue(kProgram, "txtLocationDB"), QString("OwnCompany01"));
        // A new folder, no company of its own yet: the set-up asks, as for a new user.
        QSettings(installation::File(), QSettings::IniFormat).remove("Station/CompanyID");
        QVERIFY(programfolder::KeepsOwnSettings());
        // The shared value still holds "OtherFolder02" at this point, so "Error" shows that it was
        // passed over, and the next line that it was not copied either.
        QCOMPARE(ProgramFolderCompanyID(RegistryTrim::Both), QString("Error"));
        QCOMPARE(own(), QString());
        // A folder made before folders kept their own.
        QVERIFY(QFile::remove(programfolder::Path(programfolder::kOwnSettingsMarker)));
        // Puts the marker back even when a comparison below returns early; without it later tests
        // would run in a folder treated as an older one.
        auto restore = qScopeGuard([] {
            (void)testenv::WriteFile(programfolder::Path(programfolder::kOwnSettingsMarker), {});
        });
        QCOMPARE(ProgramFolderCompanyID(RegistryTrim::Both), QString("OtherFolder02"));
        // The read itself stored the id in the folder, which is why the change to "ThirdFolder03"
        // below has no effect.
        QCOMPARE(own(), QString("OtherFolder02"));
        shared("ThirdFolder03");
        QCOMPARE(ProgramFolderCompanyID(RegistryTrim::Both), QString("OtherFolder02"));
    }

    void badPath_data()
    {
        QTest::addColumn<QString>("path");
        // Root names are matched with their case, so this path counts as malformed although its
        // key exists in upper case.
        QTest::newRow("lower-case root") << "hkey_current_user\\SOFTWARE\\Palvern Inc\\Tavelle";
        QTest::newRow("ends with backslash") << kProgram + "\\";
        QTest::newRow("root with backslash") << "HKEY_CURRENT_USER\\";
    }
    void badPath()
    {
        QFETCH(QString, path);
        const QString message = "Incorrect Format:\n\n" + path;
        QCOMPARE(GetRegistryValue(path, "txtLocationDB"), QString());
        SetRegistryValue(path, "Written", "x");
        // One message comes from the read and one from the write, with equal text, in the order of
        // the calls.
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ message, message }));
        QCOMPARE(msgbox::Shown().first().buttons, int(vbOKOnly));
        // The write must not have landed under the program's key, which is what one of the rows
        // names apart from its last backslash.
        QCOMPARE(GetRegistryValue(kProgram, "Written"), "Error");
    }

    void unknownRootReadsEmpty()
    {
        // The path is well formed and just its root is unknown, so both calls do nothing and stay
        // silent, unlike those in badPath.
        QCOMPARE(GetRegistryValue("HKEY_NOWHERE\\SOFTWARE", "x"), QString());
        SetRegistryValue("HKEY_NOWHERE\\SOFTWARE", "x", "y");
        QVERIFY(msgbox::Shown().isEmpty());
        // The lookup gives no root at all for mixed case, rather than a default one that a write
        // could then hit.
        QVERIFY(!GetRootKey("HKEY_Current_User"));
        QCOMPARE(GetRootKey("HKEY_DYN_DATA"), registry::Root::DynData);
    }

    void missingKeyIsNotCreated()
    {
        const QString missing = kProgram + "\\Missing";
        // The write is dropped without a message. Creating a key takes registry::CreateKey, so a
        // mistyped path leaves nothing behind.
        SetRegistryValue(missing, "Value", "x");
        QCOMPARE(GetRegistryValue(missing, "Value"), "Error");
        QVERIFY(!registry::KeyExists(
            registry::Root::CurrentUser, "SOFTWARE\\Palvern Inc\\Tavelle\\Missing"));
        // A missing value in an existing key reads the same as a missing key.
        QCOMPARE(GetRegistryValue(kProgram, "NeverWritten"), "Error");
    }

    void namesAreCaseSensitive()
    {
        SetRegistryValue(kProgram, "Mixed", "x");
        QCOMPARE(GetRegistryValue(kProgram, "mixed"), "Error");
        // Here the value's name is right and the case of one key part is wrong, so key paths are
        // compared with their case too. The Windows registry itself ignores case.
        QCOMPARE(GetRegistryValue("HKEY_CURRENT_USER\\software\\Palvern Inc\\Tavelle", "Mixed"),
            "Error");
    }

    void programKeyPath() { QCOMPARE(ProgramKeyPath(), kProgram); }

    void subKeysInRegistryOrder()
    {
        using registry::Root;
        const QString accounts = "Software\\Mail\\Accounts";
        // Made out of order on purpose, as the list below is expected sorted. Creating
        // "00000001\Deep" also makes "00000001", and the deeper key must not show up in the list.
        for (const char* name : { "00000002", "b", "00000001\\Deep", "A" })
            QVERIFY(registry::CreateKey(Root::CurrentUser, accounts + "\\" + QString(name)));
        // A value in the same key, which the list of sub keys has to leave out.
        QVERIFY(registry::WriteValue(Root::CurrentUser, accounts, "NotAKey", "x"));
        QCOMPARE(registry::SubKeys(Root::CurrentUser, accounts),
            QStringList({ "00000001", "00000002", "A", "b" }));
        QCOMPARE(registry::SubKeys(Root::CurrentUser, accounts + "\\A"), QStringList());
        // A missing key gives no list, while an existing key without sub keys gives an empty one;
        // callers can tell the two apart.
        QVERIFY(!registry::SubKeys(Root::CurrentUser, accounts + "\\Missing"));
        QVERIFY(registry::SubKeys(Root::CurrentUser, "Software")->contains("Mail"));
    }

    void valueKinds()
    {
        using registry::Root;
        using registry::ValueKind;
        const QString key = "Software\\Mail\\Profile";
        QVERIFY(registry::CreateKey(Root::CurrentUser, key));
        // The length is passed because the first NUL would otherwise end the array after one byte.
        const QByteArray utf16("A\0c\0\0\0", 6); // "Ac" and its NUL, as mail profiles keep texts
        QVERIFY(registry::WriteNumber(Root::CurrentUser, key, "SMTP Port", 587));
        QVERIFY(registry::WriteBytes(Root::CurrentUser, key, "Account Name", utf16));
        // A text that looks like a written-out number must come back as text, so the kind has to
        // be kept apart from the content.
        QVERIFY(registry::WriteValue(Root::CurrentUser, key, "Looks Like A Number", "dword:5"));
        // As with texts, a number is not written when its key is missing.
        QVERIFY(!registry::WriteNumber(Root::CurrentUser, key + "\\Missing", "SMTP Port", 1));

        const auto port = registry::ReadTypedValue(Root::CurrentUser, key, "SMTP Port");
        QVERIFY(port);
        QCOMPARE(port->kind, ValueKind::Number);
        QCOMPARE(port->number, 587u);
        const auto name = registry::ReadTypedValue(Root::CurrentUser, key, "Account Name");
        QVERIFY(name);
        QCOMPARE(name->kind, ValueKind::Bytes);
        QCOMPARE(name->bytes, utf16);
        const auto text = registry::ReadTypedValue(Root::CurrentUser, key, "Looks Like A Number");
        QCOMPARE(text->kind, ValueKind::Text);
        QCOMPARE(text->text, QString("dword:5"));
        QVERIFY(!registry::ReadTypedValue(Root::CurrentUser, key, "Missing"));

        // A text read does not take a number or bytes for a text.
        QVERIFY(!registry::ReadValue(Root::CurrentUser, key, "SMTP Port"));
        QCOMPARE(GetRegistryValue("HKEY_CURRENT_USER\\" + key, "SMTP Port"), "Error");
        // Writing another kind replaces the value.
        QVERIFY(registry::WriteValue(Root::CurrentUser, key, "SMTP Port", "25"));
        // The name held a number before; the last write decides the kind, and no trace of the old
        // one remains.
        QCOMPARE(
            registry::ReadTypedValue(Root::CurrentUser, key, "SMTP Port")->kind, ValueKind::Text);
        // The largest value of 32 bits; passing through a signed number on the way would change
        // it.
        QVERIFY(registry::WriteNumber(Root::CurrentUser, key, "SMTP Port", 4294967295u));
        QCOMPARE(
            registry::ReadTypedValue(Root::CurrentUser, key, "SMTP Port")->number, 4294967295u);
    }

    void rootAlone()
    {
        // A path may be the root's name alone, without a backslash; the value then belongs to the
        // root and not to a key below.
        SetRegistryValue("HKEY_CURRENT_USER", "AtRoot", "root value");
        QCOMPARE(GetRegistryValue("HKEY_CURRENT_USER", "AtRoot"), "root value");
        QCOMPARE(GetRegistryValue(kProgram, "AtRoot"), "Error");
    }

    void windowsVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preVista");
        // Writes nothing, so it has to come before the other rows, whose version stays stored once
        // written.
        QTest::newRow("stand-in answer") << "" << false;
        QTest::newRow("XP") << "5.1" << true;
        QTest::newRow("Vista") << "6.0" << false;
        // Has to be compared as a number: as text "10.0" would sort before "6.0" and count as
        // older than Vista.
        QTest::newRow("10") << "10.0" << false;
        // Text that is no number falls on the old side, as a version below 6 does.
        QTest::newRow("not a number") << "abc" << true;
    }
    void windowsVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, preVista);
        if (!version.isEmpty())
            SetRegistryValue(kVersion, "CurrentVersion", version);
        QCOMPARE(IsPreVistaWindows(), preVista);
    }

    void pdfReaderFromSetting()
    {
        // Any existing program will do as the reader, and sh can be expected on the test machine.
        const QString program = QStandardPaths::findExecutable("sh");
        QVERIFY(!program.isEmpty());
        installation::SetValue("Installation", "PdfReader", program);
        // The value is answered from the setting, and it is the program's folder, without the file
        // name.
        QCOMPARE(GetRegistryValue(kReader, "Path"), QFileInfo(program).absolutePath());
        installation::SetValue("Installation", "PdfReader", "");
    }

    void currencySymbolIsPerUser()
    {
        const QString locale = QLocale::system().currencySymbol();
        // Some locales, such as C, have no symbol; a dollar sign is then expected, so the test
        // holds on any machine.
        const QString fromLocale = locale.isEmpty() ? QString("$") : locale;
        QCOMPARE(GetLocaleString(20), fromLocale);
        SetCurrencySymbol(QString(QChar(0x20AC)));
        QCOMPARE(GetLocaleString(20), QString(QChar(0x20AC)));
        QCOMPARE(GetUserLocaleInfo(20), QString(QChar(0x20AC)));
        // A box applied empty is no symbol: the locale's comes back.
        SetCurrencySymbol("");
        QCOMPARE(GetLocaleString(20), fromLocale);
    }

    void userSettings()
    {
        // Nothing is saved yet, so the given default comes back; after the first save the same
        // call returns "7".
        QCOMPARE(GetSetting("Tavelle", "Settings", "Last Tip", "0"), "0");
        SaveSetting("Tavelle", "Settings", "Last Tip", "7");
        SaveSetting("Tavelle", "Settings", "Show Tips at Startup", "1");
        QCOMPARE(GetSetting("Tavelle", "Settings", "Last Tip", "0"), "7");
        QCOMPARE(GetSetting("Tavelle", "Settings", "Show Tips at Startup"), "1");
        // The application's name is part of the key, so another application's equal section and
        // name stay unset.
        QCOMPARE(GetSetting("Inboxer", "Settings", "Last Tip", "none"), "none");
        // Saved settings are ordinary registry values and can be read by their full path.
        QCOMPARE(GetRegistryValue(
                     "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Tavelle\\Settings",
                     "Last Tip"),
            "7");
    }

    void openUrlInBrowser()
    {
        launcher::Recording recording;
        // On success just a result other than "Error" is promised, so the test does not name one.
        QVERIFY(OpenUrlInBrowser("http://127.0.0.1:8080/Kp/VideoTutorial.asp") != "Error");
        QCOMPARE(recording.launches().size(), 1);
        QCOMPARE(recording.launches().first().document,
            QUrl("http://127.0.0.1:8080/Kp/VideoTutorial.asp"));
        // From here the recording reports launches as failed, which OpenUrlInBrowser passes on as
        // "Error".
        recording.setResult(false);
        QCOMPARE(OpenUrlInBrowser("http://127.0.0.1/"), "Error");
    }

    void userAndMachine()
    {
        QVERIFY(!GetWindowsUserName().isEmpty());
        QCOMPARE(GetMachineName(), QSysInfo::machineHostName());
    }
};

TAVELLE_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
