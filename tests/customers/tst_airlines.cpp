/*
 * Drives the airline list editor against a data service started for the run, checking both what
 * the window's grid shows and what the table holds. The cases share that service and the company
 * in gstrCompanyID, and the table is emptied before each case, so a case stores the rows it needs
 * before it builds its window. Grid and table rows are both flattened to "name|code" texts, which
 * makes them directly comparable. Answers to message boxes are queued before the click that raises
 * them. The last cases cut a request, lose a reply or name a company that does not exist, and
 * check what the clerk is told.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "discardcheck.h"
#include "faultproxy.h"
#include "frmEditAirlines.h"
#include "globals.h"
#include "modAirlines.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "requestcut.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestAirlines : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // Reads the table through the service, not through the window, so a grid that was not
    // refreshed cannot hide a wrong save. A row is dropped only when both its name and its code
    // are empty; a nameless row with code NN would still come out as "|NN".
    QStringList Stored()
    {
        QueryResult rows;
        GetOnlineRecords(
            gstrCompanyID, "SELECT Airline, Code FROM AirlineMaster ORDER BY Airline", rows);
        QStringList lines;
        for (int row = 1; row <= rows.Rows(); ++row)
            if (!rows(row, 1).isEmpty() || !rows(row, 2).isEmpty())
                lines << rows(row, 1) + "|" + rows(row, 2);
        return lines;
    }
    QStringList Listed(const frmEditAirlines& window)
    {
        QStringList lines;
        // Row 0 of the grid is no airline and is included in Rows(), hence the "<" here, while the
        // query result above runs from 1 up to and including Rows().
        for (int row = 1; row < window.CustomGrid1->Rows(); ++row)
            lines << window.CustomGrid1->TextMatrix(row, 1) + "|"
                    + window.CustomGrid1->TextMatrix(row, 2);
        return lines;
    }
    // A failed QCOMPARE in a helper returns from the helper only: the failure is recorded, but the
    // calling case runs on.
    void Seed(const QString& name, const QString& code)
    {
        QCOMPARE(ExecuteOnlineSQL(gstrCompanyID, AirlineInsertSQL(name, code)), QString("OK||1"));
    }
    // Gives 0 for a name that is not listed, the same row number the update case uses for "nothing
    // selected".
    int RowOf(const frmEditAirlines& window, const QString& name)
    {
        for (int row = 1; row < window.CustomGrid1->Rows(); ++row)
            if (window.CustomGrid1->TextMatrix(row, 1) == name)
                return row;
        return 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
    }

    // QtTest runs this before every data row too, not just once for each test function.
    void init()
    {
        msgbox::ClearShown();
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM AirlineMaster");
    }

    void statements()
    {
        // All three apostrophes go, the one inside the name and the two around Air. The statements
        // below instead double an apostrophe they are given, which keeps it as part of the value.
        QCOMPARE(AirlineText("O'Hare 'Air'"), QString("OHare Air"));
        QCOMPARE(AirlinesSQL(), QString("SELECT * FROM AirlineMaster ORDER BY Airline"));
        // A name taken from the grid may hold apostrophes written by other programs.
        QCOMPARE(AirlineDeleteSQL("O'Hare"),
            QString("DELETE FROM AirlineMaster WHERE Airline = 'O''Hare'"));
        QCOMPARE(AirlineInsertSQL("Air", "A'1"),
            QString("INSERT INTO AirlineMaster VALUES ('Air', 'A''1')"));
    }

    void addStripsApostrophesAndReplacesByName()
    {
        // Stored before the window is built, because the window fills its grid while it is being
        // constructed.
        Seed("Zulu Air", "ZU");
        frmEditAirlines window;
        window.txtAirline->setText("O'Hare Air");
        window.txtCode->setText("O'H");
        window.cmdAdd_Click();
        QCOMPARE(window.txtAirline->text(), QString("OHare Air"));
        QCOMPARE(window.txtCode->text(), QString("OH"));
        QCOMPARE(Listed(window), (QStringList { "OHare Air|OH", "Zulu Air|ZU" }));

        // The name box still holds "OHare Air", so this second add meets an existing name: the
        // code OH becomes XX and the table stays at two rows.
        window.txtCode->setText("XX");
        window.cmdAdd_Click();
        QCOMPARE(Stored(), (QStringList { "OHare Air|XX", "Zulu Air|ZU" }));
        QCOMPARE(window.CustomGrid1->ColWidth(1), 3000);
        QCOMPARE(window.CustomGrid1->ColWidth(2), 1500);
    }

    // A save leaves the window open: what it saved is no typed work to lose, what is typed
    // after it is.
    void escapeAfterASaveAsksNothing()
    {
        frmEditAirlines window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Unlike setText(), key clicks set the box's modified flag and emit textEdited, as a
        // clerk's typing does.
        QTest::keyClicks(window.txtAirline, "Kilo Air");
        QVERIFY(EscapeAsks(&window));
        QVERIFY(window.isVisible());
        window.cmdAdd->click();
        // A code may be left empty, a name may not. The name stays in its box after the save, so
        // the second click on Add gives the same airline its code instead of making a second row.
        QCOMPARE(Stored(), QStringList { "Kilo Air|" });
        window.txtCode->setFocus();
        QTest::keyClicks(window.txtCode, "KA");
        QVERIFY(EscapeAsks(&window));
        window.cmdAdd->click();
        QCOMPARE(Stored(), QStringList { "Kilo Air|KA" });
        QVERIFY(!EscapeAsks(&window));
        QVERIFY(!window.isVisible());
    }

    void updateRenamesTheSelectedRow()
    {
        Seed("Beta Air", "BA");
        Seed("Zulu Air", "ZU");
        frmEditAirlines window;
        // The click handler works on the grid's current row, so the row has to be set first.
        window.CustomGrid1->setRow(RowOf(window, "Zulu Air"));
        window.CustomGrid1_Click();
        QCOMPARE(window.txtAirline->text(), QString("Zulu Air"));
        QCOMPARE(window.txtCode->text(), QString("ZU"));
        window.txtAirline->setText("Alpha Air");
        window.cmdUpdate_Click();
        // The list is ordered by name, so the renamed row moves from below Beta Air to above it.
        // Its code ZU comes along from the code box, which the click on the row had filled.
        QCOMPARE(Listed(window), (QStringList { "Alpha Air|ZU", "Beta Air|BA" }));

        // Without a selected row there is nothing to replace.
        window.CustomGrid1->setRow(0);
        window.txtAirline->setText("Gamma Air");
        window.cmdUpdate_Click();
        QCOMPARE(Stored(), (QStringList { "Alpha Air|ZU", "Beta Air|BA" }));
    }

    // The table accepts two rows of one name, and the delete goes by name alone: with one Dup Air
    // row picked, D1 and D2 both go. Answering No first must leave all three rows.
    void deleteAsksAndRemovesEveryRowOfTheName()
    {
        Seed("Dup Air", "D1");
        Seed("Dup Air", "D2");
        Seed("Other Air", "OA");
        frmEditAirlines window;
        window.CustomGrid1->setRow(RowOf(window, "Dup Air"));
        msgbox::QueueAnswer(vbNo);
        window.cmdDelete_Click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { MessageText(26) });
        QCOMPARE(msgbox::Shown().first().title, MessageText(27));
        QCOMPARE(Stored().size(), 3);

        window.CustomGrid1->setRow(RowOf(window, "Dup Air"));
        msgbox::QueueAnswer(vbYes);
        window.cmdDelete_Click();
        QCOMPARE(Listed(window), QStringList { "Other Air|OA" });
    }

    void emptyNamesAreRefusedAndNotPicked()
    {
        frmEditAirlines window;
        // Blanks alone count as no name. The refusal marks the name box red and leaves the typed
        // code in place, so the clerk only has to add the name.
        window.txtAirline->setText("   ");
        window.txtCode->setText("NN");
        msgbox::QueueAnswer(vbOK);
        window.cmdAdd_Click();
        QCOMPARE(Stored(), QStringList {});
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "An airline needs a name." });
        QCOMPARE(window.txtAirline->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(window.txtCode->text(), QString("NN"));
        // A nameless row stored by an older version is never picked either.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO AirlineMaster VALUES ('', 'NN')")
                    .startsWith("OK||"));
        // The nameless row was stored behind the window's back, so the list is read again; as the
        // table was empty before, that row is row 1.
        window.Form_Load();
        window.txtAirline->setText("typed");
        window.txtCode->setText("kept");
        window.CustomGrid1->setRow(1);
        window.CustomGrid1_Click();
        QCOMPARE(window.txtAirline->text(), QString("typed"));
        QCOMPARE(window.txtCode->text(), QString("kept"));
    }

    // A rename is one unit: cut off at its request the old row stays or the new one stands,
    // never both or none; a row renamed or deleted on another station is told, not added.
    void renameIsWholeOrTold_data()
    {
        QTest::addColumn<int>("answered"); // -1: deleted on another station first
        QTest::newRow("deleted elsewhere") << -1;
        QTest::newRow("killed after 0") << 0;
        QTest::newRow("killed after 1") << 1;
    }
    // The two cut cases pass their number to RequestCut; -1 skips the cut and has the row deleted
    // before the update, which must then add nothing.
    void renameIsWholeOrTold()
    {
        QFETCH(int, answered);
        Seed("Zulu Air", "ZU");
        frmEditAirlines window;
        window.CustomGrid1->setRow(RowOf(window, "Zulu Air"));
        window.CustomGrid1_Click();
        window.txtAirline->setText("Alpha Air");
        msgbox::QueueAnswer(vbOK);
        if (answered < 0) {
            ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM AirlineMaster");
            window.cmdUpdate_Click();
            // value(0) gives an empty text when no box was shown, so the check fails with a
            // message instead of reading past the end of the list.
            QVERIFY2(msgbox::ShownPrompts().value(0).contains("on another station"),
                qPrintable(msgbox::ShownPrompts().join(" | ")));
            QCOMPARE(Stored(), QStringList());
            return;
        }
        {
            // The inner block ends the cut before the service is looked at again.
            RequestCut cut(service, gstrCompanyID, answered);
            window.cmdUpdate_Click();
        }
        // If the service is down, it is started on the same data directory, so the rows read next
        // are those the interrupted rename left.
        if (!service.isRunning())
            QVERIFY(service.start(service.dataDir()));
        const QStringList stored = Stored();
        QVERIFY2(stored == QStringList { "Zulu Air|ZU" } || stored == QStringList { "Alpha Air|ZU" },
            qPrintable(stored.join(",")));
        // With a box shown either row is accepted; without one the clerk takes the rename as done,
        // so only the new row will do.
        if (msgbox::Shown().isEmpty())
            QCOMPARE(stored, QStringList { "Alpha Air|ZU" });
    }

    // A delete or a change the service ran but whose answer never came is told as not known,
    // not as not made; the list then shows what is stored.
    void aChangeWhoseAnswerIsLostIsToldNotKnown_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("delete") << true;
        QTest::newRow("add") << false;
    }
    void aChangeWhoseAnswerIsLostIsToldNotKnown()
    {
        QFETCH(bool, remove);
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM AirlineMaster");
        Seed("Lost Air", "LA");
        frmEditAirlines window;
        window.CustomGrid1->setRow(RowOf(window, "Lost Air"));
        window.CustomGrid1_Click();
        // The name box now differs from the selected row. Add goes by the box and stores Kept Air
        // with the picked code LA; Delete goes by the row and removes Lost Air.
        window.txtAirline->setText("Kept Air");
        {
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            proxy.failAt(1, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID, "UNI");
            msgbox::ClearShown();
            // Answers are used in the order they are queued: Delete first asks its question, then
            // both paths show the box about the lost reply.
            if (remove)
                msgbox::QueueAnswer(vbYes);
            msgbox::QueueAnswer(vbOK);
            (remove ? window.cmdDelete_Click() : window.cmdAdd_Click());
            QVERIFY(proxy.failed());
            proxy.disarm();
        }
        QVERIFY(service.restart());
        const QString told = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(told.contains("it is not known whether the airline list was changed")
                && !told.contains("was not changed"),
            qPrintable(told));
        // The change did reach the table although its reply was lost, so the delete leaves nothing
        // and the add leaves two rows.
        QCOMPARE(Stored(),
            remove ? QStringList() : QStringList({ "Kept Air|LA", "Lost Air|LA" }));
    }

    void failedChangeIsTold()
    {
        // Built while the company is still the real one, so only the add runs against the unknown
        // company.
        frmEditAirlines window;
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany";
        window.txtAirline->setText("Lost Air");
        msgbox::QueueAnswer(vbOK);
        window.cmdAdd_Click();
        // Put back before the checks: a failing QCOMPARE leaves the function at once, and later
        // cases would then run against the unknown company.
        gstrCompanyID = company;
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown().first().prompt.startsWith("The airline list was not changed"),
            qPrintable(msgbox::Shown().first().prompt));
        QCOMPARE(window.txtAirline->text(), QString("Lost Air"));
    }
};

TAVELLE_TEST_MAIN(TestAirlines)
#include "tst_airlines.moc"
