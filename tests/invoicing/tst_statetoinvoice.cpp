/*
 * Follows one typed value the whole way: from the account editor into the database, then through
 * an invoice run into the text of the finished PDF. The editor takes its account from globals that
 * have to be set before it is created, and the invoice run needs the local databases, the options
 * stub and the fixed clock from initTestCase.
 */
#include "frmAddAccount.h"
#include "globals.h"
#include "invoicingfixture.h"
#include "modInvoiceRun.h"
#include "modLocalDatabase.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "pdftext.h"
#include "printchoice.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// A state of three letters typed into the account editor is stored and printed whole on
// the account's invoice ("QLD", not "QL").
class TestStateToInvoice : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        SetDefaultPrinterName("Office");
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        gstrLanguage = "English";
        SetMessages({ { 228, "Invoiced" }, { 231, "Invoice" }, { 232, "Customer" } });
        RegisterWindow("frmOptions", [] {
            return NewOptionsStub({ { "txtGridRowHeight", "300" }, { "txtFontSize", "10" },
                                      { "txtGSTPercent", "5" }, { "txtTaxName", "GST" },
                                      { "txtTitle", "Palvern Limousine" },
                                      { "txtCurrencySymbol", " $" }, { "txtLogo", "" },
                                      { "txtXChargeLocalTran", "IP|127.0.0.1|26" } },
                {});
        });
        QVERIFY(LoadWindow("frmOptions"));
        SetClock([] { return QDateTime(QDate(2026, 8, 3), QTime(9, 0)); });
    }

    void typedStateReachesTheInvoice()
    {
        AddAccount("PORT", 0, "0");
        // The editor learns from these globals which account it is to change, so they come before
        // its construction.
        gstrAccountEditMode = "U";
        gstrAccountID = "PORT";
        gstrAccountFirstName = "Pat";
        gstrAccountLastName = "Test";
        // Becomes null if the editor deletes itself on OK, so the wait below can tell a closed
        // window from a deleted one without touching freed memory.
        QPointer<frmAddAccount> editor = new frmAddAccount;
        editor->show();
        editor->txtContactInfo[1]->setText("Portside");
        // Typed key by key, so the limits the box sets on input apply as they do for a user.
        QTest::keyClicks(editor->txtContactInfo[2], "QLD");
        editor->txtContactInfo[3]->setText("4000");
        QCOMPARE(editor->txtContactInfo[2]->text(), QString("QLD"));
        editor->cmdOK->click();
        QTRY_VERIFY(editor.isNull() || !editor->isVisible());
        // Checked before the invoice is made, so a failure shows whether the state was lost in
        // storing or in printing.
        QCOMPARE(Value("SELECT Province FROM Accounts WHERE AccountID = 'PORT'"), QString("QLD"));

        AddTrip("PORT", { .date = 20260716, .amount = 60 });
        const InvoiceRunInput in = JulyRun("I", "PORT");
        const InvoiceRunResult result = RunInvoiceOrStatement(in);
        QVERIFY2(result.written, qPrintable(result.failure));
        const QString text = PdfText(result.documentPath);
        // City, state and postal code have to stand together on one line; a state cut to two
        // letters would break the match.
        QVERIFY2(text.contains("Portside QLD 4000"), qPrintable(text));
    }
};

TAVELLE_TEST_MAIN(TestStateToInvoice)
#include "tst_statetoinvoice.moc"
