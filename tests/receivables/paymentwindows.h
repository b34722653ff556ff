#pragma once
// The receive-payments window and its terminal played as a clerk plays them, for the tests
// of stations that pay and void through their windows: the station's set-up, the clerk of
// the modal windows, and a payment or void of one invoice from its list.
#include "Tessalin.h"
#include "cardprocessor.h"
#include "frmChargeInput.h"
#include "frmOverageReason.h"
#include "frmReceivePayment.h"
#include "globals.h"
#include "httpclient.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "modMessages.h"
#include "modalclerk.h"
#include "receivableswindows.h"
#include "testenv.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <functional>

namespace paymentstations {

inline const QString kTerminalConnection = "IP|127.0.0.1|26";

inline QWidget* MakeOptions()
{
    auto* options = new QWidget;
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItems({ "(None)", "X-Charge" });
    processor->setCurrentText("X-Charge");
    (new QLineEdit(kTerminalConnection, options))->setObjectName("txtXChargeLocalTran");
    (new QLineEdit("$", options))->setObjectName("txtCurrencySymbol");
    (new QLineEdit("Limo Co", options))->setObjectName("txtTitle");
    (new QLineEdit("10", options))->setObjectName("txtCardTakeoverMinutes");
    return options;
}

inline void SetUpStation()
{
    SetMessages({ { 21, "Receivables" }, { 79, "Approved" }, { 90, "Declined" },
        { 94, "Void declined" }, { 95, "Cash" }, { 99, "More than is open." },
        { 100, "Overpayment" }, { 142, "Paid" }, { 148, "-- Driver --" }, { 157, "-- Vehicle --" },
        { 263, "Nothing is open on this invoice." }, { 342, "Card surcharge" } });
    RegisterWindow("frmOptions", [] { return MakeOptions(); });
    RegisterReceivablesWindows();
}

// The clerk of the payment windows (modalclerk.h): the receipts list, the terminal and the
// overpayment question, each named by what it is.
class Clerk : public ModalClerk {
public:
    std::function<void(QDialog*)>& onReceipts = acts["frmARReceipts"];
    std::function<void(QDialog*)>& onTerminal = acts["frmChargeInput"];
    std::function<void(QDialog*)>& onOverage = acts["frmOverageReason"];
    // The overpayment question answered with the use choice, or cancelled when it is below
    // 0; each question counted in asked.
    void answerOverage(int choice, int& asked)
    {
        onOverage = [choice, &asked](QDialog* dialog) {
            ++asked;
            auto* ask = static_cast<frmOverageReason*>(dialog);
            if (choice < 0) {
                ask->cmdCancel->click();
                return;
            }
            ask->optOverageExplanation[choice]->setChecked(true);
            ask->cmdOK->click();
        };
    }
};

// The receipt's row chosen in the receipts list, when it offers it.
inline void ChooseReceipt(QDialog* list, qint32 receipt)
{
    auto* grid = list->findChild<Tessalin*>("CustomGrid1");
    for (int r = 1; grid && r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 2) == QString::number(receipt)) {
            grid->setRow(r);
            emit grid->DblClick();
            return;
        }
}

inline frmReceivePayment* PaymentsWindow()
{
    return qobject_cast<frmReceivePayment*>(ShowWindow("frmReceivePayment"));
}

// The card void of receipt on invoice through the window, as the clerk does it: the
// invoice chosen in the list of all invoices, the receipt in its receipts list, ACCEPT.
// The processor's voids and returns it made, as "XCVoid XCReturn".
// typed: the amount the clerk gives back, when not all of the receipt; afterAccept: run as
// ACCEPT returns, before the terminal closes; beforeAccept: given the terminal as it opens.
inline QString CardVoidThroughTheWindow(qint32 invoice, qint32 receipt, const QString& typed = {},
    const std::function<void()>& afterAccept = {},
    const std::function<void(frmChargeInput*)>& beforeAccept = {})
{
    frmReceivePayment* window = PaymentsWindow();
    window->txtAccountFilter->clear();
    window->txtInvoiceFilter->setText(QString::number(invoice));
    window->chkShowPaid->setChecked(true);
    window->GetInvoices();
    window->CustomGrid1->setRow(1);
    cardprocessor::ClearCalls();
    Clerk clerk;
    clerk.onReceipts = [receipt](QDialog* list) { ChooseReceipt(list, receipt); };
    clerk.onTerminal = [typed, afterAccept, beforeAccept](QDialog* dialog) {
        auto* terminal = static_cast<frmChargeInput*>(dialog);
        if (beforeAccept)
            beforeAccept(terminal);
        if (!typed.isEmpty())
            terminal->txtAmount->setText(typed);
        terminal->cmdAccept->click();
        if (afterAccept)
            afterAccept();
    };
    window->ProcessPaymentAction("CCVOID");
    QStringList methods;
    for (const auto& call : cardprocessor::Calls())
        if (call.method == "XCVoid" || call.method == "XCReturn")
            methods << call.method;
    return methods.join(' ');
}

