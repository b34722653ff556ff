/*
 * Drives the options window against a data service that the fixture runs, and checks what Apply,
 * Cancel and leaving a field do to the window and to the stored rows. The rows live in
 * UserDefinedCodes under System 'RG', one per option, keyed by the control's name. The order of
 * calls carries the meaning: a row stored before a test's first Options() is what the window
 * loads, while a row stored after it plays another station writing behind the window's back.
 * Message boxes are scripted, so an answer is queued before the click and the prompts are read
 * afterwards. The tests share one company, the window that Options() returns, gstrCompanyID and a
 * registry value, and init() sets these back before each test.
 */
#include "boxscreen.h"
#include "commandregistry.h"
#include "companystatements.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "discardcheck.h"
#include "frmOptions.h"
#include "globals.h"
#include "modCompanySetup.h"
#include "modDateFunctions.h"
#include "modOptions.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programkeys.h"
#include "testenv.h"
#include "vbruntime.h"
#include "windowfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// The 73 names that SettingsToSave is expected to give, in this order. The order is compared as
// well as the content, so a control added to or moved in the window needs the same change here.
// Applied options are also checked by walking this list in applyStoresEveryMarkedControl.
const QStringList kSavedInOrder { "txtMaxMessageLength", "txtTelephoneCountryCode",
    "txtSMSPasswordEncrypt", "cboUTCOffset", "txtSMSTaskPC", "txtSMSStatus",
    "cboNumHrsAdvanceHarkline", "txtSMSFromPhone", "txtSMSUsername", "txtPayTerms",
    "chkBliindCopyToSelf", "chkExcludeEmailFromDispatch", "chkExcludeCancelledOrdersFromReminders",
    "chkExcludeSpcInstSMS", "chkSuppressRealtimeDispatchGet", "chkSuppressVersionLog",
    "chkDateConflictErrType", "chkEnablePermitValidation", "chkEnableLoginSecurity",
    "chkPromptSendResConfirm", "chkSuppressPrevBal", "chkCheckUpdates", "chkUseStandardTime",
    "chkShowSplash", "chkRetainDate", "chkDeleteAcct", "chkAutoAccount",
    "chkSuppressCustomerOnFarmout", "cboMerchantAccountType", "txtXChargeLocalTran",
    "cboMerchantProcessor", "txtMerchantAccoun", "txtCardTakeoverMinutes", "txtFTPSubdirectory",
    "txtFTPPswdEncrypt",
    "txtFTPLogin", "txtFTPServer", "chkDisplayAltCCInvoice", "txtCCSurchargePC", "txtFuelSurcharge",
    "optModePerHour", "optModeFlatRate", "txtAirportFee", "chkIncludeMisc", "chkMinOneHourCharge",
    "chkHalfHrIncrement", "chkDoNotApplyTaxOnGratuity", "txtCurrencySymbol", "cboAppDateFormat",
    "txtFontSize", "txtGridColour", "txtGridRowHeight", "txtDateShowFrom", "txtBaseCountry",
    "txtBaseState", "txtBaseCity", "cboStartupForm", "txtFirstRunYN", "txtTitle",
    "txtCompanyHashID", "txtLogo", "txtIcon", "txtGSTReg", "txtGSTPercent", "txtPayableTo",
    "txtAddress", "txtCity", "txtPhone", "txtEmail", "txtNumPagesPrint", "chkDisplay",
    "chkSuppressPrint", "txtTaxName" };

// Keeps the order of the settings, so that comparing the result with kSavedInOrder tests the
// sequence too.
QStringList NamesOf(const QList<OnlineSetting>& settings)
{
    QStringList names;
    for (const OnlineSetting& setting : settings)
        names.append(setting.name);
    return names;
}

// Sends the focus-out event straight to the box, so the rule for leaving a field runs even when
// the window was never shown and has no real focus. sendEvent returns after the handlers have run,
// which lets a test read the box on the next line; it also leaves the event with the caller, so
// one on the stack will do.
void Leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the slot named before that ending, and init() runs before every row, not
// just once per test function.
class TestOptions : public QObject {
    Q_OBJECT

private:
    // Started in initTestCase and used by all tests. A test that stops it must restart it, or the
    // tests after it find no service.
    DataServiceFixture m_service;
    // The company whose rows the helpers below read and write. It stays the same even while a test
    // has switched gstrCompanyID to another company, so StoredRows() still shows this one.
    QString m_company;
    QStringList m_commands; // the later folders' procedures that Apply ran

    // A failed QVERIFY records the failure and returns from this helper alone; the test that
    // called it runs on to its next line.
    void Exec(const QString& sql) { QVERIFY(ExecuteOnlineSQL(m_company, sql).startsWith("OK")); }
    // Deletes before it inserts, so a code has one row however often it is stored. Both texts go
    // into the SQL as they stand, so pass none that holds a single quote. The two-argument arg()
    // fills both markers in one pass, which keeps a value that itself contains a percent marker
    // unchanged.
    void StoreRow(const QString& code, const QString& value)
    {
        Exec(QString("DELETE FROM UserDefinedCodes WHERE System = 'RG' AND Code = '%1'").arg(code));
        Exec(
            QString("INSERT INTO UserDefinedCodes VALUES ('RG', '%1', '%2', '')").arg(code, value));
    }
    // Rows and columns of the result count from 1. A code without a row reads from the hash as an
    // empty string, the same as a row with empty text, so a test that means "nothing was stored"
    // has to ask contains().
    QHash<QString, QString> StoredRows()
    {
        QueryResult rows;
        GetOnlineRecords(
            m_company, "SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'RG'", rows);
        QHash<QString, QString> stored;
        for (int row = 1; row <= rows.Rows(); ++row)
            stored.insert(rows(row, 1), rows(row, 2));
        return stored;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_company = m_service.createCompany();
        QVERIFY(!m_company.isEmpty());
        gastrMessages.clear();
        // Fills numbers 0 to 400, so that the text at an index names the index. A prompt reading
        // "message 244" then proves which message number the program chose, with no dependence on
        // its real wording.
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
        SetProgramEnd([] { QFAIL("the set-up must not run for a company with an id"); });
        // Apply runs these two commands by name. The handlers just note the name, which lets a
        // test check that they ran, in which order, and that they did not run after a refused
        // save. The name is captured by value because the loop variable is gone by the time a
        // handler is called.
        for (const QString name : { "ApplyInvoiceLogo", "checkADMIN" })
            RegisterCommand(name, [this, name](const QVariantList&) {
                m_commands.append(name);
                return QVariant();
            });
    }

