/*
 * Runs the account list window against a real data service that holds one test company with a
 * small set of accounts. The tests fill the window's filters, call its click handlers directly,
 * and compare the grid, status bar, captions, message boxes, stored rows and exported files with
 * what is expected. Company, edit mode and chosen account travel through globals such as
 * gstrCompanyID and gstrAccountID, so init() puts the company and the options back before each
 * test. Account rows outlive the test that adds or changes them, so a test that alters a shared
 * account must restore it. Modal windows block their caller, so the action for them is queued
 * before the click that opens them.
 */
#include "ReportViewer.h"
#include "Tessalin.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "customerwindows.h"
#include "flexgrid.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "globals.h"
#include "installation.h"
#include "modLocalDatabase.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "pdftext.h"
#include "reportcuts.h"
#include "reportengine.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QPushButton>
#include <QFileInfo>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QtTest>
#include <functional>

namespace {

// Stands in for the options window. Its fields are looked up by object name, so the names set here
// have to match those passed to SetOption. The fields are children of the returned widget and go
// with it.
QWidget* ListOptions()
{
    auto* options = new QWidget;
    (new QLineEdit("10", options))->setObjectName("txtFontSize");
    (new QLineEdit("300", options))->setObjectName("txtGridRowHeight");
    (new QLineEdit(options))->setObjectName("txtLocationDB");
    return options;
}

// The field found is used without a check, so name must be one of the object names that
// ListOptions sets. The value goes in as text, just as typed, which lets a test try entries such
// as "12pt".
void SetOption(const char* name, const QString& value)
{
    LoadWindow("frmOptions")->findChild<QLineEdit*>(name)->setText(value);
}

// Stores one account in the company that Run works on. active is written as given, so "" makes an
// account that is neither 'Y' nor 'N', a case the list has to treat as inactive.
void AddListedAccount(
    const QString& id, const QString& first, const QString& last, const QString& active)
{
    // Doubles apostrophes so that a name stays one SQL literal: O'Neil Co becomes 'O''Neil Co'.
    // The text is taken by value because replace() changes the string it is called on.
    const auto q = [](QString s) { return "'" + s.replace("'", "''") + "'"; };
    Run("INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN, City) VALUES (" + q(id)
        + ", " + q(first) + ", " + q(last) + ", " + q(active) + ", 'Toronto')");
}

// Gives the ids in the order shown, so comparing the result with an expected list checks the
// sorting as well as the selection. A grid with nothing but its heading gives an empty list.
QStringList ListedAccountIds(const FlexGrid* grid)
{
    QStringList ids;
    // Row 0 is the heading, so accounts start at row 1; their ids are in column 1.
    for (int r = 1; r < grid->Rows(); ++r)
        ids.append(grid->TextMatrix(r, 1));
    return ids;
}

// Reads the flag back through the data service instead of the grid, which shows that a change was
// stored and not merely displayed.
QString StoredActive(const QString& id)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        "SELECT AccountID, ActiveYN FROM Accounts WHERE AccountID = '" + id + "'", rows);
    // Rows and columns count from 1 here, so (1, 2) is ActiveYN of the first row found.
    return rows.Value(1, 2);
}

// Turns a list index into a grid row: the first account has index 0 and sits in row 1. An id that
// is not listed gives -1 + 1 = 0, the heading row, which is why callers check for a result above 0
// before they rely on it.
int AccountRowOf(const FlexGrid* grid, const QString& id)
{
    return ListedAccountIds(grid).indexOf(id) + 1;
}

} // namespace

// The account list and picker on the real data service.
class TestAccountList : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Keeps the shared company's id, since several tests point gstrCompanyID elsewhere and init()
    // needs the value to go back to.
    QString company;

