#pragma once
// The cheque of a stored payment, as the payables windows print it.
#include "modChequePrint.h"

#include <QString>

class QPrinter;

// What came of reading a payment's cheque: done, or not with what the window tells the clerk.
struct PaymentChequeOutcome {
    bool done = false;
    QString told;
    explicit operator bool() const { return done; }
};

// The payee, amount ("#.00"), cheque date and memo of the payment's header; not done when
// the payment could not be read, with why.
PaymentChequeOutcome ReadPaymentCheque(int paymentId, ChequeTexts& texts);

// Prints the payment's cheque on this installation's layout (the default until one is saved):
// printed only when the page was; not printed with why the payment could not be read (no
// number) or the print's own outcome. The first form prints on the default printer.
ChequePrintOutcome PrintChequeOfPayment(int paymentId);
ChequePrintOutcome PrintChequeOfPayment(int paymentId, QPrinter& printer);
