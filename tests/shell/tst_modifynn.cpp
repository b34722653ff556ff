/*
 * Drives the window that changes the next invoice or account number against a data service started
 * for the run, then reads the stored counters back with SQL. Each test sets gstrNextNumberMode
 * before it builds the window, since the mode picks the counter shown at loading, then types a
 * number and clicks cmdOK. The outcome is judged twice: by the message boxes recorded and by the
 * NextNumber row. One test skips the window and compares the SQL text that NextNumberUpdate
 * builds.
 */
#include "dataservicefixture.h"
#include "directwrite.h"
#include "discardcheck.h"
#include "frmModifyNN.h"
#include "globals.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TestModifyNN : public QObject {
    Q_OBJECT

private:
    // One service serves the whole run; tests are kept apart by company, not by restarting it.
    DataServiceFixture m_service;

    // Reads the stored value past the window, so a test sees what was written and not what the
    // text box shows. The type goes into the SQL unescaped; callers pass InvoiceNum or AccountNum.
    QString Counter(const QString& type)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT NextNum FROM NextNumber WHERE Type = '%1'").arg(type), rows);
        return rows(1, 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        gastrMessages.clear();
        // Starting at 0 makes each message's index equal the number in its text, so a box showing
        // "message 240" proves that entry 240 was used.
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
    }

    void init()
    {
        // Qt Test runs init before every data row too, so a raised counter or a dropped table
        // never reaches the next row.
        gstrCompanyID = m_service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        // Without a WHERE clause every counter starts at 1000, which lets a test also check that
        // the counter it did not choose stayed put.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID, "UPDATE NextNumber SET NextNum = 1000")
                    .startsWith("OK"));
        msgbox::ClearShown();
    }

    // An empty expected statement means the number is refused and nothing is to be sent.
    void statement_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("statement");
        // arg() fills both %1 markers with the same number. The NextNum condition is tested at the
        // moment of writing, so a counter raised to 3000 is not pulled back to 2500. The typeof
        // part is needed for a NULL or text counter: NULL <= 1500 is not true, and SQLite sorts
        // text above integers.
        const QString invoice
            = "UPDATE NextNumber SET NextNum = %1 WHERE Type = 'InvoiceNum' AND (NextNum <= %1 "
              "OR typeof(NextNum) <> 'integer')";
        QTest::newRow("higher") << "1500"
                                << "1000" << invoice.arg(1500);
        QTest::newRow("equal") << "1000"
                               << "1000" << invoice.arg(1000);
        QTest::newRow("lower") << "999"
                               << "1000" << QString();
        // Here the leading number counts and the rest is dropped, giving 1500; the window itself
        // is stricter, as typedNumberIsChecked shows.
        QTest::newRow("trailing letters") << " 1500abc"
                                          << "1000" << invoice.arg(1500);
        QTest::newRow("no number") << "abc"
                                   << "1000" << QString();
        // A fraction passes this function unchanged, so the whole-number check has to happen
        // before its statement is run.
        QTest::newRow("fraction") << "1500.5"
                                  << "1000" << invoice.arg("1500.5");
        // With no current value even 0 is accepted, as there is nothing it could fall below.
        QTest::newRow("no counter") << "0"
                                    << "" << invoice.arg(0);
    }
    void statement()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(QString, statement);
        QCOMPARE(NextNumberUpdate(typed, current, false), statement);
    }

    // The number read while the window opens is no typed work: a click that changes
    // nothing leaves Escape without a question.
    void escapeAfterOpeningAsksNothing()
    {
        gstrNextNumberMode = "INVOICE";
        frmModifyNN window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.txtNextNumber->text(), QString("1000"));
        // In INVOICE mode Option1 is already checked, so this click selects what was selected
        // before.
        window.Option1->click();
        QVERIFY(!EscapeAsks(&window));
        QVERIFY(!window.isVisible());
    }

    void lowerIsRefusedHigherIsWritten_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("type");
        QTest::newRow("invoice") << "INVOICE"
                                 << "InvoiceNum";
        QTest::newRow("account") << "ACCOUNTID"
                                 << "AccountNum";
    }
    void lowerIsRefusedHigherIsWritten()
    {
        QFETCH(QString, mode);
        QFETCH(QString, type);
        gstrNextNumberMode = mode;
        frmModifyNN window;
        // Form_Load is called directly, so the counter is read without showing the window.
        window.Form_Load();
        QCOMPARE(window.txtNextNumber->text(), QString("1000"));
        QCOMPARE(window.Option1->isChecked(), mode == "INVOICE");
        window.txtNextNumber->setText("999");
        window.cmdOK->click();
        // Boxes are not cleared between the two clicks, so the later check expects this prompt
        // followed by the success message 241.
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 240" });
        QCOMPARE(msgbox::Shown().first().title, QString("message 21"));
        QCOMPARE(Counter(type), QString("1000"));
        window.txtNextNumber->setText("2500");
        window.cmdOK->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "message 240", "message 241" }));
        QCOMPARE(Counter(type), QString("2500"));
        QCOMPARE(Counter(mode == "INVOICE" ? "AccountNum" : "InvoiceNum"), QString("1000"));
    }

    // Numbers taken past the typed one since the window read the counter (an invoice run of
    // this very station) are told as taken, not pinned on another station; the typed number
    // stays for another try.
    void numbersTakenMeanwhileAreTold()
    {
        gstrNextNumberMode = "INVOICE";
        frmModifyNN window;
        window.Form_Load();
        // Raised after loading, while the window still holds 1000. 2500 therefore passes the
        // comparison with the number read, and only the condition inside the UPDATE stops it,
        // because 3000 <= 2500 is false.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "UPDATE NextNumber SET NextNum = 3000 WHERE Type = 'InvoiceNum'").startsWith("OK"));
        window.txtNextNumber->setText("2500");
        window.cmdOK->click();
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "The number was not changed: numbers past 2500 were taken since this "
                          "window read the counter (by an invoice run or a new account, on this "
                          "station or another), and the next one is now 3000. Type a number from "
                          "3000 on." });
        QCOMPARE(window.txtNextNumber->text(), QString("2500"));
        QCOMPARE(Counter("InvoiceNum"), QString("3000"));
    }

    // A counter holding what is no number (an invoice run refuses to number from it) is set
    // here to the number typed.
    void aCounterHoldingNoNumberIsSet_data()
    {
        QTest::addColumn<QString>("stored");
        // These are SQL literals, inner quotes included, because the value is joined into the
        // UPDATE as it stands.
        QTest::newRow("letters") << "'abc'";
        QTest::newRow("empty") << "NULL";
    }
    void aCounterHoldingNoNumberIsSet()
    {
        QFETCH(QString, stored);
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "UPDATE NextNumber SET NextNum = " + stored + " WHERE Type = 'InvoiceNum'").startsWith("OK"));
        gstrNextNumberMode = "INVOICE";
        frmModifyNN window;
        window.Form_Load();
        window.txtNextNumber->setText("1500");
        window.cmdOK->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 241" });
        QCOMPARE(Counter("InvoiceNum"), QString("1500"));
    }

    // The option chosen is the counter changed: it shows that counter's number at once.
    void optionChoosesTheCounter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("opened for accounts") << "ACCOUNTID";
        QTest::newRow("opened for invoices") << "INVOICE";
    }
    void optionChoosesTheCounter()
    {
        QFETCH(QString, mode);
        // The counters must differ, 7 against 1000, or the text box could not show which one was
        // read.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "UPDATE NextNumber SET NextNum = 7 WHERE Type = 'AccountNum'").startsWith("OK"));
        gstrNextNumberMode = mode;
        frmModifyNN window;
        window.Form_Load();
        QVERIFY(window.windowTitle() != "Form1");
        const bool account = mode == "ACCOUNTID";
        QCOMPARE(window.txtNextNumber->text(), QString(account ? "7" : "1000"));
        (account ? window.Option1 : window.Option2)->click();
        QCOMPARE(window.txtNextNumber->text(), QString(account ? "1000" : "7"));
        // 5000 must land in the counter chosen by the click, although gstrNextNumberMode was set
        // to the other one.
        window.txtNextNumber->setText("5000");
        window.cmdOK->click();
        QCOMPARE(Counter(account ? "InvoiceNum" : "AccountNum"), QString("5000"));
        QCOMPARE(Counter(account ? "AccountNum" : "InvoiceNum"), QString(account ? "7" : "1000"));
    }

    // What is no whole number is named as such, not as a number below the current one; a
    // counter another station raised past the typed one is not lowered.
    void typedNumberIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        // Empty means nobody else touches the counter.
        QTest::addColumn<QString>("raisedTo"); // by another station after the window opened
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("toldLower");
        QTest::newRow("letters") << "abc" << "" << "1000" << false;
        QTest::newRow("fraction") << "1500.5" << "" << "1000" << false;
        QTest::newRow("trailing letters") << "1500abc" << "" << "1000" << false;
        // 1200 is above the 1000 the window read but below the 1300 now stored, so it is refused
        // without the "lower" message 240, and the text must name 1300.
        QTest::newRow("taken meanwhile") << "1200" << "1300" << "1300" << false;
        QTest::newRow("lower") << "999" << "" << "1000" << true;
    }
    void typedNumberIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, raisedTo);
        QFETCH(QString, stored);
        QFETCH(bool, toldLower);
        gstrNextNumberMode = "INVOICE";
        frmModifyNN window;
        window.Form_Load();
        if (!raisedTo.isEmpty())
            QVERIFY(ExecuteOnlineSQL(gstrCompanyID, "UPDATE NextNumber SET NextNum = " + raisedTo
                + " WHERE Type = 'InvoiceNum'").startsWith("OK"));
        window.txtNextNumber->setText(typed);
        window.cmdOK->click();
        QCOMPARE(Counter("InvoiceNum"), stored);
        QCOMPARE(msgbox::Shown().size(), 1);
        // Compares two truth values, so message 240 must appear for the lower number and must not
        // appear for the other rows.
        QCOMPARE(msgbox::ShownPrompts().first() == "message 240", toldLower);
        QVERIFY(msgbox::ShownPrompts().first() != "message 241");
        if (!raisedTo.isEmpty())
            QVERIFY(msgbox::ShownPrompts().first().contains(raisedTo));
    }

    void failedWriteIsNotAnnounced()
    {
        gstrNextNumberMode = "INVOICE";
        frmModifyNN window;
        window.Form_Load();
        // Dropped only after Form_Load, so reading succeeds and the write is what fails. Exactly
        // one box must follow, and it may not be the success message.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID, "DROP TABLE NextNumber").startsWith("OK"));
        window.txtNextNumber->setText("2000");
        window.cmdOK->click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first() != "message 241");
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
TAVELLE_TEST_MAIN(TestModifyNN)
#include "tst_modifynn.moc"
