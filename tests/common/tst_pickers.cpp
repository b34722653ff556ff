#include "frmCalendar.h"
#include "frmConfirmConverted.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "testenv.h"

#include <QCalendarWidget>
#include <QLabel>

class TestPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickedDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("day first") << "DD/MM/YYYY"
                                   << "07/03/2016";
        QTest::newRow("month first") << "MM/DD/YYYY"
                                     << "03/07/2016";
        // Any other format leaves the text of the last pick.
        QTest::newRow("unknown format") << "YYYY-MM-DD"
                                        << "earlier";
    }
    void pickedDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        gstrPickedDate = "earlier";
        RecordPickedDate(QDate(2016, 3, 7), format);
        QCOMPARE(gstrPickedDate, text);
        QCOMPARE(gvarPickedDay, QString("07"));
        QCOMPARE(gvarPickedMonth, QString("03"));
        QCOMPARE(gvarPickedYear, 2016);
    }

    void calendarClickUsesTheLiveFormatAndCloses()
    {
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", false }; });
        SetClock([] { return QDateTime(QDate(2016, 3, 1), QTime(9, 0)); });
        frmCalendar calendar;
        QCOMPARE(calendar.Calendar1->selectedDate(), QDate(2016, 3, 1));
        calendar.show();
        calendar.Calendar1_Click(QDate(2016, 12, 25));
        QCOMPARE(gstrPickedDate, QString("25/12/2016"));
        QVERIFY(!calendar.isVisible());
        QCOMPARE(calendar.result(), int(QDialog::Accepted));

        // Closed without a click: the last pick stays.
        frmCalendar again;
        again.show();
        again.close();
        QCOMPARE(gstrPickedDate, QString("25/12/2016"));
        SetDisplayOptionsProvider({});
        SetClock({});
    }

    void searchMatches_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("shown");
        const QStringList smith { "Acme", "John", "Smith", "English", "" };
        QTest::newRow("any case") << smith << "smi" << true;
        QTest::newRow("across columns") << smith << "JOHNSM" << true;
        QTest::newRow("no match") << smith << "lee" << false;
        QTest::newRow("empty search shows all") << smith << "" << true;
    }
    void searchMatches()
    {
        QFETCH(QStringList, columns);
        QFETCH(QString, search);
        QFETCH(bool, shown);
        QCOMPARE(SelectVendorRowMatches(columns, search), shown);
    }

    void listQueries()
    {
        QVERIFY(SelectVendorQuery("VEH").startsWith("SELECT Description as [Vehicle - Int], "
                                                    "ImageURL as [Vehicle - Ext], "));
        QVERIFY(SelectVendorQuery("VEH").endsWith("FROM VehicleMaster ORDER BY Description"));
        QVERIFY(SelectVendorQuery("E").contains("SearchType = 'E'"));
        QVERIFY(!SelectVendorQuery("").contains("WHERE"));
    }

    void waitBoxShowsItsDesignText()
    {
        frmConfirmConverted wait;
        QCOMPARE(wait.Label1->text(),
            QString("Loading reservation details to settle completed trip..."));
        QVERIFY(!wait.isModal());
    }
};

TAVELLE_TEST_MAIN(TestPickers)
#include "tst_pickers.moc"
