#include "../invoicing/invoicingfixture.h"
#include "../trips/tripeditorfixture.h"
#include "bookscheck.h"
#include "flexgrid.h"
#include "frmDataEntry.h"
#include "msgbox.h"
#include "paymentwindows.h"
#include "stationprocess.h"

#include <QLineEdit>

// Named, so that its helpers keep to this file in a unity build of the tests.
namespace deletestations {

// The trips list of this station shows an account's open trip; the other station then
// puts it on an invoice (the invoice run's stamp) and takes 100.00 on that invoice, or only
// invoices it. This list's Delete leaves the trip and says why, and the books hold.
class TestDeleteStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess other;
    qint32 nextInvoice = 8100;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        LoadTripEditorOptions();
        QVERIFY(other.start(service, gstrCompanyID));
    }

    void aTripInvoicedAndPaidElsewhereIsNotDeleted_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::newRow("invoiced and paid on another station") << true;
        QTest::newRow("invoiced on another station") << false;
    }
    void aTripInvoicedAndPaidElsewhereIsNotDeleted()
    {
        QFETCH(bool, paid);
        const qint32 invoice = ++nextInvoice;
        const QString account = QString("DEL%1").arg(invoice);
        AddAccount(account);
        const qint32 trip = AddTrip(account, Trip {});
        frmDataEntry list;
        list.txtFilterDate->setText("07/01/2026");
        list.txtFilterDateTO->setText("07/31/2026");
        list.cmdFetch_Click();
        int row = 0;
        for (int r = 1; r < list.Grid1->Rows(); ++r)
            if (list.Grid1->TextMatrix(r, 1) == QString::number(trip))
                row = r;
        QVERIFY(row > 0);
        QCOMPARE(list.Grid1->TextMatrix(row, 11).toDouble(), 0.0);

        other.send(QString("invoice %1 %2").arg(account).arg(invoice));
        QCOMPARE(other.answer(), QString("stamped 1"));
        if (paid) {
            other.send(QString("pay %1 100 ACCOUNTCREDIT").arg(invoice));
            QCOMPARE(other.answer(), QString("ok"));
        }
        list.Grid1->setRow(row);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        list.DeleteSelectedTrip();
        const QString told = msgbox::ShownPrompts().join(" | ");
        const QString faults = BooksFaults({ account });
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(Value(QString("SELECT Count(*) FROM Invoices WHERE OrderNum = %1").arg(trip)),
            QString("1"));
        QVERIFY2(told.contains(QString("was not deleted: it was changed on another station since "
                                       "the list was read (now invoice %1")
                                   .arg(invoice)),
            qPrintable(told));
    }
};

} // namespace deletestations

TAVELLE_TEST_MAIN_WITH_STATION(deletestations::TestDeleteStations, paymentstations::RunStation)

#include "tst_deletestations.moc"
