#include "globals.h"
#include "installation.h"
#include "modCommissionPayable.h"
#include "modMessages.h"
#include "modPayables.h"
#include "modPaymentRecord.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "payablesfixture.h"
#include "stationprocess.h"
#include "testenv.h"

#include <QThread>
#include <QtTest>

namespace {

const QString kRacingDriver = "Ann O'Able";

// The other station: this test program started with "--station host company". It reads
// "delete <payment>", answered "deleted" or "kept <what the user was told>", and
// "print <payment> <cheque> <delay in microseconds>", which sends the print's mark after
// the delay and answers "marked <rows changed>".
int RunChequeStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    gstrLanguage = "English";
    LoadMessages();
    return ServeStation([](const QString& command) {
        const QStringList w = command.split(' ');
        if (w.value(0) == "delete") {
            msgbox::ClearShown();
            msgbox::QueueAnswer(vbYes);
            return DeletePayment(w.value(1).toInt())
                ? QStringLiteral("deleted")
                : "kept " + msgbox::ShownPrompts().value(1).simplified();
        }
        QThread::usleep(w.value(3).toULong());
        return "marked "
            + QString::number(ExecuteOnlineSQLCount(
                gstrCompanyID, MarkPrintedSQL(w.value(1).toInt(), w.value(2).toInt())));
    });
}

} // namespace

// A payment deleted on one station while another prints its cheque, through the real data
// service: either the cheque is printed and its lines and trips stay, or the payment is gone
// and its trips are free; never a printed cheque whose trips can be paid again.
class TestChequeRace : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess deleting, printing;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        QVERIFY(deleting.start(service, gstrCompanyID));
        QVERIFY(printing.start(service, gstrCompanyID));
    }

    void deleteRacingAPrint()
    {
        int printed = 0;
        int deleted = 0;
        for (int round = 0; round < 60; ++round) {
            ResetPayables();
            AddTrip(1, kRacingDriver, 3, 10.5);
            AddTrip(2, kRacingDriver, 4, 5.25);
            const CommissionOutcome payable
                = WriteCommissionPayable({ kRacingDriver, "11/01/2026", "11/30/2026" },
                    "MM/DD/YYYY", QDate(2026, 12, 15), "Open");
            QCOMPARE(payable.kind, CommissionOutcome::Created);
            const QStringList paid = Stamps();
            // The mark goes out at a later moment of the delete each round.
            deleting.send("delete 1");
            printing.send(QString("print 1 501 %1").arg(round % 20 * 500));
            const QString deleteAnswer = deleting.answer();
            const QString printAnswer = printing.answer();
            const QString where
                = QString("round %1: %2; %3").arg(round).arg(deleteAnswer, printAnswer);
            const QString lines = Value("SELECT Count(*) FROM APLedger WHERE PaymentID = 1");
            if (printAnswer == "marked 1") {
                ++printed;
                QVERIFY2(deleteAnswer.startsWith("kept ") && deleteAnswer.contains("printed"),
                    qPrintable(where));
                QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
                    QString("Printed|501"));
                QVERIFY2(lines == "1", qPrintable(where + ", lines " + lines));
                QVERIFY2(Stamps() == paid, qPrintable(where + ", " + Stamps().join(' ')));
            } else {
                ++deleted;
                QVERIFY2(printAnswer == "marked 0", qPrintable(where));
                QVERIFY2(deleteAnswer == "deleted", qPrintable(where));
                QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("0"));
                QVERIFY2(lines == "0", qPrintable(where + ", lines " + lines));
                QCOMPARE(Stamps(), QStringList({ "1:0", "2:0" }));
            }
        }
        qInfo("%d rounds printed, %d deleted", printed, deleted);
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestChequeRace, RunChequeStation)
#include "tst_chequerace.moc"
