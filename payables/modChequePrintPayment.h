#pragma once
// The cheque of a stored payment, as the payables windows print it.
#include "modChequePrint.h"

#include <QString>

class QPrinter;

// What came of reading or printing a payment's cheque: done, or not with what the window
// tells the clerk (empty when a failed print told it itself, or the print dialog was closed).
struct PaymentChequeOutcome {
    bool done = false;
    QString told;
    explicit operator bool() const { return done; }
};

// The payee, amount ("#.00"), cheque date and memo of the payment's header; not done when
// the payment could not be read, with why.
PaymentChequeOutcome ReadPaymentCheque(int paymentId, ChequeTexts& texts);

// Prints the payment's cheque on this installation's layout (the default until one is saved):
// done only when the page was printed. The first form prints on the default printer.
PaymentChequeOutcome PrintChequeOfPayment(int paymentId);
PaymentChequeOutcome PrintChequeOfPayment(int paymentId, QPrinter& printer);
