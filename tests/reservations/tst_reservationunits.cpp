#include "companyfixture.h"
#include "directwrite.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "requestcut.h"
#include "reservationwindows.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The 82 stored columns of a reservation, empty when there is none.
QStringList UnitStoredRow(int id)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, "SELECT * FROM Reservations WHERE ID = " + QString::number(id),
        rows);
    if (!rows.HasRows())
        return {};
    QStringList cells;
    for (int c = 1; c <= rows.Columns(); ++c)
        cells << rows.Value(1, c);
    return cells;
}

// What the clerk types into the editor: the bill-to name and the four trips' addresses.
void TypeInto(frmEditReservations& w, const QString& tag)
{
    w.txtEventDate->setText("07/04/2026");
    w.txtPickupTime[0]->setText("09:00");
    w.Text1[1]->setText("Mary " + tag);
    // A driver, so that the save's schedule checks ask the service too.
    w.cboDriverID->setEditText("Pat O'Neil");
    for (int k = 0; k < 8; ++k)
        w.txtPickupInfo[k]->setText(QString("%1 address %2").arg(tag).arg(k + 1));
}

QStringList TypedTexts(const frmEditReservations& w)
{
    QStringList texts { w.Text1[1]->text() };
    for (int k = 0; k < 8; ++k)
        texts << w.txtPickupInfo[k]->text();
    return texts;
}

} // namespace

// A reservation save is one unit: cut off at any request it is written whole or not at all,
// the editor keeps what was typed, and a save over what another station saved is told.
class TestReservationUnits : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // A stored reservation, saved as the editor saves it.
    int StoreReservation(int id)
    {
        ReservationRow row;
        row.ID = id;
        row.EventDate = "07/04/2026";
        row.txtPickupTime1 = "09:00";
        row.FinalDismiss = "10:00";
        row.txtFirstName = "Old";
        row.txtAddressFrom1 = "Old from";
        row.txtAddressTo1 = "Old to";
        const WriteTold saved = SaveReservation(row);
        [&] { QVERIFY2(saved.written(), qPrintable(saved.told)); }();
        return id;
    }

    // The requests of one editor's save of a stored (or new) reservation, counted.
    int RequestsOfASave(bool existing)
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
        frmEditReservations::lngReserv = existing ? StoreReservation(70) : 0;
        frmEditReservations w;
        TypeInto(w, "Count");
        const int before = CompanyRequestCount(service, gstrCompanyID);
        w.cmdSave->click();
        return CompanyRequestCount(service, gstrCompanyID) - before;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({ { 21, "Tavelle" }, { 148, "-- Driver --" }, { 151, "Order Created" },
            { 153, "Reservation # " }, { 157, "-- Vehicle --" } });
        gstrUserID = "DISPATCH1";
        SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
        RegisterWindow("frmOptions", [] { return new QWidget; });
        QVERIFY(LoadWindow("frmOptions"));
        RegisterReservationWindows();
    }
    void init()
    {
        frmEditReservations::lngReserv = 0;
        msgbox::ClearShown();
        if (!service.isRunning())
            QVERIFY(service.start(service.dataDir()));
    }

    void saveCutOffAtEveryRequest_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("answered");
        for (const bool existing : { true, false }) {
            const int requests = RequestsOfASave(existing);
            QVERIFY(requests >= 1);
            for (int k = 0; k < requests; ++k)
                QTest::addRow("%s, killed after %d", existing ? "stored" : "new", k)
                    << existing << k;
        }
    }
    void saveCutOffAtEveryRequest()
    {
        QFETCH(bool, existing);
        QFETCH(int, answered);
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
        frmEditReservations::lngReserv = existing ? StoreReservation(71) : 0;
        frmEditReservations w;
        const int id = w.CurrentReservID();
        QVERIFY(id > 0);
        const QStringList before = UnitStoredRow(id);
        TypeInto(w, "New");
        const QStringList typed = TypedTexts(w);
        {
            RequestCut kill(service, gstrCompanyID, answered);
            w.cmdSave->click();
            // The kill comes in the client's wait after that answer, so a quick last request
            // may be answered first: then the save is whole.
            QVERIFY(kill.killed() || w.result() == QDialog::Accepted);
        }
        QStringList cut;
        if (w.result() != QDialog::Accepted) {
            // Not saved as far as the editor knows: it stays open with every box as typed.
            QVERIFY(w.lblErrors->isVisibleTo(&w));
            QVERIFY(!w.lblErrors->text().isEmpty());
            QCOMPARE(TypedTexts(w), typed);
            QVERIFY(service.start(service.dataDir()));
            cut = UnitStoredRow(id);
            w.cmdSave->click();
            QVERIFY2(w.result() == QDialog::Accepted, qPrintable(w.lblErrors->text()));
        }
        if (!service.isRunning())
            QVERIFY(service.start(service.dataDir()));
        const QStringList after = UnitStoredRow(id);
        if (cut.isEmpty() && w.result() == QDialog::Accepted)
            cut = after;
        QCOMPARE(after.mid(1, 2), QStringList({ "", "Mary New" }));
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(after.value(17 + 3 * k), QString("New address %1").arg(k + 1));
            QCOMPARE(after.value(18 + 3 * k), QString("New address %1").arg(k + 5));
        }
        // Between the two saves the row was as before or as saved, never a part of it.
        QVERIFY2(cut == before || cut == after, qPrintable(cut.join('|') + " / " + after.join('|')));
        QCOMPARE(Value("SELECT COUNT(*) FROM Reservations"), QString("1"));
    }

    void secondStationIsTold_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("both editors on one reservation") << true;
        QTest::newRow("a new number saved elsewhere first") << false;
    }
    void secondStationIsTold()
    {
        QFETCH(bool, existing);
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
        const int stored = existing ? StoreReservation(72) : 0;
        frmEditReservations::lngReserv = stored;
        frmEditReservations first;
        frmEditReservations::lngReserv = stored;
        frmEditReservations second;
        const int id = second.CurrentReservID();
        if (existing) {
            TypeInto(first, "First");
            first.cmdSave->click();
            QCOMPARE(first.result(), int(QDialog::Accepted));
        } else {
            // Another station wrote a row under the number this editor holds.
            StoreReservation(id);
        }
        const QStringList firstSaved = UnitStoredRow(id);

        TypeInto(second, "Second");
        second.cmdSave->click();
        QCOMPARE(second.result(), 0);
        QVERIFY2(second.lblErrors->text().contains("on another station"),
            qPrintable(second.lblErrors->text()));
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QCOMPARE(TypedTexts(second).value(1), QString("Second address 1"));
        QCOMPARE(UnitStoredRow(id), firstSaved);
    }

private:
    QString Value(const QString& sql)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, sql, rows);
        return rows.Value(1, 1);
    }
};

TAVELLE_TEST_MAIN(TestReservationUnits)
#include "tst_reservationunits.moc"
