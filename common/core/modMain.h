#pragma once
// The small database routines that several business windows share: one-value lookups,
// deletes of one master row and the reservation status write, on gstrCompanyID through
// the data service client (rows land in gastrQueryResult). The list fillers that need a
// combo box are in modMainLists.h.
#include <QString>

// The statements, for the callers below and for tests.
QString VehicleInfoSQL(int vehicle);
QString VendorIdByNameSQL(const QString& firstLast);
QString PassengerSQL(const QString& column, const QString& lastFirst);

// "Description|ImageURL" of the vehicle, "|" when there is none.
QString GetVehicleInfo(int vehicle);
// The vehicle's customer-facing text; the description itself when none is stored.
QString GetVehicleImageUrl(const QString& description);
// The vehicle number of a description; 0 when none.
int GetVehicleCode(const QString& description);
// The VendorID of the driver or vendor shown as "First Last"; "" when none.
QString GetVendorIdByName(const QString& firstLast);
// Passengers are named "Last, First".
QString GetPassengerId(const QString& lastFirst);
QString GetPassengerMobile(const QString& lastFirst, const QString& accountId);
QString GetPassengerCompany(const QString& lastFirst);
// Whether the text occurs (case aside) in a passenger of the reservation that the trip
// settled; false when there is none.
bool IsPassengerOnRelatedOrders(const QString& passenger, double tripNumber);
// The salutation of an e-mailed invoice: the account's Attn, else its company name,
// else the generic addressee (message 232).
QString GetAccountAttention(const QString& accountId);

void DeleteVendor(const QString& vendorId);
// Passengers and landmarks alike.
// Every account's row with that address.
void DeleteAccountEmail(const QString& emailAddress);
// Whether the service answered the write OK.
bool DeleteVehicle(const QString& vehicle);
bool SetConfirmationStatus(int reservationId, const QString& status);