private Q_SLOTS:
    // The order matters: the company is created on the started service, and its id must be in
    // gstrCompanyID before accounts are added to it.
    void initTestCase()
    {
        QVERIFY(service.start());
        company = gstrCompanyID = service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        QVERIFY(OpenLocalDatabases());
        gstrLanguage = "English";
        // Holds the texts that the tests compare with captions, the status bar and the message
        // label. They are set before a window is made, so that the window can take its captions
        // from them.
        SetMessages({
            { 13, "Records:" },
            { 14, "Set Inactive" },
            { 15, "Set Active" },
            { 21, "Warning" },
            { 343, "Too many records retrieved." },
        });
        RegisterWindow("frmOptions", ListOptions);
        RegisterCustomerWindows();
        // Each account covers a case of its own: two names that differ in the case of "Acme", an
        // id with "AC" in the middle, an inactive one, one with a blank flag, and a name with an
        // apostrophe. Changing one shifts the expected lists in find_data().
        AddListedAccount("AC100", "Acme Travel", "Smith", "Y");
        AddListedAccount("AC200", "acme Limo", "Jones", "Y");
        AddListedAccount("XAC1", "Zeta Corp", "Acton", "Y");
        AddListedAccount("AC300", "Old Co", "Brown", "N");
        AddListedAccount("AC400", "Blank Co", "White", "");
        AddListedAccount("ON1", "O'Neil Co", "Kelly", "Y");
        // Ties the passenger "Doe, Jane" to account AC200; both the name look-up and the browser
        // test depend on this row.
        Run("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName, "
            "SearchType) VALUES ('501', 'AC200', 'Doe', 'Jane', ' ')");
    }

    // A test may leave gstrCompanyID on another company or an unknown one, and the width tests
    // change the options, so all of these are set again here. Clearing the recorded boxes lets a
    // test expect an exact number of them.
    void init()
    {
        gstrCompanyID = company;
        SetOption("txtLocationDB", company);
        SetOption("txtFontSize", "10");
        SetOption("txtGridRowHeight", "300");
        msgbox::ClearShown();
    }

    void cleanup()
    {
        // An answer still queued means that a message box the test expected did not come up.
        QCOMPARE(msgbox::PendingAnswers(), 0);
        UnloadWindow("frmAccounts");
    }

    // The expected order is by first name without regard to case: "acme Limo" (AC200) comes before
    // "Acme Travel" (AC100), whereas a case-sensitive sort would put the capital A first. With
    // inactive accounts shown, "Blank Co" (AC400) and "Old Co" (AC300) follow.
    void find_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<QStringList>("listed");
        // Blank and 'N' accounts stay out; XAC1 contains "ac" but does not begin with it.
        QTest::newRow("id prefix, any case") << "ac"
                                             << ""
                                             << "" << false << QStringList { "AC200", "AC100" };
        QTest::newRow("first name") << ""
                                    << "ACME"
                                    << "" << false << QStringList { "AC200", "AC100" };
        QTest::newRow("last name") << ""
                                   << ""
                                   << "smi" << false << QStringList { "AC100" };
        QTest::newRow("show inactive")
            << "AC"
            << ""
            << "" << true << QStringList { "AC200", "AC100", "AC400", "AC300" };
        QTest::newRow("apostrophe") << ""
                                    << "o'neil"
                                    << "" << false << QStringList { "ON1" };
        QTest::newRow("none") << "zz"
                              << ""
                              << "" << false << QStringList {};
    }
    // The window is not shown here, so the list is filled by cmdFetch_Click() alone and not by an
    // activation. The status bar must agree with the number of rows, for example "Records:2" for
    // two accounts, and an ordinary result, even an empty one, leaves the message label hidden.
    void find()
    {
        QFETCH(QString, id);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, inactive);
        QFETCH(QStringList, listed);
        frmAccounts w;
        w.txtAccountIDFilter->setText(id);
        w.txtFirstNameFilter->setText(first);
        w.txtLastNameFilter->setText(last);
        w.chkShowInactive->setChecked(inactive);
        w.cmdFetch_Click();
        QCOMPARE(ListedAccountIds(w.grdAccounts), listed);
        QCOMPARE(w.StatusBar1->currentMessage(), "Records:" + QString::number(listed.size()));
        QCOMPARE(w.grdAccounts->TextMatrix(0, 1), QString("Acct ID"));
        QVERIFY(w.lblMessage->isHidden());
    }

    void rowLimitShowsTheMessageThenAnEmptyListHidesIt()
    {
        // The limit is in force just while the second service starts, and that service keeps it
        // afterwards: the fetch below still meets a limit of 2. It is put back before the start is
        // checked, so a failed start does not leave the low limit behind for others.
        installation::SetValue("DataService", "RowLimit", 2);
        DataServiceFixture limited;
        const bool started = limited.start();
        installation::SetValue("DataService", "RowLimit", 32767);
        QVERIFY(started);
        gstrCompanyID = limited.createCompany();
        // Three accounts are one more than the limit of 2, so an unfiltered fetch goes over it.
        for (const char* id : { "L1", "L2", "L3" })
            AddListedAccount(id, id, "", "Y");
        frmAccounts w;
        w.cmdFetch_Click();
        QVERIFY(!w.lblMessage->isHidden());
        QCOMPARE(w.lblMessage->text(), QString("Too many records retrieved."));
        // Over the limit no part of the result is listed; the one row left is the heading.
        QCOMPARE(w.grdAccounts->Rows(), 1);
        w.txtAccountIDFilter->setText("none");
        w.cmdFetch_Click();
        QVERIFY(w.lblMessage->isHidden());
        QCOMPARE(w.StatusBar1->currentMessage(), QString("Records:0"));
        // The second service ends with this test, so the installation is pointed back at the
        // shared one, which later tests need.
        installation::SetValue("Installation", "ServiceHost", service.host());
    }

    // At font size 10 the widths are multiples of the row height: 300 gives 7 x 300 = 2100, 11.5 x
    // 300 = 3450 and 3.5 x 300 = 1050. Font size 12 scales them by 1.2, so 2100 becomes 2520. In
    // the last row the text after the number is ignored and 299.6 counts as 300; used unrounded,
    // it would give about 2517 for the first column.
    void widthsFollowRowHeightAndFontSize_data()
    {
        QTest::addColumn<QString>("rowHeight");
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("defaults") << "300"
                                  << "10" << QList<int> { 2100, 3450, 3450, 1050 };
        QTest::newRow("font 12") << "300"
                                 << "12" << QList<int> { 2520, 4140, 4140, 1260 };
        QTest::newRow("leading number") << "299.6 tw"
                                        << "12pt" << QList<int> { 2520, 4140, 4140, 1260 };
    }
    void widthsFollowRowHeightAndFontSize()
    {
        QFETCH(QString, rowHeight);
        QFETCH(QString, fontSize);
        QFETCH(QList<int>, widths);
        // Both options are set before the window is made and the list fetched, so the new values
        // are the ones used for the widths.
        SetOption("txtGridRowHeight", rowHeight);
        SetOption("txtFontSize", fontSize);
        frmAccounts w;
        w.cmdFetch_Click();
        QList<int> shown;
        for (int c = 1; c <= 3; ++c)
            shown.append(w.grdAccounts->ColWidth(c));
        QCOMPARE(shown, widths.mid(0, 3));
        // The last column is widened where its heading "Active Y/N" would be cut.
        QVERIFY(w.grdAccounts->ColWidth(4) >= widths[3]);
        // The small second argument still gives the base widths of font size 10, so columns are
        // not narrowed below them.
        QCOMPARE(AccountGridWidths(300, 0.5f), QList<int>({ 2100, 3450, 3450, 1050 }));
    }

    // Shown, the list's columns share the grid's width by their texts: a long name is whole
    // beside a column that holds only short ones, and nothing runs past the grid.
    void longNamesAreWholeBesideEmptyRoom_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("long first name")
            << "LN1" << "Harbourview Legal and Conveyancing Partners LLP" << "";
        QTest::newRow("long second name")
            << "LN2" << "HV" << "Northgate Chauffeured Transport Services";
    }
    // The filter is set before show(), because the activation fills the list and must find just
    // the account added here. Widths are then compared in pixels, through columnWidth(), against
    // the measured texts.
    void longNamesAreWholeBesideEmptyRoom()
    {
        QFETCH(QString, id);
        QFETCH(QString, first);
        QFETCH(QString, last);
        AddListedAccount(id, first, last, "Y");
        frmAccounts w;
        w.txtAccountIDFilter->setText(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FlexGrid* grid = w.grdAccounts;
        QCOMPARE(ListedAccountIds(grid), QStringList { id });
        // As wide as the list gets on a 1280-pixel screen: less than its columns' bases with
        // the long name, more than their texts.
        grid->setFixedWidth(800);
        const QFontMetrics metrics(grid->font());
        // Retried because the columns may be shared out again only once the resize has been
        // handled by the event loop.
        QTRY_VERIFY2(grid->columnWidth(2) > metrics.horizontalAdvance(first)
                && grid->columnWidth(3) > metrics.horizontalAdvance(last),
            qPrintable(QString("%1 and %2 wide").arg(grid->columnWidth(2)).arg(grid->columnWidth(3))));
        // Column 0 is counted too, since it takes up room in the viewport like the others.
        int widths = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            widths += grid->columnWidth(c);
        QVERIFY(widths <= grid->viewport()->width());
        QTRY_VERIFY(!grid->horizontalScrollBar()->isVisible());
    }

    // With gstrEditMode empty the window acts as a picker: a double click puts the row's id into
    // gstrAccountID and closes the window. The window is made with new because it deletes itself
    // on closing, and the QPointer turns null when that has happened.
    void pickerHandsBackTheDoubleClickedAccount()
    {
        gstrEditMode = "";
        // A marker that is no account id, so any write to the global by the heading row would be
        // noticed.
        gstrAccountID = "before";
        QPointer<frmAccounts> w = new frmAccounts;
        w->show(); // the activation lists every active account
        QVERIFY(AccountRowOf(w->grdAccounts, "AC100") > 0);
        // The heading row is no pick.
        w->grdAccounts->setRow(0);
        w->grdAccounts_DblClick();
        QCOMPARE(gstrAccountID, QString("before"));
        QVERIFY(w && w->isVisible());
        w->grdAccounts->setRow(AccountRowOf(w->grdAccounts, "AC100"));
        w->grdAccounts_DblClick();
        QCOMPARE(gstrAccountID, QString("AC100"));
        // Deletion on close is left to the event loop, so the pointer does not have to be null
        // right after the double click.
        QTRY_VERIFY(!w);
        QCOMPARE(gstrEditMode, QString());
    }

    // The same heading check as in the picker, but in edit mode, where the window must stay open
    // as well. The marker in gstrAccountID would change if the heading's text were taken for an
    // id.
    void maintenanceDoubleClickOnTheHeadingDoesNothing()
    {
        gstrEditMode = "EDIT";
        gstrAccountID = "before";
        frmAccounts w;
        w.show();
        w.grdAccounts->setRow(0);
        w.grdAccounts_DblClick();
        QCOMPARE(gstrAccountID, QString("before"));
        QVERIFY(w.isVisible());
        QVERIFY(msgbox::Shown().isEmpty()); // no editor was asked for
    }

    void addAndEditHandTheAccountToTheEditorAndRefresh()
    {
        // The editor's double records what it was handed and, in add mode, stores a new
        // account and hands its id back as the real editor does.
        QString mode, id, first, last;
        qint32 reservation = -1;
        // The inner function refers to this test's local variables, so the registration must not
        // outlive the test; RegisterCustomerWindows() at the end replaces it.
        RegisterWindow("frmAddAccount", [&] {
            auto* editor = new QDialog;
            editor->setAttribute(Qt::WA_DeleteOnClose);
            // Recording on finished reads the globals as they are when the editor closes, while
            // the click handler is still waiting for it. In add mode the new account is therefore
            // stored before the list refreshes.
            QObject::connect(editor, &QDialog::finished, editor, [&] {
                mode = gstrAccountEditMode;
                id = gstrAccountID;
                first = gstrAccountFirstName;
                last = gstrAccountLastName;
                reservation = lngReservationNum;
                if (gstrAccountEditMode == "A") {
                    AddListedAccount("AC500", "New Co", "Green", "Y");
                    gstrAccountID = "AC500";
                }
            });
            return editor;
        });
        gstrEditMode = "";
        lngReservationNum = 77;
        frmAccounts w;
        w.show();
        OnNextModal([](QDialog*) {});
        w.cmdAdd_Click();
        QCOMPARE(mode, QString("A"));
        QCOMPARE(reservation, 0);
        // No fetch is called here: the list has to show the new account by itself once the editor
        // has closed.
        QVERIFY(AccountRowOf(w.grdAccounts, "AC500") > 0);
        QCOMPARE(gstrAccountID, QString("AC500"));

        w.grdAccounts->setRow(AccountRowOf(w.grdAccounts, "AC100"));
        OnNextModal([](QDialog*) {});
        w.cmdUpdate_Click();
        QCOMPARE(mode, QString("U"));
        QCOMPARE(
            QStringList({ id, first, last }), QStringList({ "AC100", "Acme Travel", "Smith" }));
        // Takes the added account out again so that it does not turn up in later lists.
        Run("DELETE FROM Accounts WHERE AccountID = 'AC500'");
        RegisterCustomerWindows();
    }

    // Goes from active to inactive and back. The way back also matters for
    // failedInactivateIsUndoneAndTold(), which expects AC100 to be active.
    void inactivateFlipsCaptionAndColumnAtOnce()
    {
        frmAccounts w;
        w.txtAccountIDFilter->setText("AC100");
        w.cmdFetch_Click();
        w.grdAccounts->setRow(1);
        // Selecting the row by code is followed by the click handler, since that is what sets the
        // button's caption to suit the account's state.
        w.grdAccounts_Click();
        QCOMPARE(w.cmdDisable->text(), QString("Set Inactive"));
        w.cmdDisable_Click();
        QCOMPARE(w.cmdDisable->text(), QString("Set Active"));
        QCOMPARE(w.grdAccounts->TextMatrix(1, 4), QString("N"));
        QCOMPARE(StoredActive("AC100"), QString("N"));
        // Still listed until the next Find, which drops it.
        QCOMPARE(ListedAccountIds(w.grdAccounts), QStringList({ "AC100" }));
        w.cmdFetch_Click();
        QCOMPARE(ListedAccountIds(w.grdAccounts), QStringList());

        // The id filter still holds AC100, so with inactive accounts included it is again the one
        // row listed. The check box handler refills the list itself; no fetch is needed after it.
        w.chkShowInactive->setChecked(true);
        w.chkShowInactive_Click();
        w.grdAccounts->setRow(1);
        w.grdAccounts_Click();
        QCOMPARE(w.cmdDisable->text(), QString("Set Active"));
        w.cmdDisable_Click();
        QCOMPARE(w.cmdDisable->text(), QString("Set Inactive"));
        QCOMPARE(w.grdAccounts->TextMatrix(1, 4), QString("Y"));
        QCOMPARE(StoredActive("AC100"), QString("Y"));
    }

    // The list is read while the company is still valid, and the unknown company comes in
    // afterwards, so the update is what fails. Caption and column must then show the state from
    // before the click, and the clerk sees exactly one box.
    void failedInactivateIsUndoneAndTold()
    {
        frmAccounts w;
        w.txtAccountIDFilter->setText("AC100");
        w.cmdFetch_Click();
        w.grdAccounts->setRow(1);
        w.grdAccounts_Click();
        gstrCompanyID = "NoSuchCompany";
        // The box would otherwise wait for an answer, so one is queued before the click.
        msgbox::QueueAnswer(vbOK);
        w.cmdDisable_Click();
        QCOMPARE(w.cmdDisable->text(), QString("Set Inactive"));
        QCOMPARE(w.grdAccounts->TextMatrix(1, 4), QString("Y"));
        QCOMPARE(msgbox::Shown().size(), 1);
    }

    void passengerNameGivesItsAccount_data()
    {
        QTest::addColumn<QString>("passenger");
        QTest::addColumn<QString>("account");
        QTest::newRow("known") << "Doe, Jane"
                               << "AC200";
        QTest::newRow("unknown") << "Nobody, Ann"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    // The filter starts as "old" so that an unknown or empty name is seen to clear it and not
    // merely to leave it empty.
    void passengerNameGivesItsAccount()
    {
        QFETCH(QString, passenger);
        QFETCH(QString, account);
        frmAccounts w;
        w.txtAccountIDFilter->setText("old");
        w.cboPassengers->setCurrentText(passenger);
        w.cboPassengers_LostFocus();
        QCOMPARE(w.txtAccountIDFilter->text(), account);
        QCOMPARE(w.grdAccounts->TextMatrix(1, 1), QString()); // no Find of its own
    }

    // Follows the whole path: the account filter is handed to the browser, a passenger is picked
    // there, and the passenger's name and account come back. The partial "AC2" is replaced by the
    // full "AC200" and the list is fetched anew.
    void passengerButtonPicksInTheBrowser()
    {
        frmAccounts w;
        w.txtAccountIDFilter->setText("AC2");
        QString browserFilter;
        // Queued before cmdPassenger_Click(), which does not return until the browser closes. The
        // refresh has to come first, as the row with passenger 501 is searched for in the filled
        // grid; the emitted double click then makes the pick.
        OnNextModal([&](QDialog* browser) {
            auto* filter = browser->findChild<QLineEdit*>("txtAccountID");
            browserFilter = filter->text();
            browser->findChild<QPushButton*>("cmdRefresh")->click();
            auto* grid = browser->findChild<Tessalin*>("CustomGrid1");
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 1) == "501")
                    grid->setRow(r);
            emit grid->DblClick();
        });
        w.cmdPassenger_Click();
        QCOMPARE(browserFilter, QString("AC2"));
        QCOMPARE(gstrPassengerName, QString("Doe, Jane"));
        QCOMPARE(w.cboPassengers->currentText(), QString("Doe, Jane"));
        QCOMPARE(w.txtAccountIDFilter->text(), QString("AC200"));
        QCOMPARE(ListedAccountIds(w.grdAccounts), QStringList({ "AC200" }));
    }

    void customerListExports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << "customers.pdf";
        QTest::newRow("spreadsheet") << "customers.xlsx";
    }
    // Both formats go through the same click; the file's extension decides which one is written.
    // The signature in the first four bytes is checked first, then the text inside the file.
    void customerListExports()
    {
        QFETCH(QString, file);
        const QString target = testenv::Dir() + "/" + file;
        Run("UPDATE Accounts SET UserDefinedRef3 = 'Attn Pat Hale' WHERE FirstName = 'Acme "
            "Travel'");
        // Answers the question for a file name without a dialog. It refers to the local target, so
        // it is taken away again right after the export.
        ReportViewer::setExportPrompt([&](QWidget*) { return target; });
        frmAccounts w;
        w.cmdExport_Click();
        ReportViewer::setExportPrompt(nullptr);
        QCOMPARE(w.CRViewer->errorText(), QString());
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QByteArray content;
        if (file.endsWith(".pdf")) {
            QCOMPARE(out.read(4), QByteArray("%PDF"));
            content = PdfToText(target).toUtf8();
        } else {
            // A workbook is a zip archive, hence the PK signature. unzip -p writes the contents of
            // all its entries to standard output, where the texts can be searched; the program
            // must be installed on the test machine.
            QCOMPARE(out.read(4), QByteArray("PK\x03\x04"));
            QProcess text;
            text.start("unzip", { "-p", target });
            QVERIFY(text.waitForFinished(10000));
            content = text.readAllStandardOutput();
        }
        // Every account, inactive ones too, under the report's own heading.
        for (const char* expected : { "Customer List", "Acme Travel", "O'Neil Co", "Old Co" })
            QVERIFY2(content.contains(expected), expected);
        // Whole headings, and the contact is the attention line.
        for (const char* expected :
            { "Contact", "State/Prov", "Zip/Postal", "Active", "Attn Pat Hale" })
            QVERIFY2(content.contains(expected), expected);
        // The second account name has its own column.
        for (const char* expected : { "Account Name 2", "Smith", "Kelly", "Brown" })
            QVERIFY2(content.contains(expected), expected);
    }

    // A file the export cannot write is said to the clerk: the window keeps its viewer, where
    // the error is shown, hidden.
    void customerListExportSaysWhyNot()
    {
        // The folder does not exist, so the file cannot be created whatever the rights of the
        // account that runs the tests.
        const QString target = testenv::Dir() + "/no-such-folder/customers.pdf";
        msgbox::ClearShown();
        frmAccounts w;
        ReportViewer::setExportPrompt([&](QWidget*) { return target; });
        w.cmdExport_Click();
        ReportViewer::setExportPrompt(nullptr);
        QVERIFY(!QFileInfo::exists(target));
        const QStringList shown = msgbox::ShownPrompts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("The report was not saved as "), qPrintable(shown.first()));
        // The progress window must not be left over when the export ends in an error.
        QVERIFY(!w.findChild<QProgressDialog*>());
    }

    // The printed list is whole where the workbook is: a long name or e-mail address is set
    // smaller, on two lines where it needs them, never cut at its column's edge.
    void customerListPrintsLongTextsWhole()
    {
        const QString name = "Harbourview Legal Litigation Partners LLP";
        const QString email = "accounts.payable@harbourview-legal.example";
        Run("UPDATE Accounts SET FirstName = '" + name + "', Email = '" + email
            + "', Address = '1234 North Harbour Road, Suite 1500' WHERE AccountID = 'ON1'");
        // Runs on every way out, including a failed check that returns early, so that ON1 has its
        // short name again for other tests. The doubled apostrophe is the SQL form of O'Neil Co.
        auto restore = qScopeGuard([] {
            Run("UPDATE Accounts SET FirstName = 'O''Neil Co', Email = '', Address = '' WHERE "
                "AccountID = 'ON1'");
        });
        const QString target = testenv::Dir() + "/customers-long.pdf";
        ReportViewer::setExportPrompt([&](QWidget*) { return target; });
        frmAccounts w;
        w.cmdExport_Click();
        ReportViewer::setExportPrompt(nullptr);
        QCOMPARE(w.CRViewer->errorText(), QString());
        // Looks at the laid-out document itself and lists the texts that do not fit, which the
        // text taken from the PDF might not reveal.
        const QStringList cut = CutTexts(w.CRViewer->reportSource()->document());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        // A wrapped text reads as one once the line breaks are taken out.
        QString text = PdfToText(target);
        // Blanks go as well as line breaks, so the expected texts are compared without blanks too:
        // "1234 North Harbour Road, Suite 1500" is searched for as
        // "1234NorthHarbourRoad,Suite1500".
        text.remove(QRegularExpression("\\s"));
        for (const QString& whole : { name, email, QString("1234 North Harbour Road, Suite 1500") })
            QVERIFY2(text.contains(QString(whole).remove(' ')), qPrintable(whole));
    }

    // A cancelled Export or Print reads no account: the clerk's choice comes first.
    void cancelledExportOrPrintReadsNothing()
    {
        frmAccounts w;
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany"; // a read would fail and say so
        auto restore = qScopeGuard([&] { gstrCompanyID = company; });
        msgbox::ClearShown();
        // An empty file name is how the prompt says that the clerk cancelled.
        ReportViewer::setExportPrompt([](QWidget*) { return QString(); });
        w.cmdExport_Click();
        ReportViewer::setExportPrompt(nullptr);
        bool printerAsked = false;
        // Checking the dialog's type shows that the first window to come up was the printer choice
        // and not an error about accounts that could not be read.
        OnNextModal([&](QDialog* dialog) {
            printerAsked = qobject_cast<QPrintDialog*>(dialog) != nullptr;
            dialog->reject();
        });
        w.cmdPrint2_Click();
        QVERIFY(printerAsked);
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
    }

    void printWithoutReadableAccountsTellsAndShowsNothing()
    {
        frmAccounts w;
        // Changed after the window is made, so that the read for the report is what fails. An
        // empty result together with one box tells the caller that there is nothing to print.
        gstrCompanyID = "NoSuchCompany";
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(w.GetAccountsForReport(), QString());
        QCOMPARE(msgbox::Shown().size(), 1);
    }
};

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
TAVELLE_TEST_MAIN(TestAccountList)
#include "tst_accountlist.moc"
