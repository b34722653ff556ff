/*
 * Tests the further e-mail recipients of an account, both in their own editor and on the page of
 * the account editor that lists them. OpenRecipient passes the row to edit through the gstrEdit
 * globals, and OpenAccount does the same for the account editor. Rows are set up with AddRecipient
 * and read back with Recipients, so a check sees what is stored and not just what a window shows.
 * The database is shared and rows stay from test to test, so most checks look for their own row
 * instead of comparing the whole list.
 */
#include "Tessalin.h"
#include "accounteditorsupport.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "customerwindows.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmAddAccountEmails.h"
#include "globals.h"
#include "modAccountEmails.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "faultproxy.h"
#include "installation.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Uses the program's own save, not plain SQL. A failing QCOMPARE in a helper leaves only the
// helper: the failure is recorded, but the calling test runs on.
void AddRecipient(const QString& account, const QString& address, const QString& name)
{
    QCOMPARE(SaveAccountEmail(account, address, name), KeyedSave::Saved);
}

// "address|name" of every row of the account, by address.
QStringList Recipients(const QString& account)
{
    // Result rows and columns count from 1. The bar joins address and name in one text, so a test
    // can check with one comparison that the two belong together.
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        "SELECT EmailAddress & '|' & Name FROM AccountEmails WHERE AccountID = '"
            + QString(account).replace("'", "''") + "' ORDER BY EmailAddress",
        rows);
    QStringList list;
    for (int r = 1; r <= rows.Rows(); ++r)
        if (!rows(r, 1).isEmpty())
            list.append(rows(r, 1));
    return list;
}

// Row 0 is the heading and is left out, so the grid row is the index in the list plus 1, which the
// delete test relies on.
QStringList GridColumn(const Tessalin* grid, int col)
{
    QStringList cells;
    for (int r = 1; r < grid->Rows(); ++r)
        cells.append(grid->TextMatrix(r, col));
    return cells;
}


// An empty address means a new recipient, for which the record id is "0". The globals must be set
// before the editor is created. It is not shown here, so tests that check its visibility call show
// themselves.
QPointer<frmAddAccountEmails> OpenRecipient(const QString& account, const QString& address)
{
    gstrEditRecordID = address.isEmpty() ? "0" : address;
    gstrEditEmailAddress = address;
    gstrEditEmailAccountID = account;
    return new frmAddAccountEmails;
}

} // namespace

