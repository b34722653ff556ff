/*
 * Checks the purge window against a running data service: a cut-off date, an optional account and
 * the user's answer go in, and the rows left in Invoices and Reservations are read back. Before
 * each test init() refills both tables with the same six rows, so the expected remainders hold in
 * whatever order the tests run. The date format comes from the options window, so a test sets it
 * before it opens the purge window. Answers are queued before the click, because the click asks
 * while it runs.
 */
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmCalendar.h"
#include "frmOptions.h"
#include "frmPurge.h"
#include "globals.h"
#include "modOptions.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "programkeys.h"
#include "testenv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

} // namespace

class TestPurge : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    // The one company of the whole class. The helpers use it rather than gstrCompanyID, so rows
    // can still be read when a test points that global elsewhere.
    QString m_company;

    void exec(const QString& sql)
    {
        // A failed check here returns from this helper alone: the calling test is marked as failed
        // but runs on.
        ExecuteOnlineSQL(m_company, sql);
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
    }
    // The rows left, as "account date" texts in order.
    QStringList left(const QString& sql)
    {
        QueryResult rows;
        GetOnlineRecords(m_company, sql, rows);
        QStringList out;
        // Rows and columns count from 1. A row with a blank account is left out of the list.
        for (int r = 1; r <= rows.Rows(); ++r)
            if (!rows(r, 1).isEmpty())
                out << rows(r, 1) + " " + rows(r, 2);
        return out;
    }
    QStringList trips()
    {
        return left("SELECT AccountID, [Date] FROM Invoices ORDER BY AccountID, [Date]");
    }
    QStringList reservations()
    {
        // Invoices keeps its day as a number such as 20240102, Reservations as a date. Formatted
        // as yyyymmdd both read the same, so one expected list serves both tables.
        return left("SELECT AccountID, Format(EventDate, 'yyyymmdd') FROM Reservations "
                    "ORDER BY AccountID, EventDate");
    }
    void setDateFormat(const QString& format)
    {
        // A combo box that is not editable ignores setCurrentText when no entry matches, so the
        // text is read back.
        Options().cboAppDateFormat->setCurrentText(format);
        QCOMPARE(Options().cboAppDateFormat->currentText(), format);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_company = m_service.createCompany();
        QVERIFY(!m_company.isEmpty());
        gstrCompanyID = m_company;
        SetRegistryValue(kProgramKey, "txtLocationDB", m_company);
        // The options window finds its company and runs no set-up.
        ExecuteOnlineSQL(m_company,
            "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '" + m_company
                + "', '')");
        gastrMessages.clear();
        // Each text carries its own index, so a prompt shows by number which messages it was built
        // from.
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
    }

    void init()
    {
        msgbox::ClearShown();
        gstrCompanyID = m_company;
        exec("DELETE FROM Invoices");
        exec("DELETE FROM Reservations");
        // Two accounts by three days give the numbers 1 to 6; an invoice and its reservation share
        // one, as the number moves on only in the second insert.
        int order = 1;
        for (const char* account : { "O'Neil", "OTHER" })
            for (int day : { 1, 2, 3 }) {
                // The quote is doubled for the SQL literal, so the account is stored as O'Neil,
                // with one quote.
                const QString id = QString(account).replace("'", "''");
                exec(QString(
                    "INSERT INTO Invoices (OrderNum, [Date], AccountID) VALUES (%1, %2, '%3')")
                         .arg(order)
                         .arg(20240100 + day)
                         .arg(id));
                // The literal is month first whatever format a test picks: day 2 gives
                // #01/02/2024#, the 2nd of January.
                exec(QString("INSERT INTO Reservations (ID, EventDate, AccountID) VALUES (%1, "
                             "#01/%2/2024#, '%3')")
                         .arg(order++)
                         .arg(day, 2, 10, QChar('0'))
                         .arg(id));
            }
    }

    void cleanup() { UnloadOptions(); }

    void purgesUpToTheCutoffDay_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("remaining");
        // The 2nd of January, written day first. Read month first it would be the 1st of February,
        // and all three O'Neil rows would go instead of two.
        QTest::newRow("day first, one account")
            << "DD/MM/YYYY"
            << "02/01/2024"
            << "O'Neil"
            << QStringList { "O'Neil 20240103", "OTHER 20240101", "OTHER 20240102",
                   "OTHER 20240103" };
        QTest::newRow("month first, every account")
            << "MM/DD/YYYY"
            << "01/02/2024"
            << "" << QStringList { "O'Neil 20240103", "OTHER 20240103" };
        // The cut-off day itself is purged: only OTHER's row of the 1st goes, and the blanks
        // before the name must not stop it from matching.
        QTest::newRow("leading blanks of the account")
            << "MM/DD/YYYY"
            << "01/01/2024"
            << "  OTHER"
            << QStringList { "O'Neil 20240101", "O'Neil 20240102", "O'Neil 20240103",
                   "OTHER 20240102", "OTHER 20240103" };
    }
    void purgesUpToTheCutoffDay()
    {
        QFETCH(QString, format);
        QFETCH(QString, cutoff);
        QFETCH(QString, account);
        QFETCH(QStringList, remaining);
        setDateFormat(format);
        frmPurge window;
        window.txtCutoffDate->setText(cutoff);
        window.txtAccountFilter->setText(account);
        msgbox::QueueAnswer(vbYes);
        window.cmdPurge_Click();

        const QString trimmed = account.trimmed();
        // With an account the question reads "message 259 02/01/2024 message 260 O'Neil message
        // 261"; without one, the part from message 260 on to the name drops out.
        const QString question = trimmed.isEmpty()
            ? "message 259 " + cutoff + " message 261"
            : "message 259 " + cutoff + " message 260 " + trimmed + " message 261";
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ question, "message 262" }));
        QCOMPARE(trips(), remaining);
        QCOMPARE(reservations(), remaining);
    }

    void noAndBadDatesDeleteNothing_data()
    {
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<bool>("asked");
        // Each row must end in exactly one box: the question for a real date, another message for
        // the rest. The last date has the right form, but February has no 30th.
        QTest::newRow("answer No") << "01/02/2024" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a date") << "soon" << false;
        QTest::newRow("no such day") << "02/30/2024" << false;
    }
    void noAndBadDatesDeleteNothing()
    {
        QFETCH(QString, cutoff);
        QFETCH(bool, asked);
        setDateFormat("MM/DD/YYYY");
        frmPurge window;
        window.txtCutoffDate->setText(cutoff);
        if (asked)
            msgbox::QueueAnswer(vbNo);
        window.cmdPurge_Click();

        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::ShownPrompts().first().startsWith("message 259"), asked);
        QCOMPARE(trips().size(), 6);
        QCOMPARE(reservations().size(), 6);
    }

    void failedDeleteIsNotReportedAsDone()
    {
        setDateFormat("MM/DD/YYYY");
        frmPurge window;
        window.txtCutoffDate->setText("01/02/2024");
        // Changed only after the window is set up, so the question is still asked and it is the
        // delete that meets an unknown company.
        gstrCompanyID = "NoSuchCompany99";
        msgbox::QueueAnswer(vbYes);
        window.cmdPurge_Click();
        // Put back before the checks, since a failed check leaves the function at once.
        gstrCompanyID = m_company;

        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY(msgbox::ShownPrompts()[1] != "message 262");
        QCOMPARE(trips().size(), 6);
    }

    void calendarEnablesPurge()
    {
        setDateFormat("MM/DD/YYYY");
        frmPurge window;
        QVERIFY(!window.cmdPurge->isEnabled());
        // The calendar is modal and holds cmdCalendar_Click until it closes. The timer is
        // therefore set first and fires inside the calendar's own event loop.
        QTimer::singleShot(0, [] {
            auto* calendar = qobject_cast<frmCalendar*>(QApplication::activeModalWidget());
            QVERIFY(calendar);
            calendar->Calendar1_Click(QDate(2024, 1, 2));
            calendar->close();
        });
        window.cmdCalendar_Click();
        QCOMPARE(window.txtCutoffDate->text(), QString("01/02/2024"));
        QVERIFY(window.cmdPurge->isEnabled());
    }

    // Closed without a pick, the calendar leaves a typed cut-off, not an earlier pick.
    void calendarClosedKeepsTheCutoff()
    {
        setDateFormat("MM/DD/YYYY");
        // Stands for a pick left over from earlier; it must be neither copied into the cut-off nor
        // cleared.
        gstrPickedDate = "12/31/1999";
        frmPurge window;
        window.txtCutoffDate->setText("01/02/2024");
        OnNextModal([](QDialog* dialog) { QVERIFY(qobject_cast<frmCalendar*>(dialog)); });
        window.cmdCalendar_Click();
        QCOMPARE(window.txtCutoffDate->text(), QString("01/02/2024"));
        QCOMPARE(gstrPickedDate, QString("12/31/1999"));
        QVERIFY(window.cmdPurge->isEnabled());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file.
TAVELLE_TEST_MAIN(TestPurge)
#include "tst_purge.moc"
