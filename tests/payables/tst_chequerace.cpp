#include "bookscheck.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "frmChequeMain.h"
#include "frmEndorse.h"
#include "globals.h"
#include "installation.h"
#include "modCommissionPayable.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modPayables.h"
#include "modPaymentRecord.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "payablesfixture.h"
#include "stationprocess.h"
#include "testenv.h"
#include "Tessalin.h"

#include <QTableWidget>
#include <QThread>
#include <memory>
#include <QtTest>

namespace {

const QString kRacingDriver = "Ann O'Able";

// The other station: this test program started with "--station host company". It reads
// "delete <payment>", answered "deleted" or "kept <what the user was told>", and
// "print <payment> <cheque> <delay in microseconds>", which sends the print's mark after
// the delay and answers "marked <rows changed>".
int RunChequeStation(const QString& host, const QString& company)
{
    StartPayablesStation(host, company);
    return ServeStation([](const QString& command) {
        const QStringList w = command.split(' ');
        if (w.value(0) == "delete") {
            const PaymentDelete done = DeletePayment(w.value(1).toInt());
            return done.deleted ? QStringLiteral("deleted") : "kept " + done.message.simplified();
        }
        // "open <payment>": Payment Details opened on it, its lines changed to 20.00 in all;
        // "save <delay>": saved after the delay.
        static std::unique_ptr<frmEndorse> details;
        if (w.value(0) == "open") {
            msgbox::ClearShown();
            frmChequeMain::strAPFormMode = "UPDATE";
            frmChequeMain::lngAPPaymentID = w.value(1).toInt();
            details = std::make_unique<frmEndorse>();
            if (!details->Opened())
                return "not opened " + msgbox::ShownPrompts().join(' ').simplified();
            // Ten lines of 2.00: the save's rewrite spans as many requests.
            details->DataGrid1->setRowCount(10);
            for (int r = 0; r < 10; ++r)
                details->DataGrid1->setItem(r, 0, new QTableWidgetItem("2.00"));
            return QStringLiteral("opened");
        }
        if (w.value(0) == "payable") {
            const CommissionOutcome made
                = WriteCommissionPayable({ kRacingDriver, "11/01/2026", "11/30/2026" },
                    "MM/DD/YYYY", QDate(2026, 12, 15), "Open");
            return QStringLiteral("payable %1 %2").arg(int(made.kind)).arg(made.paymentId);
        }
        if (w.value(0) == "save") {
            QThread::usleep(w.value(1).toULong());
            const bool saved = details->SavePayment();
            details.reset();
            return saved ? QStringLiteral("saved")
                         : "refused " + msgbox::ShownPrompts().join(' ').simplified();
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

    // A payment deleted on one station while another saves it from Payment Details: no
    // ledger line outlives its payment, and a save that lost is told so.
    void deleteRacingADetailsSave()
    {
        int saved = 0, told = 0;
        for (int round = 0; round < 40; ++round) {
            ResetPayables();
            AddTrip(1, kRacingDriver, 3, 10.5);
            const CommissionOutcome payable
                = WriteCommissionPayable({ kRacingDriver, "11/01/2026", "11/30/2026" },
                    "MM/DD/YYYY", QDate(2026, 12, 15), "Open");
            QCOMPARE(payable.kind, CommissionOutcome::Created);
            printing.send("open 1");
            QCOMPARE(printing.answer(), QString("opened"));
            printing.send(QString("save %1").arg(round % 20 * 250));
            deleting.send("delete 1");
            const QString saveAnswer = printing.answer();
            const QString deleteAnswer = deleting.answer();
            const QString where
                = QString("round %1: %2; %3").arg(round).arg(saveAnswer, deleteAnswer);
            QVERIFY2(Value("SELECT Count(*) FROM APLedger L WHERE NOT EXISTS (SELECT 1 FROM "
                           "PaymentsHeader P WHERE P.PaymentID = L.PaymentID)")
                    == "0",
                qPrintable(where + ", lines " + Rows("SELECT PaymentID, GrossAmt FROM APLedger")));
            // The delete is never refused here: the save either came before it or is told.
            QVERIFY2(deleteAnswer == "deleted", qPrintable(where));
            QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("0"));
            if (saveAnswer == "saved") {
                ++saved;
            } else {
                ++told;
                QVERIFY2(saveAnswer.startsWith("refused Payment 1 was "), qPrintable(where));
            }
        }
        qInfo("%d saves before the delete, %d told", saved, told);
    }

    // Payable 1 alone, open: the racing driver's commission of one 30.00 trip.
    bool openPayableOf30()
    {
        ResetPayables();
        AddTrip(1, kRacingDriver, 3, 30);
        return WriteCommissionPayable({ kRacingDriver, "11/01/2026", "11/30/2026" }, "MM/DD/YYYY",
                   QDate(2026, 12, 15), "Open")
                   .kind
            == CommissionOutcome::Created;
    }

    // The payments list read, then another station saves the payable's lines (30.00 of
    // commissions now 20.00 in ten lines): the list's Delete keeps it, says what it holds
    // now and reads the list again.
    void aPayableChangedSinceListedIsNotDeleted()
    {
        QVERIFY(openPayableOf30());
        frmChequeMain list;
        list.show();
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 1), QString("1"));
        printing.send("open 1");
        QCOMPARE(printing.answer(), QString("opened"));
        printing.send("save 0");
        QCOMPARE(printing.answer(), QString("saved"));
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        list.CustomGrid1->setRow(1);
        list.Toolbar1_ButtonClick(2);
        const QStringList told = msgbox::ShownPrompts();
        QVERIFY2(told.size() == 2
                && told[1].startsWith("Payment 1 was not deleted.")
                && told[1].contains("changed on another station since the list was read (now "
                                    "20.00, Open)"),
            qPrintable(told.join(" | ")));
        QCOMPARE(Value("SELECT Count(*) FROM APLedger WHERE PaymentID = 1"), QString("10"));
        QCOMPARE(Stamps(), QStringList({ "1:1" }));
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
        // Read again, the list's Delete goes through.
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        list.CustomGrid1->setRow(1);
        list.Toolbar1_ButtonClick(2);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("0"));
        QCOMPARE(Stamps(), QStringList({ "1:0" }));
    }