    void init()
    {
        // Drops the window the last test used, so that the next Options() makes a new one and
        // loads it from the rows stored by then. Without this, typed text and remembered values
        // would leak from one test into the next.
        UnloadOptions();
        msgbox::ClearShown();
        m_commands.clear();
        // Needed because the instance id test switches the company while it runs; the registry
        // value below is reset for the same reason.
        gstrCompanyID = m_company;
        SetRegistryValue(kProgramKey, "txtLocationDB", m_company);
        // Leaves the company as one never applied: the sole row is its own id, and there is no
        // txtFirstRunYN. Tests about a company already applied add that row themselves.
        Exec("DELETE FROM UserDefinedCodes WHERE System = 'RG'");
        StoreRow("txtCompanyHashID", m_company);
    }

    // The first column picks the function in the table inside pureRules, so a new rule name needs
    // an entry there as well.
    void pureRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fee half") << "fee"
                                  << "0.5"
                                  << ".50";
        QTest::newRow("fee whole") << "fee"
                                   << "12"
                                   << "12.00";
        // 1.005 has no exact binary form; the nearest double lies slightly below it, and plain
        // rounding to two places would give 1.00. The expected 1.01 holds the rule to the decimal
        // digits that were typed.
        QTest::newRow("fee rounds") << "fee"
                                    << "1.005"
                                    << "1.01";
        QTest::newRow("fee letters stay for the save to refuse") << "fee"
                                                                 << "abc"
                                                                 << "abc";
        QTest::newRow("fee empty") << "fee"
                                   << ""
                                   << "0.00";
        // The fraction is cut off, not rounded, or 2.7 would become 3.
        QTest::newRow("pages fraction") << "pages"
                                        << "2.7"
                                        << "2";
        QTest::newRow("pages letter stays") << "pages"
                                            << "x"
                                            << "x";
        // Empty input differs by rule: pages stays empty, a fee becomes 0.00 and a message length
        // becomes 0.
        QTest::newRow("pages empty") << "pages"
                                     << ""
                                     << "";
        // Without the C++ escapes the typed text is \invoices\2024\. The back-slashes turn into
        // slashes and the one at the end is dropped, while the leading one stays.
        QTest::newRow("ftp back-slashes") << "ftp"
                                          << "\\invoices\\2024\\"
                                          << "/invoices/2024";
        // One closing slash is removed, not the whole run, so two leave one behind.
        QTest::newRow("ftp one slash only") << "ftp"
                                            << "a//"
                                            << "a/";
        QTest::newRow("length letters stay") << "length"
                                             << "ten"
                                             << "ten";
        QTest::newRow("length empty") << "length"
                                      << ""
                                      << "0";
        QTest::newRow("length number") << "length"
                                       << "160"
                                       << "160";
        QTest::newRow("phone letter") << "phone"
                                      << "1555a"
                                      << "1555";
        QTest::newRow("phone digits") << "phone"
                                      << "1555"
                                      << "1555";
        QTest::newRow("phone begun with +") << "phone"
                                            << "+"
                                            << "+";
        // A plus sign counts in the first place alone: the leading one is kept and the one after
        // the digit is dropped.
        QTest::newRow("phone, + inside") << "phone"
                                         << "+1+"
                                         << "+1";
    }
    void pureRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // Maps the rule names of the data rows to plain function pointers. value() gives a null
        // pointer for a name that is not in the table, and the call below would then crash instead
        // of failing the row.
        const QHash<QString, QString (*)(const QString&)> rules { { "fee", FormatFeeText },
            { "pages", WholePagesText }, { "ftp", FtpSubdirectoryText },
            { "length", MaxMessageLengthText }, { "phone", SmsFromPhoneText } };
        QCOMPARE(rules.value(rule)(typed), expected);
    }

    void companyIdForm_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("wellFormed");
        // An id has 5 to 32 characters. The first four rows sit on both sides of these limits: 5
        // and 32 pass, 4 and 33 do not. This one also shows that a hyphen, an underscore and a
        // digit are allowed.
        QTest::newRow("five") << "ab-_9" << true;
        QTest::newRow("thirty-two") << QString(32, 'a') << true;
        QTest::newRow("four") << "abcd" << false;
        QTest::newRow("thirty-three") << QString(33, 'a') << false;
        // This row and the two after it have 7, 6 and 16 characters, all within the length limits,
        // so it is their characters that get them refused. The last is the kind of text a web
        // server may answer with in place of an id.
        QTest::newRow("blank inside") << "abc def" << false;
        QTest::newRow("path") << "../etc" << false;
        QTest::newRow("error page") << "<html>500</html>" << false;
    }
    void companyIdForm()
    {
        QFETCH(QString, id);
        QFETCH(bool, wellFormed);
        QCOMPARE(IsWellFormedCompanyId(id), wellFormed);
    }

    void windowHasEightTabsAndTheMarkedControlsInOrder()
    {
        frmOptions& options = Options();
        // Options() makes and loads the window without showing it; most tests rely on this and
        // work on a hidden window.
        QVERIFY(options.isHidden());
        QCOMPARE(options.SSTab1->count(), 8);
        QCOMPARE(options.SSTab1->tabText(5), QString("Credit Card Processing"));
        const QList<OnlineSetting> marked = options.MarkedSettings();
        // One more than the 73 names saved. The extra one is txtLocationDB, which is marked but
        // goes to the registry instead of the table.
        QCOMPARE(marked.size(), 74);
        QCOMPARE(NamesOf(SettingsToSave(marked)), kSavedInOrder);
        // Up to txtIcon the marked list and the saved list run alike, so an index from one fits
        // the other. txtIcon is at 61 in both, and 62 in the marked list is txtLocationDB, which
        // the saved list skips.
        QCOMPARE(marked.at(kSavedInOrder.indexOf("txtIcon") + 1).name, QString("txtLocationDB"));
        // The two boxes that hold a readable password carry this tag, and neither name is among
        // those saved; it is the matching Encrypt boxes that are.
        for (const char* name : { "txtFTPPswdPLAIN", "txtSMSPassword" })
            QCOMPARE(
                options.findChild<QLineEdit*>(name)->property("tag").toString(), QString("DUMMY"));
        // "Default" plus the whole hours from -12 to +13 make 1 + 26 = 27 items. Past the first,
        // the item at index i is the hour i - 13: index 12 is -1, index 13 is 0 without a sign,
        // index 14 is +1 and index 26 is +13.
        QCOMPARE(options.findChild<QComboBox*>("cboUTCOffset")->count(), 27);
        QCOMPARE(UtcOffsetItems().mid(0, 2), QStringList({ "Default", "-12" }));
        QCOMPARE(UtcOffsetItems().mid(12, 3), QStringList({ "-1", "0", "+1" }));
        QCOMPARE(UtcOffsetItems().last(), QString("+13"));
    }

    void loadTakesStoredRowsAndKeepsDefaults()
    {
        StoreRow("txtGSTPercent", "7");
        StoreRow("chkUseStandardTime", "0");
        StoreRow("optModePerHour", "False");
        StoreRow("optModeFlatRate", "True");
        // The text "Error" and the empty text stored next count as no value at all, so the
        // defaults GST and 300 are expected to stay in their boxes. A start-up form that matches
        // nothing is treated otherwise: its combo ends up blank.
        StoreRow("txtTaxName", "Error");
        StoreRow("txtGridRowHeight", "");
        StoreRow("cboStartupForm", "Nowhere");
        StoreRow("chkCheckUpdates", "yes");
        StoreRow("cboAppDateFormat", "DD/MM/YYYY");
        StoreRow("txtCurrencySymbol", "XYZ");
        StoreRow("txtFirstRunYN", "N");
        frmOptions& options = Options();
        QCOMPARE(options.txtGSTPercent->text(), QString("7"));
        QVERIFY(!options.chkUseStandardTime->isChecked());
        QVERIFY(options.optModeFlatRate->isChecked());
        QVERIFY(!options.optModePerHour->isChecked());
        QCOMPARE(options.txtTaxName->text(), QString("GST"));
        QCOMPARE(options.txtGridRowHeight->text(), QString("300"));
        QCOMPARE(options.cboStartupForm->currentText(), QString());
        QVERIFY(options.chkCheckUpdates->isChecked());
        QCOMPARE(options.txtCompanyHashID->text(), m_company);
        QCOMPARE(options.txtLocationDB->text(), m_company);
        // The company's currency once stored, not this computer's locale.
        QCOMPARE(options.txtCurrencySymbol->text(), QString("XYZ"));
        QVERIFY(options.cmdCancel->isEnabled());
        // The date helpers read the live window.
        QCOMPARE(CurrentDisplayOptions().appDateFormat, QString("DD/MM/YYYY"));
        QVERIFY(!CurrentDisplayOptions().standardTime);
        // Changes the combo without an Apply. The stored row still says DD/MM/YYYY, so the new
        // answer below can come from the window alone.
        options.cboAppDateFormat->setEditText("MM/DD/YYYY");
        QCOMPARE(CurrentDisplayOptions().appDateFormat, QString("MM/DD/YYYY"));
    }

    // A tick is stored as VB keeps it (1 ticked, 2 greyed): loaded at start-up, before the
    // window is ever shown, it is the tick the user left, and the AM/PM preference holds.
    void storedTickHoldsFromStartUp_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("state");
        // The stored numbers are not Qt's. Qt::Checked is 2 and Qt::PartiallyChecked is 1, while a
        // stored 1 means ticked and 2 greyed. Saving the Qt value unconverted would turn a tick
        // into a greyed box at the next load.
        QTest::newRow("ticked") << "1" << int(Qt::Checked);
        QTest::newRow("clear") << "0" << int(Qt::Unchecked);
        QTest::newRow("greyed") << "2" << int(Qt::PartiallyChecked);
    }
    void storedTickHoldsFromStartUp()
    {
        QFETCH(QString, stored);
        QFETCH(int, state);
        StoreRow("chkUseStandardTime", stored);
        // What the login's first touch of the settings does.
        Options();
        QCOMPARE(int(Options().chkUseStandardTime->checkState()), state);
        // Greyed is not ticked here: a stored 2 gives the same 24-hour time as a stored 0, so
        // 14:00 stays 14:00.
        QCOMPARE(CurrentDisplayOptions().standardTime, state == Qt::Checked);
        QCOMPARE(ConvertDBTimeToStandard("14:00"),
            QString(state == Qt::Checked ? "02:00 PM" : "14:00"));
        QVERIFY(!Options().isVisible());
        // Applied as loaded, the tick is stored as it was.
        QVERIFY(Options().cmdApply_Click());
        QCOMPARE(StoredRows().value("chkUseStandardTime"), stored);
    }

    void optionTextOtherThanTrueClearsTheButton()
    {
        // The comparison is exact, capital letter included: "True" sets an option button, and
        // "true" clears it.
        StoreRow("optModePerHour", "true");
        QVERIFY(!Options().optModePerHour->isChecked());
    }

    void reloadKeepsValuesTheNewCompanyLacks()
    {
        StoreRow("txtGSTReg", "R-1");
        frmOptions& options = Options();
        QCOMPARE(options.txtGSTReg->text(), QString("R-1"));
        // Takes the row away behind the window and loads again. A load fills the controls that
        // have a row and leaves the others as they are, so R-1 stays although nothing is stored
        // for it any more.
        Exec("DELETE FROM UserDefinedCodes WHERE System = 'RG' AND Code = 'txtGSTReg'");
        options.LoadOptions();
        QCOMPARE(options.txtGSTReg->text(), QString("R-1"));
    }

    void applyStoresEveryMarkedControl()
    {
        frmOptions& options = Options();
        QVERIFY(options.cmdCancel->isEnabled()); // also never applied yet
        options.txtGSTPercent->setText("8");
        options.chkDeleteAcct->setChecked(true);
        options.optModeFlatRate->setChecked(true);
        options.txtFTPPswdPLAIN->setText("s3cret");
        // setText moves no focus, so the box has to be told it was left, as it would be when a
        // clerk tabs out of it. The scrambled text is expected in txtFTPPswdEncrypt after the
        // Apply.
        Leave(options.txtFTPPswdPLAIN);
        options.cmdApply_Click();
        QVERIFY(options.cmdCancel->isEnabled());
        QVERIFY(options.isEnabled());
        QVERIFY(options.lblPleaseWait->isHidden());
        // Exact equality also proves that each command ran once. The list was emptied in init().
        QCOMPARE(m_commands, QStringList({ "ApplyInvoiceLogo", "checkADMIN" }));
        // Looked at before StoredRows(), which makes a request of its own.
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
        const QHash<QString, QString> stored = StoredRows();
        // What this Apply changed, and each option never stored as the window shows it, so
        // that every reader (Harkline, the invoices) finds the value the clerk saw; an empty
        // box stores nothing.
        QStringList unchanged = kSavedInOrder;
        // Takes out the seven names that are checked separately, which leaves 66. Requiring
        // removeAll to return 1 catches a name that is misspelt or no longer in the list, which
        // would otherwise go unnoticed.
        for (const char* changed : { "txtGSTPercent", "chkDeleteAcct", "optModeFlatRate",
                 "optModePerHour", "txtFirstRunYN", "txtFTPPswdEncrypt", "txtCompanyHashID" })
            QVERIFY2(unchanged.removeAll(changed) == 1, changed);
        QHash<QString, QString> shownThen;
        for (const OnlineSetting& setting : options.MarkedSettings())
            shownThen.insert(setting.name, setting.value);
        for (const QString& name : unchanged) {
            // A box with nothing but blanks counts as empty and must have no row at all, not a row
            // with empty text. This covers the Encrypt boxes too; when those are filled they are
            // left out of the comparison below.
            if (vb::Trim(shownThen.value(name)).isEmpty())
                QVERIFY2(!stored.contains(name), qPrintable(name));
            else if (!name.endsWith("Encrypt"))
                QVERIFY2(stored.value(name) == shownThen.value(name), qPrintable(name));
        }
        QCOMPARE(stored.value("cboNumHrsAdvanceHarkline"), QString("1"));
        QCOMPARE(stored.value("txtTitle"), options.txtTitle->text());
        QCOMPARE(stored.value("txtGSTPercent"), QString("8"));
        QCOMPARE(stored.value("chkDeleteAcct"), QString("1"));
        QCOMPARE(stored.value("optModeFlatRate"), QString("True"));
        QCOMPARE(stored.value("optModePerHour"), QString("False"));
        QCOMPARE(stored.value("txtFirstRunYN"), QString("N"));
        QVERIFY(!stored.value("txtFTPPswdEncrypt").isEmpty());
        // The readable password must not appear in the stored text even as a part of it.
        QVERIFY(!stored.value("txtFTPPswdEncrypt").contains("s3cret"));
        for (const char* never : { "txtLocationDB", "txtFTPPswdPLAIN", "txtSMSPassword" })
            QVERIFY2(!stored.contains(never), never);
        QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), m_company);

        // The next load opens with Cancel and unscrambles the password.
        UnloadOptions();
        QVERIFY(Options().cmdCancel->isEnabled());
        // The readable box is never stored, so its text in the new window can only have been
        // worked back from the scrambled row.
        QCOMPARE(Options().txtFTPPswdPLAIN->text(), QString("s3cret"));
        QCOMPARE(Options().txtGSTPercent->text(), QString("8"));
    }

    // Another station changes one option while this window is open; this window's Apply of
    // another option writes only what it changed, so the other station's value stays.
    void applyKeepsAnotherStationsChangeOfAnotherOption()
    {
        StoreRow("txtGSTPercent", "5");
        StoreRow("txtTaxName", "GST");
        frmOptions& options = Options();
        QVERIFY(options.cmdApply_Click()); // every row stored once
        QCOMPARE(options.txtTaxName->text(), QString("GST"));
        StoreRow("txtTaxName", "HST"); // the other station
        options.txtGSTPercent->setText("13");
        QVERIFY(options.cmdApply_Click());
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("13"));
        QCOMPARE(StoredRows().value("txtTaxName"), QString("HST"));
        // Set back to what this window first read, it is written again.
        options.txtGSTPercent->setText("5");
        // What counts as changed is measured against the value last stored, 13, and not against
        // the 5 read at first. Measured against the first reading, this 5 would look untouched and
        // the row would stay at 13.
        QVERIFY(options.cmdApply_Click());
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("5"));
    }

    // Another station changes an option this window changes too: nothing of the Apply is
    // written, the clerk is told the option and its stored value, and takes it (Yes: the
    // window's other change stays) or keeps what was typed (No: the next Apply writes it).
    void aChangeOfTheSameOptionIsTold_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown"); // the box after the answer
        QTest::newRow("Yes takes the stored value") << int(vbYes) << "7";
        QTest::newRow("No keeps what was typed") << int(vbNo) << "13";
    }
    void aChangeOfTheSameOptionIsTold()
    {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        StoreRow("txtGSTPercent", "5");
        StoreRow("txtTaxName", "GST");
        frmOptions& options = Options();
        QVERIFY(options.cmdApply_Click()); // every row stored once
        StoreRow("txtGSTPercent", "7"); // the other station
        options.txtGSTPercent->setText("13");
        options.txtTaxName->setText("VAT");
        // Clears the record before the click that matters, so the count below covers this Apply
        // alone.
        msgbox::ClearShown();
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        QVERIFY(!options.cmdApply_Click());
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].startsWith("The options were not saved: on another "
                                                      "station, "),
            qPrintable(msgbox::ShownPrompts()[0]));
        QVERIFY2(msgbox::ShownPrompts()[0].contains("(now \"7\")"),
            qPrintable(msgbox::ShownPrompts()[0]));
        // All or nothing: neither option was written.
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("7"));
        QCOMPARE(StoredRows().value("txtTaxName"), QString("GST"));
        // With Yes the box shows the other station's 7, with No it keeps 13. The tax name was
        // changed here alone, so it stays VAT under both answers.
        QCOMPARE(options.txtGSTPercent->text(), shown);
        QCOMPARE(options.txtTaxName->text(), QString("VAT"));
        msgbox::ClearShown();
        // Either answer settles the difference: the window now knows the stored 7, so the second
        // Apply asks nothing. After Yes the percent stays 7, after No 13 goes over it, and VAT is
        // written in both cases.
        QVERIFY(options.cmdApply_Click());
        QVERIFY(msgbox::ShownPrompts().isEmpty());
        QCOMPARE(StoredRows().value("txtGSTPercent"), shown);
        QCOMPARE(StoredRows().value("txtTaxName"), QString("VAT"));
    }

    // A window opened on a company never applied, beside a station that applies first and
    // this station's own start-up writes: its Apply writes only its own change and names
    // nothing, and the currency symbol this computer shows never goes over the one stored.
    void firstApplyBesideAnotherStationWritesOnlyItsChange()
    {
        StoreRow("txtCurrencySymbol", "\u20ac");
        frmOptions& options = Options();
        // The company's stored currency is shown, whatever this computer's locale says.
        QCOMPARE(options.txtCurrencySymbol->text(), QString("\u20ac"));
        // The other station's first Apply, then this one's start-up: login security stored.
        StoreRow("txtTaxName", "GST");
        StoreRow("txtFirstRunYN", "N");
        StoreRow("chkEnableLoginSecurity", "1");
        // Both sides arrive at the same value: the row already says 1 and the box is ticked here.
        // Equal values are no conflict, so no question may appear.
        options.chkEnableLoginSecurity->setChecked(true);
        options.txtGSTPercent->setText("8");
        QVERIFY(options.cmdApply_Click());
        QVERIFY2(msgbox::ShownPrompts().isEmpty(), qPrintable(msgbox::ShownPrompts().join('\n')));
        const QHash<QString, QString> stored = StoredRows();
        QCOMPARE(stored.value("txtGSTPercent"), QString("8"));
        QCOMPARE(stored.value("txtTaxName"), QString("GST"));
        QCOMPARE(stored.value("txtCurrencySymbol"), QString("\u20ac"));
        QCOMPARE(stored.value("chkEnableLoginSecurity"), QString("1"));
        // This option had no row and nobody touched it, so the first Apply stores the default
        // shown in the box.
        QCOMPARE(stored.value("txtMaxMessageLength"), options.txtMaxMessageLength->text());
    }

    // Two windows on a company never applied: the first Apply stores the defaults shown,
    // the second one's Apply stores only its own change and its defaults where no row is
    // yet, asks nothing, and shows what the first stored for an option it did not touch.
    void aDefaultStoredByAnotherStationIsNoChangeToTell()
    {
        frmOptions& options = Options();
        const QString shownTitle = options.txtTitle->text();
        QVERIFY(!shownTitle.isEmpty());
        // The other station's first Apply: every default, the lead changed to 4 hours.
        StoreRow("cboNumHrsAdvanceHarkline", "4");
        StoreRow("txtTitle", shownTitle);
        options.txtGSTPercent->setText("8");
        QVERIFY(options.cmdApply_Click());
        QVERIFY2(msgbox::ShownPrompts().isEmpty(), qPrintable(msgbox::ShownPrompts().join('\n')));
        const QHash<QString, QString> stored = StoredRows();
        QCOMPARE(stored.value("txtGSTPercent"), QString("8"));
        QCOMPARE(stored.value("cboNumHrsAdvanceHarkline"), QString("4"));
        QCOMPARE(options.cboNumHrsAdvanceHarkline->currentText(), QString("4"));
        QCOMPARE(stored.value("txtTitle"), shownTitle);
        // Climbs from the combo through its parents to find the tab page it sits on and brings
        // that page to the front for the picture. indexOf gives -1 for a widget that is not a
        // page, and the loop ends at the window, which has no parent widget.
        for (QWidget* up = options.cboNumHrsAdvanceHarkline->parentWidget(); up;
             up = up->parentWidget())
            if (options.SSTab1->indexOf(up) >= 0)
                options.SSTab1->setCurrentWidget(up);
        SaveWindowScreen(&options, "options-defaultstoredelsewhere");
        // A later change of that option here is written over the value now shown.
        options.cboNumHrsAdvanceHarkline->setEditText("2");
        QVERIFY(options.cmdApply_Click());
        QVERIFY(msgbox::ShownPrompts().isEmpty());
        QCOMPARE(StoredRows().value("cboNumHrsAdvanceHarkline"), QString("2"));
    }

    // Told a change of the same option, No keeps what was typed: the next Apply writes that
    // option, and still not the symbol this computer shows.
    void noAfterAChangeElsewhereWritesOnlyWhatWasTyped()
    {
        StoreRow("txtCurrencySymbol", "\u20ac");
        frmOptions& options = Options();
        StoreRow("txtGSTPercent", "7"); // the other station
        // An Apply stores N for this setting, so a Y that appeared after the load counts as
        // changed elsewhere and gets into the question. In
        // firstApplyBesideAnotherStationWritesOnlyItsChange the other station stores N, the same
        // value, and nothing is asked.
        StoreRow("txtFirstRunYN", "Y");
        options.txtGSTPercent->setText("13");
        msgbox::QueueAnswer(vbNo);
        QVERIFY(!options.cmdApply_Click());
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        const QString question = msgbox::ShownPrompts()[0];
        // A setting the program keeps is not named by its internal name.
        QVERIFY2(question.contains("(now \"7\")") && !question.contains("txtFirstRunYN")
                && question.contains("a setting the program keeps itself"),
            qPrintable(question));
        SaveBoxScreen(&options, "options-changedelsewhere");
        msgbox::ClearShown();
        QVERIFY(options.cmdApply_Click());
        QVERIFY(msgbox::ShownPrompts().isEmpty());
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("13"));
        QCOMPARE(StoredRows().value("txtCurrencySymbol"), QString("\u20ac"));
    }

    // A UTC offset with its sign comes back as it was chosen, signed.
    void utcOffsetKeepsItsSign_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("east") << "+1";
        QTest::newRow("west") << "-5";
        QTest::newRow("default") << "Default";
    }
    void utcOffsetKeepsItsSign()
    {
        QFETCH(QString, chosen);
        frmOptions& options = Options();
        auto* offset = options.findChild<QComboBox*>("cboUTCOffset");
        // findText gives -1 for a text that is not in the list, and the combo would then show
        // nothing; the comparison below catches that before anything is applied.
        offset->setCurrentIndex(offset->findText(chosen));
        QCOMPARE(offset->currentText(), chosen);
        // To test that "Default" is written as a choice, another offset is applied first. Going
        // back to "Default" is then a real change that the second Apply has to store over +2.
        if (chosen == "Default")
            offset->setCurrentIndex(offset->findText("+2"));
        QVERIFY(options.cmdApply_Click());
        if (chosen == "Default") {
            offset->setCurrentIndex(offset->findText(chosen));
            QVERIFY(options.cmdApply_Click());
        }
        QCOMPARE(StoredRows().value("cboUTCOffset"), chosen);
        UnloadOptions();
        QCOMPARE(Options().findChild<QComboBox*>("cboUTCOffset")->currentText(), chosen);
    }

    // On a company never applied, an edit is undone by Cancel and nothing is stored.
    void cancelOfAFirstVisitUndoesTheEdit()
    {
        frmOptions& options = Options();
        options.show();
        const QString before = options.txtGSTPercent->text();
        // click() does nothing on a disabled button, so this has to hold for the test to mean
        // anything.
        QVERIFY(options.cmdCancel->isEnabled());
        QTest::keyClicks(options.txtGSTPercent, "7");
        options.cmdCancel->click();
        QVERIFY(options.isHidden());
        QCOMPARE(options.txtGSTPercent->text(), before);
        QVERIFY(!StoredRows().contains("txtGSTPercent"));
    }

    // A save the service refuses is reported; what was typed stays for the next Apply.
    void applyThatWasNotWrittenIsReported()
    {
        frmOptions& options = Options();
        options.txtGSTPercent->setText("9");
        {
            // The refusal lasts as long as this object does. The inner block ends it before the
            // second Apply, and it also ends if a check inside the block fails and returns early.
            RefusedWrites refused(m_service, "INSERT", "UserDefinedCodes", "settings locked");
            msgbox::QueueAnswer(vbOK);
            QVERIFY(!options.cmdApply_Click());
        }
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].startsWith("The options were not saved"),
            qPrintable(msgbox::ShownPrompts()[0]));
        // A failed save must give the window back just as a good one does: enabled again, with the
        // wait label hidden. The commands that follow a save must not have run.
        QVERIFY(options.isEnabled());
        QVERIFY(options.lblPleaseWait->isHidden());
        QCOMPARE(options.txtGSTPercent->text(), QString("9"));
        QVERIFY(m_commands.isEmpty());
        // Applied again, it is stored.
        QVERIFY(options.cmdApply_Click());
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("9"));
    }

    // Takes the conversions through the real boxes, to show that each box is tied to its rule;
    // pureRules tests the functions by themselves. The control column is the object name of a
    // QLineEdit.
    void fieldRulesRunOnLeaving_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("airport fee half") << "txtAirportFee"
                                          << "0.5"
                                          << ".50";
        QTest::newRow("airport fee whole") << "txtAirportFee"
                                           << "12"
                                           << "12.00";
        QTest::newRow("airport fee letters") << "txtAirportFee"
                                             << "abc"
                                             << "abc";
        QTest::newRow("fuel surcharge") << "txtFuelSurcharge"
                                        << "3"
                                        << "3.00";
        QTest::newRow("pages") << "txtNumPagesPrint"
                               << "2.7"
                               << "2";
        QTest::newRow("pages letter") << "txtNumPagesPrint"
                                      << "a"
                                      << "a";
        QTest::newRow("sub-directory") << "txtFTPSubdirectory"
                                       << "\\invoices\\2024\\"
                                       << "/invoices/2024";
        QTest::newRow("state") << "txtBaseState"
                               << "on"
                               << "ON";
        QTest::newRow("three-letter state") << "txtBaseState"
                                            << "qld"
                                            << "QLD";
        QTest::newRow("message length") << "txtMaxMessageLength"
                                        << "x"
                                        << "x";
        // An empty cut-off date is filled in and not left blank.
        QTest::newRow("cut-off date empty") << "txtDateShowFrom"
                                            << ""
                                            << "01/01/1990";
        // An emptied logo box becomes a single blank, while a path to a file that does not exist
        // is cleared to nothing. The two results look alike on screen but are different texts.
        QTest::newRow("logo blank") << "txtLogo"
                                    << ""
                                    << " ";
        QTest::newRow("logo missing file") << "txtLogo"
                                           << "/no/such/logo.bmp"
                                           << "";
    }
    void fieldRulesRunOnLeaving()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        auto* box = Options().findChild<QLineEdit*>(control);
        QVERIFY(box);
        box->setText(typed);
        Leave(box);
        QCOMPARE(box->text(), expected);
    }

    void missingLogoSaysSo()
    {
        frmOptions& options = Options();
        options.txtLogo->setText("/no/such/logo.bmp");
        Leave(options.txtLogo);
        // 244 is the number of the text and 245 that of the title, as filled in by initTestCase.
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 244" });
        QCOMPARE(msgbox::Shown().first().title, QString("message 245"));
    }

    void phoneAndCountryCodeKeepDigits()
    {
        frmOptions& options = Options();
        // No Leave() here: this rule acts whenever the text changes, also when it is set by code,
        // so the letter is gone on the next line.
        options.txtSMSFromPhone->setText("1555x");
        QCOMPARE(options.txtSMSFromPhone->text(), QString("1555"));
        // Typed in its international form, the number keeps its "+".
        options.txtSMSFromPhone->clear();
        QTest::keyClicks(options.txtSMSFromPhone, "+15550001");
        QCOMPARE(options.txtSMSFromPhone->text(), QString("+15550001"));
        // The box is emptied first because a plus sign is kept in the first place alone; typed
        // after existing digits it would be dropped, as the one at the end of "4a4+" is.
        options.txtTelephoneCountryCode->clear();
        QTest::keyClicks(options.txtTelephoneCountryCode, "4a4+");
        QCOMPARE(options.txtTelephoneCountryCode->text(), QString("44"));
    }

    // "+1" typed is "+1" shown, and after Apply and a new visit still "+1" (it was "1": the
    // box took digits only).
    void countryCodeWithPlusIsShownBackAsTyped()
    {
        frmOptions& options = Options();
        options.txtTelephoneCountryCode->clear();
        QTest::keyClicks(options.txtTelephoneCountryCode, "+1");
        QCOMPARE(options.txtTelephoneCountryCode->text(), QString("+1"));
        QVERIFY(options.cmdApply_Click());
        QCOMPARE(StoredRows().value("txtTelephoneCountryCode"), QString("+1"));
        UnloadOptions();
        QCOMPARE(Options().txtTelephoneCountryCode->text(), QString("+1"));
    }

    void merchantRuleFillsThePaymentSoftwareAddress()
    {
        frmOptions& options = Options();
        QVERIFY(options.txtXChargeLocalTran->isHidden()); // "(None)" at load
        // A bare "IP" is not a complete entry, so choosing a processor puts the default in its
        // place. The longer entry set further down has all its parts and must survive the same
        // step.
        options.txtXChargeLocalTran->setText("IP");
        options.cboMerchantProcessor->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user. The test emits it by hand to run the rule.
        emit options.cboMerchantProcessor->activated(1);
        QCOMPARE(options.txtXChargeLocalTran->text(), QString(kDefaultXChargeLocalTran));
        QVERIFY(!options.txtXChargeLocalTran->isHidden());
        QVERIFY(!options.findChild<QLabel*>("lblMerchantAccountType")->isHidden());
        options.txtXChargeLocalTran->setText("IP|10.0.0.5|26");
        emit options.cboMerchantProcessor->activated(1);
        QCOMPARE(options.txtXChargeLocalTran->text(), QString("IP|10.0.0.5|26"));
        options.cboMerchantProcessor->setEditText("Other");
        emit options.cboMerchantProcessor->activated(1);
        QVERIFY(!options.cboMerchantAccountType->isHidden());
        options.cboMerchantProcessor->setCurrentIndex(0);
        emit options.cboMerchantProcessor->activated(0);
        QVERIFY(options.cboMerchantAccountType->isHidden());
    }

    // Another station set the company's card processor and its address: a window made anew
    // shows the stored address, not the shipped one, and Apply leaves it as stored.
    void anotherStationsCardAddressShowsInANewWindow()
    {
        frmOptions& before = Options();
        QCOMPARE(before.txtXChargeLocalTran->text(), QString(kDefaultXChargeLocalTran));
        StoreRow("cboMerchantProcessor", "X-Charge"); // the other station
        StoreRow("txtXChargeLocalTran", "IP|10.0.0.5|26");
        UnloadOptions();
        // UnloadOptions() ended the first window, so the reference named before must not be used
        // from here on; a new one is taken.
        frmOptions& options = Options();
        QCOMPARE(options.cboMerchantProcessor->currentText(), QString("X-Charge"));
        QCOMPARE(options.txtXChargeLocalTran->text(), QString("IP|10.0.0.5|26"));
        QVERIFY(!options.txtXChargeLocalTran->isHidden());
        QVERIFY(options.cmdApply_Click());
        QCOMPARE(StoredRows().value("txtXChargeLocalTran"), QString("IP|10.0.0.5|26"));
    }

    // The same, set while this station's window was already made: shown at its next visit,
    // and its Apply neither writes the old address back nor calls the change another's.
    void anotherStationsCardSetupShowsAtTheNextVisit()
    {
        frmOptions& options = Options();
        QVERIFY(options.txtXChargeLocalTran->isHidden());
        StoreRow("cboMerchantProcessor", "X-Charge"); // the other station
        StoreRow("txtXChargeLocalTran", "IP|10.0.0.7|26");
        // Showing the window is what brings in the rows stored since it was made; there is no
        // UnloadOptions() in between, unlike in the test above.
        options.show();
        QCOMPARE(options.cboMerchantProcessor->currentText(), QString("X-Charge"));
        QCOMPARE(options.txtXChargeLocalTran->text(), QString("IP|10.0.0.7|26"));
        QVERIFY(!options.txtXChargeLocalTran->isHidden());
        options.txtGSTPercent->setText("6");
        QVERIFY(options.cmdApply_Click());
        QVERIFY(msgbox::ShownPrompts().isEmpty());
        QCOMPARE(StoredRows().value("txtXChargeLocalTran"), QString("IP|10.0.0.7|26"));
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("6"));
        options.hide();
    }

    // Read once with no answer, the window reads again at its next visit, and the card
    // processor's fields follow what it read.
    void aVisitAfterAReadWithNoAnswerShowsTheCardSetup()
    {
        frmOptions& options = Options();
        QVERIFY(options.txtXChargeLocalTran->isHidden());
        // The load happens while nothing answers. The service must be back before StoreRow, which
        // writes through it.
        m_service.stop();
        options.LoadOptions();
        QVERIFY(m_service.restart());
        StoreRow("cboMerchantProcessor", "X-Charge");
        StoreRow("txtXChargeLocalTran", "IP|10.0.0.7|26");
        options.show();
        QCOMPARE(options.cboMerchantProcessor->currentText(), QString("X-Charge"));
        QCOMPARE(options.txtXChargeLocalTran->text(), QString("IP|10.0.0.7|26"));
        QVERIFY(!options.txtXChargeLocalTran->isHidden());
        QVERIFY(!options.cboMerchantAccountType->isHidden());
        QVERIFY(options.cmdApply_Click());
        QVERIFY(msgbox::ShownPrompts().isEmpty());
        options.hide();
    }

    void cancelRestoresWhatTheWindowShowed()
    {
        StoreRow("txtFirstRunYN", "N");
        frmOptions& options = Options();
        options.show();
        options.txtGSTPercent->setText("9");
        options.chkDeleteAcct->setChecked(true);
        options.cmdCancel_Click();
        QVERIFY(options.isHidden());
        // 5 is the default the window showed when it opened; no row was stored for it, and Cancel
        // must not create one.
        QCOMPARE(options.txtGSTPercent->text(), QString("5"));
        QVERIFY(!options.chkDeleteAcct->isChecked());
        QVERIFY(!StoredRows().contains("txtGSTPercent"));
    }

    // Apply leaves the window open: what it stored is no typed work to lose.
    void escapeAfterApplyAsksNothing()
    {
        StoreRow("txtFirstRunYN", "N");
        frmOptions& options = Options();
        options.show();
        // Key presses and focus need a window that is really on screen, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        options.txtGSTPercent->setFocus();
        // Selects the old text so that the key replaces it; otherwise the 7 would be added to the
        // digits already there.
        options.txtGSTPercent->selectAll();
        QTest::keyClicks(options.txtGSTPercent, "7");
        QVERIFY(EscapeAsks(&options));
        QVERIFY(options.isVisible());
        options.cmdApply_Click();
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("7"));
        // The same key gives the opposite result after the Apply: no question, and the window
        // closes. The call itself does the closing that the next line checks.
        QVERIFY(!EscapeAsks(&options));
        QVERIFY(options.isHidden());
    }

    void okAppliesAndHides()
    {
        frmOptions& options = Options();
        options.show();
        options.txtGSTPercent->setText("6");
        options.cmdOK_Click();
        // OK has to do both halves. No row for the percent existed before, so the 6 read back
        // below can only come from this click.
        QVERIFY(options.isHidden());
        QCOMPARE(StoredRows().value("txtGSTPercent"), QString("6"));
    }

    void instanceIdChangeIsCheckedAndCancelSwitchesBack()
    {
        const QString other = m_service.createCompany();
        QVERIFY(!other.isEmpty());
        // Written directly and not through StoreRow, because the helpers are bound to m_company
        // and this row belongs to the other company.
        QVERIFY(ExecuteOnlineSQL(
            other, "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtGSTReg', 'OTHER-REG', '')")
                    .startsWith("OK"));
        StoreRow("txtFirstRunYN", "N");
        frmOptions& options = Options();
        options.show();
        // Focus-in goes before each edit and Leave() after it, the pair that a clerk's visit to
        // the box produces. The same event object is sent three times.
        QFocusEvent in(QEvent::FocusIn);

        // Unchanged: the service is asked nothing.
        QApplication::sendEvent(options.txtCompanyHashID, &in);
        Leave(options.txtCompanyHashID);
        QVERIFY(msgbox::ShownPrompts().isEmpty());

        // Unknown id: refused, the old one stays.
        QApplication::sendEvent(options.txtCompanyHashID, &in);
        options.txtCompanyHashID->setText("nosuchcompany");
        Leave(options.txtCompanyHashID);
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 346" });
        QCOMPARE(options.txtCompanyHashID->text(), m_company);
        QCOMPARE(gstrCompanyID, m_company);

        // Known id, typed with blanks: requests go to it at once, Cancel switches back.
        QApplication::sendEvent(options.txtCompanyHashID, &in);
        // The blanks around the id are dropped, so the box and gstrCompanyID both hold the bare
        // id. The switch takes effect on leaving the box, before any Apply, which is why Cancel
        // has something to undo.
        options.txtCompanyHashID->setText(" " + other + " ");
        Leave(options.txtCompanyHashID);
        QCOMPARE(options.txtCompanyHashID->text(), other);
        QCOMPARE(gstrCompanyID, other);
        QCOMPARE(options.txtLocationDB->text(), other);
        QCOMPARE(options.txtGSTReg->text(), QString("OTHER-REG"));
        options.cmdCancel_Click();
        QCOMPARE(gstrCompanyID, m_company);
        QCOMPARE(options.txtCompanyHashID->text(), m_company);
        // This company has no row for the registration, and a plain reload would leave OTHER-REG
        // standing, as reloadKeepsValuesTheNewCompanyLacks shows. Cancel therefore has to put back
        // the text shown before.
        QCOMPARE(options.txtGSTReg->text(), QString());
        QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), m_company);
    }

    void emailInstanceIdWithoutAnAddressSendsNothing()
    {
        frmOptions& options = Options();
        // An empty answer ends the send: the one box counted below is the question for the
        // address, with no error or confirmation after it.
        msgbox::QueueInput("");
        options.cmdSendID_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(!IsBusyCursor());
        msgbox::QueueInput("office@example.com");
        msgbox::QueueAnswer(vbOK);
        options.cmdSendID_Click();
        // No SMTP account set up: the component's error, under the error title.
        QCOMPARE(msgbox::Shown().last().title, QString("message 21"));
        // The busy cursor must be taken back on the failing path too, not just when the send is
        // given up early.
        QVERIFY(!IsBusyCursor());
    }

    // The window opens where it was each time (with the program's window fit): on a desktop
    // that frames windows it walked down by its title bar at every visit. Offscreen there is
    // no frame, so the test tells only under Xvfb with a window manager.
    void opensWhereItWasEachTime()
    {
        InstallWindowFit();
        frmOptions& options = Options();
        QList<QRect> frames;
        for (int visit = 0; visit < 3; ++visit) {
            // exec() blocks until the window closes, so the timer has to be set before it. It
            // fires inside exec()'s own event loop, notes where the frame is and clicks Cancel,
            // which lets exec() return and the next visit begin.
            QTimer::singleShot(700, &options, [&options, &frames] {
                frames.append(options.frameGeometry());
                options.cmdCancel->click();
            });
            options.exec();
        }
        QCOMPARE(frames.size(), 3);
        // Both later visits are compared with the first, so a small shift at each opening cannot
        // hide. The size is not compared, just the top left corner.
        QCOMPARE(frames.at(1).topLeft(), frames.at(0).topLeft());
        QCOMPARE(frames.at(2).topLeft(), frames.at(0).topLeft());
    }

    // The last test leaves its window behind, as init() clears up before a test and not after. It
    // is dropped here while m_service still exists.
    void cleanupTestCase() { UnloadOptions(); }
};

// The class carries Q_OBJECT and is defined in a .cpp file, so the code that moc generates for it
// has to be included below, after the full definition.
TAVELLE_TEST_MAIN(TestOptions)
#include "tst_options.moc"
