#pragma once
// The list fillers that several windows share. Each appends to the combo box it is
// given (FillAccountEmails alone empties it first); the rows come from gstrCompanyID,
// the payment terms and statuses from the local translation file.
#include <QString>
#include <QStringList>

class QComboBox;

// The no-airline entry (message 329), then every airline; the first entry selected.
void FillAirlines(QComboBox* list);
// The no-vehicle entry (message 157) in list, then each vehicle code in list and its
// customer text in descriptions (which has no placeholder, so it runs one index behind).
void FillVehicles(QComboBox* list, QComboBox* descriptions);
// The no-driver entry (message 148), then every employee driver as "First Last".
void FillEmployeeDrivers(QComboBox* list);
// Every driver and vendor as "First Last"; the first selected when there is one.
void FillVendors(QComboBox* list);
// The account's recipients as "Name <address>"; what the user typed survives.
void FillAccountEmails(QComboBox* list, const QString& accountId);
// The vendor-type codes ('VT').
void FillVehicleTypes(QComboBox* list);
void FillPaymentTerms(QComboBox* list);
// The status texts of the current language; the list then shows the given text.
void FillReservationStatuses(QComboBox* list, const QString& status);
// Kept for its callers; the passenger lists are filled elsewhere.
void FillPassengerList(QComboBox* list, const QString& filter);
// The texts of one form name of the current language in the local translation file, in
// source-field order; none while the file is not open.
QStringList LocalTranslatedTexts(const QString& formName);