    // The list's delete with the service's reply lost at each of its requests: the payment
    // stays whole or goes whole, and the books hold.
    void aListedDeleteWithEveryReplyLost()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, {},
            [&](int k) {
                proxy.disarm();
                QVERIFY(openPayableOf30());
                proxy.failAt(k, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID);
                DeletePayment(1, 0);
            },
            [&](int k) {
                const QString round = QString("round %1").arg(k);
                QVERIFY2(BooksFaults().isEmpty(), qPrintable(round + ": " + BooksFaults()));
                const QString headers = Value("SELECT Count(*) FROM PaymentsHeader");
                const QString stamp = headers == "0" ? QString("1:0") : QString("1:1");
                QCOMPARE(Stamps(), QStringList { stamp });
                QCOMPARE(Value("SELECT Count(*) FROM APLedger"), headers);
            });
        QVERIFY2(rounds >= 2, qPrintable(QString::number(rounds)));
    }

    // Two stations make the driver's commission payable at once: one payable takes the
    // trips; the other gives its number back while it is still the last one taken.
    void twoPayablesOfOneDriverAtOnce()
    {
        for (int round = 0; round < 10; ++round) {
            ResetPayables();
            AddTrip(1, kRacingDriver, 3, 10.5);
            AddTrip(2, kRacingDriver, 4, 5.25);
            deleting.send("payable");
            printing.send("payable");
            const QString where
                = QString("round %1: %2; %3").arg(round).arg(deleting.answer(), printing.answer());
            QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("1"));
            const int payment = Value("SELECT PaymentID FROM PaymentsHeader").toInt();
            QVERIFY2(Stamps() == QStringList({ QString("1:%1").arg(payment), QString("2:%1").arg(payment) }),
                qPrintable(where));
            // The last number taken is a payment's.
            const int next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'PaymentNum'").toInt();
            QVERIFY2(next - 1 == payment, qPrintable(where + QString(", counter %1").arg(next)));
        }
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestChequeRace, RunChequeStation)
#include "tst_chequerace.moc"