// With TAVELLE_SCREENS set to a folder: the window as the clerk sees it now, as <name>.png.
inline void SaveWindowShot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("TAVELLE_SCREENS");
    if (dir.isEmpty() || !window)
        return;
    QCoreApplication::processEvents();
    window->grab().save(dir + "/" + name + ".png");
}

inline void SetProcessorConnection(const QString& connection)
{
    LoadWindow("frmOptions")->findChild<QLineEdit*>("txtXChargeLocalTran")->setText(connection);
}

inline void SetTakeoverMinutes(const QString& minutes)
{
    LoadWindow("frmOptions")->findChild<QLineEdit*>("txtCardTakeoverMinutes")->setText(minutes);
}

// A stopped station's card work is taken over at once until the guard goes, then after the
// shipped 10 minutes again.
[[nodiscard]] inline auto TakeOverAtOnce()
{
    SetTakeoverMinutes("0");
    return qScopeGuard([] { SetTakeoverMinutes("10"); });
}

// A barrier between two stations' clerks: each says it is at ACCEPT by a file of its own
// and waits for the other's, so that both accept at the same moment. Empty dir: none.
inline void MeetAtAccept(const QString& dir, const QString& me, const QString& other)
{
    if (dir.isEmpty())
        return;
    if (!testenv::WriteFile(dir + "/" + me, "ready"))
        return;
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(dir + "/" + other) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Whether the terminal's Print Receipt was offered once ACCEPT had run, in the last payment
// or void through the window.
inline bool gPrintOffered = false;

// The payments window listing invoice alone (among the paid ones too, when showPaid).
inline frmReceivePayment* ListInvoice(qint32 invoice, bool showPaid)
{
    frmReceivePayment* window = PaymentsWindow();
    window->txtAccountFilter->clear();
    window->txtInvoiceFilter->setText(QString::number(invoice));
    window->chkShowPaid->setChecked(showPaid);
    window->GetInvoices();
    return window;
}

// The clerk accepts at the barrier, and sees whether the terminal then offers its receipt.
// A card the clerk types into the terminal instead of the one on file ("number MMYY"; empty:
// the card on file).
inline QString gTypedCard;

inline void AcceptAtBarrier(Clerk& clerk, const QString& barrier, const QString& me, const QString& other)
{
    clerk.onTerminal = [barrier, me, other](QDialog* dialog) {
        MeetAtAccept(barrier, me, other);
        auto* terminal = static_cast<frmChargeInput*>(dialog);
        if (!gTypedCard.isEmpty()) {
            terminal->txtCC->setText(gTypedCard.section(' ', 0, 0));
            terminal->txtCCExpiry->setText(gTypedCard.section(' ', 1, 1));
        }
        terminal->cmdAccept->click();
        gPrintOffered = terminal->cmdPrintReceipt->isEnabled();
    };
}

// A payment of all that is open through the window and the real terminal, as the clerk makes
// it: the invoice chosen in the list of open invoices, ACCEPT (at the barrier, when one is
// given), the overpayment question answered with choice. The questions the clerk was asked.
inline int PayThroughTheWindow(qint32 invoice, bool card, int choice, const QString& barrier = {},
    const QString& me = "a", const QString& other = "b")
{
    gPrintOffered = false;
    frmReceivePayment* window = ListInvoice(invoice, false);
    if (window->CustomGrid1->TextMatrix(1, 1) != QString::number(invoice)) {
        MeetAtAccept(barrier, me, other);
        return 0; // paid before this clerk began: nothing to do
    }
    window->CustomGrid1->setRow(1);
    int asked = 0;
    Clerk clerk;
    AcceptAtBarrier(clerk, barrier, me, other);
    clerk.answerOverage(choice, asked);
    window->ProcessPaymentAction(card ? "CCPURCH" : "CASHPURCH");
    return asked;
}

// The cash void of all of receipt through the window, as the clerk makes it: the invoice
// chosen among all, the receipt in its list, ACCEPT at the barrier. Whether the terminal
// offered its receipt (the cash paid out). A clerk refused before any terminal opens says
// so at the barrier too.
inline bool CashVoidThroughTheWindow(qint32 invoice, qint32 receipt, const QString& barrier,
    const QString& me, const QString& other)
{
    gPrintOffered = false;
    frmReceivePayment* window = ListInvoice(invoice, true);
    window->CustomGrid1->setRow(1);
    Clerk clerk;
    clerk.onReceipts = [receipt](QDialog* list) { ChooseReceipt(list, receipt); };
    AcceptAtBarrier(clerk, barrier, me, other);
    window->ProcessPaymentAction("CASHVOID");
    // The other clerk waits no longer for this one; a barrier not written waits its minute.
    [[maybe_unused]] const bool told = testenv::WriteFile(barrier + "/" + me, "ready");
    return gPrintOffered;
}

inline double Number(const QString& sql)
{
    return vb::RoundHalfAway(vb::Val(Value(sql)), 2);
}


// The other station of these tests (defined in tst_paymentstations.cpp): this test program
// started with "--station host company", reading one command a line.
int RunStation(const QString& host, const QString& company);

} // namespace paymentstations
