/*
 * Drives the vehicle class window against a running data service and compares the class rows it
 * stores, the boxes and grid it shows and the messages it raises. One service, started once with
 * the message texts loaded, serves all the tests; before each of them the message log and the
 * stored classes are emptied, so a test sees only rows it made itself. Update plays the clerk's
 * save and Stored reads the table back as lines of text.
 */
#include "Tessalin.h"
#include "companystatements.h"
#include "discardcheck.h"
#include "lostwrite.h"
#include "frmEditVehicleClass.h"
#include "globals.h"
#include "modMessages.h"
#include "msgbox.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The stored classes, "code|definition|description2" in code order.
QStringList Stored()
{
    // The description2 of a saved class is a single blank, so the blank at the end of
    // "L|Limousine| " is data and must stay in the expected lines.
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        "SELECT Code, Description1, Description2 FROM UserDefinedCodes WHERE System = 'CS' "
        "ORDER BY Code",
        rows);
    QStringList lines;
    // A first row with an empty code reads like "no rows": the definitions tell them apart.
    for (int row = 1; row <= rows.Rows(); ++row)
        if (!rows(row, 2).isEmpty())
            lines << rows(row, 1) + "|" + rows(row, 2) + "|" + rows(row, 3);
    return lines;
}

// Replaces both boxes and calls the click handler directly, so the window need not be shown and
// one window can save several classes in turn.
void Update(frmEditVehicleClass& window, const QString& code, const QString& definition)
{
    window.txtClass->setText(code);
    window.txtDefinition->setText(definition);
    window.cmdUpdate_Click();
}

} // namespace

class TestVehicleClasses : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
    }

    void init()
    {
        msgbox::ClearShown();
        // QtTest calls init before each data row too: the row "four" starts from an empty table,
        // and its count of 1 is its own save.
        Run("DELETE FROM UserDefinedCodes WHERE System = 'CS'");
    }

    void shortDefinitionsAreRefused_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<bool>("saved");
        QTest::newRow("three") << "Van" << false;
        // Seven characters but three without the blanks: the trimmed length decides.
        QTest::newRow("three padded") << "  Van  " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("four") << "Vans" << true;
    }
    void shortDefinitionsAreRefused()
    {
        QFETCH(QString, definition);
        QFETCH(bool, saved);
        frmEditVehicleClass window;
        Update(window, "V", definition);
        QCOMPARE(Stored().size(), saved ? 1 : 0);
        // A good save is silent; a refused one shows exactly one box.
        QCOMPARE(msgbox::ShownPrompts(), saved ? QStringList() : QStringList { MessageText(200) });
        if (!saved) {
            QCOMPARE(msgbox::Shown().first().title, MessageText(21));
            QCOMPARE(msgbox::Shown().first().buttons, vbOKOnly | vbInformation);
        }
    }

    // Update leaves the window open: a class it saved is no typed work to lose.
    void escapeAfterASaveAsksNothing()
    {
        frmEditVehicleClass window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Real key events mark a line edit as modified, which setText does not.
        QTest::keyClicks(window.txtClass, "L");
        QTest::keyClicks(window.txtDefinition, "Limousine");
        QVERIFY(EscapeAsks(&window));
        window.cmdUpdate->click();
        QCOMPARE(Stored(), QStringList { "L|Limousine| " });
        QVERIFY(!EscapeAsks(&window));
        QVERIFY(!window.isVisible());
    }

    void savedAsTheRowsOfTheirCodes()
    {
        frmEditVehicleClass window;
        // Row 0 holds the headings: an empty list has 1 row, two stored classes make 3.
        QCOMPARE(window.CustomGrid1->Rows(), 1);
        // Apostrophes are dropped from both values, and the boxes then show what was stored: L'X
        // becomes LX.
        Update(window, "L'X", "Luxury 'sedan'");
        QCOMPARE(window.txtClass->text(), QString("LX"));
        QCOMPARE(window.txtDefinition->text(), QString("Luxury sedan"));
        Update(window, "", "No code at all");
        // LX is stored by now, so this save replaces its row. Three saves leave two rows, and the
        // empty code, a row of its own, sorts first.
        Update(window, "LX", "Luxury limousine");
        QCOMPARE(Stored(), QStringList({ "|No code at all| ", "LX|Luxury limousine| " }));
        QCOMPARE(window.CustomGrid1->Rows(), 3);
        QCOMPARE(window.CustomGrid1->TextMatrix(2, 2), QString("Luxury limousine"));
        QCOMPARE(window.CustomGrid1->ColWidth(1), 1200);
        QCOMPARE(window.CustomGrid1->ColWidth(2), 3000);
    }

    void clickFillsTheBoxesFromARowWithACode()
    {
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', '', 'Blank code', ' ')");
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', 'SUV', 'Sport utility', ' ')");
        frmEditVehicleClass window;
        window.txtClass->setText("typed");
        // The empty code sorts first, so row 1 is "Blank code" and row 2 is SUV. A click on row 1
        // must leave the typed text alone.
        window.CustomGrid1->setRow(1);
        window.CustomGrid1_Click();
        QCOMPARE(window.txtClass->text(), QString("typed"));
        window.CustomGrid1->setRow(2);
        window.CustomGrid1_Click();
        QCOMPARE(window.txtClass->text(), QString("SUV"));
        QCOMPARE(window.txtDefinition->text(), QString("Sport utility"));
    }

    void refusedSaveIsToldAndKeepsTheOldRow()
    {
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', 'SUV', 'Sport utility', ' ')");
        frmEditVehicleClass window;
        {
            // Saving over a stored code includes a DELETE, so refusing that one statement fails
            // the whole save, and the old row has to survive it.
            RefusedWrites refused(service, "DELETE", "UserDefinedCodes", "codes are locked");
            msgbox::QueueAnswer(vbOK);
            Update(window, "SUV", "Sports utility vehicle");
        }
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("The vehicle class was not saved"));
        QVERIFY(msgbox::Shown().first().prompt.contains("codes are locked"));
        QCOMPARE(Stored(), QStringList { "SUV|Sport utility| " });
    }

    // A save the service ran but whose answer never came is told as not known, not as not
    // saved.
    void aSaveWhoseAnswerIsLostIsToldNotKnown()
    {
        frmEditVehicleClass window;
        // The write reaches the service and only its reply is dropped. The returned text is empty
        // when the run went as planned, otherwise it says what went wrong.
        const QString lost = RunWithFirstWriteLost(service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, [&] { Update(window, "VAN", "Passenger van"); });
        QVERIFY2(lost.isEmpty(), qPrintable(lost));
        const QString told = msgbox::ShownPrompts().join(" | ");
        // Both halves are needed: a message saying "not known" and "was not saved" together would
        // contradict the row that Stored finds below.
        QVERIFY2(told.contains("it is not known whether the vehicle class was saved")
                && !told.contains("was not saved"),
            qPrintable(told));
        QCOMPARE(Stored(), QStringList { "VAN|Passenger van| " });
    }
};

TAVELLE_TEST_MAIN(TestVehicleClasses)
#include "tst_vehicleclasses.moc"