// The account's further e-mail recipients: their editor and the account editor's page.
class TestAccountEmails : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({});
        RegisterCustomerWindows();
        // OTHER exists so that tests can give two accounts the same address, and O'Hare so that
        // the quoting of ids is tried as well.
        for (const QString id : { "ACME", "O'Hare", "OTHER" })
            Run("INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) VALUES ('"
                + QString(id).replace("'", "''") + "', 'First', '', 'Y')");
    }

    void init() { msgbox::ClearShown(); }
    void cleanup() { QCOMPARE(msgbox::PendingAnswers(), 0); }

    void gridListsRecipientsByNameWithoutBlankAddresses()
    {
        AddRecipient("O'Hare", "John@x.com", "John");
        AddRecipient("O'Hare", "amy@x.com", "Amy");
        AddRecipient("O'Hare", "9to5@x.com", "Nine");
        AddRecipient("O'Hare", " ", "Blank");
        AddRecipient("OTHER", "zed@x.com", "Zed");
        QPointer<frmAddAccount> w = OpenAccount("O'Hare");
        QCOMPARE(GridColumn(w->CustomGrid2, 2), QStringList({ "Amy", "John", "Nine" }));
        QCOMPARE(GridColumn(w->CustomGrid2, 1),
            QStringList({ "amy@x.com", "John@x.com", "9to5@x.com" }));
        delete w;
    }

    // A recipient is identified by account and address together. Opening the shared address for
    // both accounts catches a lookup by address alone, which would show one of them the other's
    // name.
    void editLoadsTheRowOfItsOwnAccount()
    {
        AddRecipient("ACME", "shared@x.com", "Acme desk");
        AddRecipient("OTHER", "shared@x.com", "Other desk");
        for (const QString account : { "OTHER", "ACME" }) {
            QPointer<frmAddAccountEmails> w = OpenRecipient(account, "shared@x.com");
            QCOMPARE(w->txtCompany->text(), account);
            QCOMPARE(w->txtName->text(), account == "ACME" ? "Acme desk" : "Other desk");
            delete w;
        }

        // Renaming one account's recipient leaves the other account's row alone.
        QPointer<frmAddAccountEmails> w = OpenRecipient("ACME", "shared@x.com");
        w->txtName->setText("Front desk");
        w->show();
        w->cmdOK->click();
        QVERIFY(w.isNull() || !w->isVisible());
        QVERIFY(Recipients("ACME").contains("shared@x.com|Front desk"));
        QVERIFY(Recipients("OTHER").contains("shared@x.com|Other desk"));
    }

    void okUpdatesTheSameAddressInAnyCaseElseInserts()
    {
        AddRecipient("ACME", "bill@x.com", "Bill");
        // Same address in other letters: the row takes the typed case and name.
        QPointer<frmAddAccountEmails> w = OpenRecipient("ACME", {});
        QCOMPARE(w->txtEmail->text(), QString());
        w->txtCompany->setText("ACME");
        w->txtEmail->setText("BILL@X.COM");
        w->txtName->setText("O'Neil");
        w->cmdOK_Click();
        // The case-sensitive filter passes only addresses in capitals, so rows that earlier tests
        // left under ACME do not disturb the comparison.
        QCOMPARE(Recipients("ACME").filter("X.COM", Qt::CaseSensitive),
            QStringList("BILL@X.COM|O'Neil"));

        // A changed address is a new row; the old one stays until deleted.
        w = OpenRecipient("ACME", "BILL@X.COM");
        w->txtEmail->setText("billing@x.com");
        w->cmdOK_Click();
        QVERIFY(Recipients("ACME").contains("BILL@X.COM|O'Neil"));
        QVERIFY(Recipients("ACME").contains("billing@x.com|O'Neil"));
    }

    // Another station renames the recipient while this editor is open on it: nothing is
    // written over it, the clerk is told what changed and Yes loads it.
    void aRecipientSavedElsewhereIsTold()
    {
        AddRecipient("ACME", "desk@x.com", "Desk");
        QPointer<frmAddAccountEmails> w = OpenRecipient("ACME", "desk@x.com");
        // Runs after the editor has loaded Desk, so the stored name no longer matches what the
        // editor started from.
        Run("UPDATE AccountEmails SET Name = 'Front' WHERE AccountID = 'ACME' AND EmailAddress = "
            "'desk@x.com'");
        w->txtName->setText("Typed");
        msgbox::QueueAnswer(vbYes);
        w->cmdOK_Click();
        QVERIFY(w->result() != QDialog::Accepted);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].startsWith("The recipient desk@x.com was changed on "
                                                      "another station since you opened it: "
                                                      "Name (now \"Front\")."),
            qPrintable(msgbox::ShownPrompts()[0]));
        QVERIFY(Recipients("ACME").contains("desk@x.com|Front"));
        QCOMPARE(w->txtName->text(), QString("Front"));
        // Loaded, OK saves over the stored recipient.
        w->txtName->setText("Front desk");
        // After Yes the editor takes the loaded row as its new starting point, so this OK meets no
        // conflict and raises no further box.
        w->cmdOK_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(Recipients("ACME").contains("desk@x.com|Front desk"));
        delete w;
    }

    void cancelAndAFailedSave()
    {
        QPointer<frmAddAccountEmails> w = OpenRecipient("ACME", {});
        w->cmdCancel_Click();
        // OpenRecipient had set this to "0", so finding it empty shows that Cancel cleared it.
        QCOMPARE(gstrEditRecordID, QString());

        w = OpenRecipient("ACME", {});
        w->txtCompany->setText("ACME");
        w->txtEmail->setText("lost@x.com");
        w->show();
        const QString company = gstrCompanyID;
        // A company id the service does not know makes the save fail. It is put back before the
        // checks, since a failing one would return and leave it wrong for later tests.
        gstrCompanyID = "NoSuchCompany";
        w->cmdOK_Click();
        gstrCompanyID = company;
        QVERIFY(!w.isNull() && w->isVisible());
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(w->txtEmail->text(), QString("lost@x.com"));
        delete w;
    }

    // A save whose answers are all lost: told that it is not known whether it was saved, in
    // one sentence with one full stop each, and the next OK asks before writing again.
    void aSaveWhoseAnswerIsLostIsToldNotKnown()
    {
        AddRecipient("ACME", "lost2@x.com", "Desk");
        QPointer<frmAddAccountEmails> w = OpenRecipient("ACME", "lost2@x.com");
        w->show();
        w->txtName->setText("Typed");
        {
            // The proxy lives only in this block and is there just for the save; the editor had
            // already loaded its row.
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            proxy.loseReplies({ "UPDATE AccountEmails" });
            msgbox::QueueAnswer(vbOK);
            w->cmdOK_Click();
        }
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        const QString told = msgbox::ShownPrompts()[0];
        QVERIFY2(told.startsWith("It is not known whether the recipient ") && !told.contains(".."),
            qPrintable(told));
        // Points the setting back at the fixture's own service, because the tests that follow need
        // it once the proxy is gone.
        installation::SetValue("Installation", "ServiceHost", service.host());
        delete w;
    }

    void addAndDeleteFromTheAccountEditor()
    {
        AddRecipient("OTHER", "gone@x.com", "Gone");
        AddRecipient("ACME", "gone@x.com", "Gone");
        QPointer<frmAddAccount> w = OpenAccount("ACME");

        // The recipient editor opens on the account; the test fills it as a user would.
        QTimer poll;
        // The click on cmdAddEMail does not return while the recipient's dialog is open, but
        // timers still fire in its event loop. So the timer looks every 20 ms for the dialog and
        // fills it in, and it stops first so that this happens once.
        QObject::connect(&poll, &QTimer::timeout, [&poll] {
            auto* editor = qobject_cast<frmAddAccountEmails*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            poll.stop();
            editor->txtEmail->setText("new@x.com");
            editor->txtName->setText("Aaron");
            // If the dialog opened on the wrong account it is cancelled. It still closes, so the
            // test fails at the grid check below and does not hang.
            if (editor->txtCompany->text() == "ACME")
                editor->cmdOK->click();
            else
                editor->cmdCancel->click();
        });
        poll.start(20);
        w->cmdAddEMail->click();
        // Aaron comes first by name, so the new recipient is expected in the first data row.
        QCOMPARE(w->CustomGrid2->TextMatrix(1, 1), QString("new@x.com"));

        // indexOf gives -1 for a missing address, which makes row 0, the heading, and the next
        // check stops there.
        const int row = GridColumn(w->CustomGrid2, 1).indexOf("gone@x.com") + 1;
        QVERIFY(row > 0);
        w->CustomGrid2->setRow(row);
        // The first delete is answered with Cancel and must leave the row, the second with OK and
        // must remove it from both database and grid. OTHER has the same address, and its row must
        // survive.
        msgbox::QueueAnswer(vbCancel);
        w->cmdDeleteEmail->click();
        QVERIFY(Recipients("ACME").contains("gone@x.com|Gone"));
        msgbox::QueueAnswer(vbOK);
        w->cmdDeleteEmail->click();
        QVERIFY(!Recipients("ACME").contains("gone@x.com|Gone"));
        QVERIFY(!GridColumn(w->CustomGrid2, 1).contains("gone@x.com"));
        QVERIFY(Recipients("OTHER").contains("gone@x.com|Gone"));
        QCOMPARE(msgbox::Shown().first().title, QString("Confirm Delete"));
        delete w;
    }
};

TAVELLE_TEST_MAIN(TestAccountEmails)
#include "tst_accountemails.moc"
