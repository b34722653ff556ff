#pragma once
// The payments to drivers and vendors: a PaymentsHeader row per cheque, its APLedger lines,
// and Invoices.CommissionPaymentID, the trip's link to the payment of its commission
// (0 or empty while unpaid). The statements, and the list and delete the payables window
// runs on them.
#include "msgbox.h"
#include "writeunit.h"

#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;

inline constexpr const char* kPaymentPrinted = "Printed";
inline constexpr const char* kPaymentVoided = "Voided";
// A payment whose delete has begun: no station prints, saves or voids it any more, and the
// next delete finishes it. The list shows it as an open payment with this status.
inline constexpr const char* kPaymentDeleting = "Deleting";

// The payments list: one payment number (0: all), the payee's VendorID when filtered,
// printed and voided payments too when showPrinted is 1.
QString PaymentListSQL(int paymentId, bool byPayee, const QString& payeeId, int showPrinted);
// The same with the payee given by name ("" for no payee filter, FindPayee); a name that
// matches no vendor row filters on an empty payee.
QString BuildPaymentListQuery(int paymentId, const QString& payeeName, int showPrinted);

// Frees the trips of a payment, so that a commission payable counts them again.
QString ReleaseTripsSQL(int paymentId);
// The delete, sent as one unit: first the claim that marks the header "Deleting" while it
// is neither printed nor voided (the unit's guard), then the detail rows and lines, the
// trips and the header last, each only while the header is claimed or gone. A payment left
// "Deleting" by a station of an older program is finished by the next delete.
QStringList DeletePaymentSQL(int paymentId);

// The question the payments list asks before DeletePayment.
QString DeletePaymentQuestion();
struct PaymentDelete {
    bool deleted = false;
    // When not deleted: what to tell the clerk, with these buttons, under title.
    QString message;
    QString title;
    int buttons = vbOKOnly | vbExclamation;
    // Changed on another station since the list read it: the list reads again.
    bool changed = false;
};
// Deletes the payment with its lines and frees its trips, all or nothing; asks nothing
// (the window asked). Refuses a payment that is stored printed or voided (a printed
// cheque's trips must stay paid), also one printed on another station since it was read.
// listedCount: the payment's ChangeCount as the list read it (the list's last column);
// a payment changed since (a line added, its amount saved) is not deleted and told.
PaymentDelete DeletePayment(int paymentId, qint64 listedCount = -1);

// Why the last request of the client failed: the service's address when no answer came.
QString PaymentServiceReason();

// The name a cheque is made out to, as a bank expects it: the company of a vendor, the
// person of an employee driver ('E') or of a vendor without a company.
QString ChequePayeeName(const QString& company, const QString& firstName, const QString& lastName,
    const QString& searchType);

struct Payee {
    QString id; // VendorID; empty when no vendor row has the name
    QString name; // the cheque name of that vendor, else the name as given
};
// The payee of a typed or picked name: the vendor whose cheque name it is, else the one
// whose first and last name it is (how trips name a farm-out vendor). Nothing when the
// service did not answer.
std::optional<Payee> FindPayee(const QString& name);
// The payee lists: every vendor's cheque name, in order, once each.
void FillPayees(QComboBox* list);
