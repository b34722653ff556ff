#pragma once
// The payments to drivers and vendors: a PaymentsHeader row per cheque, its APLedger lines,
// and Invoices.CommissionPaymentID, the trip's link to the payment of its commission
// (0 or empty while unpaid). The statements, and the list and delete the payables window
// runs on them.
#include <QString>
#include <QStringList>

inline constexpr const char* kPaymentPrinted = "Printed";
inline constexpr const char* kPaymentVoided = "Voided";
// A payment whose delete has begun: no station prints, saves or voids it any more, and the
// next delete finishes it. The list shows it as an open payment with this status.
inline constexpr const char* kPaymentDeleting = "Deleting";

// The payments list: one payment number (0: all), the payee's VendorID when filtered,
// printed and voided payments too when showPrinted is 1.
QString PaymentListSQL(int paymentId, bool byPayee, const QString& payeeId, int showPrinted);
// The same with the payee given by name ("" for no payee filter); a name that matches no
// vendor row filters on an empty payee.
QString BuildPaymentListQuery(int paymentId, const QString& payeeName, int showPrinted);

// Frees the trips of a payment, so that a commission payable counts them again.
QString ReleaseTripsSQL(int paymentId);
// The delete in the order that keeps a half-done delete in the list: first the claim that
// marks the header "Deleting" while it is neither printed nor voided (the caller checks
// that it was answered), then the detail rows and lines, the trips and the header last,
// each only while the header is claimed or gone. A retry finishes it.
QStringList DeletePaymentSQL(int paymentId);

// Asks, then deletes the payment with its lines and frees its trips. Refuses a payment
// that is stored printed or voided (a printed cheque's trips must stay paid), also one
// printed on another station while the delete runs. False when nothing was deleted or a
// statement was refused; the user has been told.
bool DeletePayment(int paymentId);

// Why the last request of the client failed: the service's address when no answer came.
QString PaymentServiceReason();

// Runs the statements in order until one is not answered OK; true when all were. The
// failed statement's reason goes to error.
bool RunPaymentStatements(const QStringList& statements, QString* error);
// The same for statements guarded by the payment's state: an insert that changed no row
// was refused because another station moved the payment on (deleted, printed, voided), and
// stops the rest with *refused set.
bool RunGuardedPaymentStatements(const QStringList& statements, QString* error, bool* refused);
