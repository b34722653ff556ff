#pragma once
// The cheque of a stored payment, as the payables windows print it.
#include "modChequePrint.h"

class QPrinter;

// The payee, amount ("#.00"), cheque date and memo of the payment's header; false when the
// payment could not be read (the user has been told why).
bool ReadPaymentCheque(int paymentId, ChequeTexts& texts);

// Prints the payment's cheque on this installation's layout (the default until one is saved):
// true only when the page was printed. The first form prints on the default printer.
bool PrintChequeOfPayment(int paymentId);
bool PrintChequeOfPayment(int paymentId, QPrinter& printer);
