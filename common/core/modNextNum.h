#pragma once
// Named counters of the NextNumber table. Each number is taken in one request that
// raises the counter and returns the value taken, so two stations never share a number.
// A counter that cannot be read raises VbError instead of handing out a number twice.
#include "writeunit.h"

#include <QString>

// The first account id from the counter on that no account uses; the counter rises by
// one only when increment is exactly "Y".
QString NextAccountNum(const QString& increment);
int NextInvoiceNum();
int NextOrderNum();
int NextReservationNum();
int NextReceiptNum();
// 16-bit counters: a counter beyond 32,767 raises the overflow error.
int NextVehicleNum();
int NextVendorNum();
int NextPassengerNum();
int NextPaymentNum();
// The statement that raises counter type by count and gives back the first number taken
// (as its row's NN). It changes nothing unless the counter holds a whole number from 1 up:
// one holding junk would otherwise hand out 0, the number that marks a trip not invoiced.
QString CounterRaiseSQL(const QString& type, int count);
// Why a raise gave back no number, in the clerk's words.
QString CounterUnusableReason();
// Puts payment number n back when it is the last one taken (the counter stands at n + 1),
// so that the next payment gets it: Done, GuardFailed when another number was taken since,
// or not written or not known (a gap in the numbers, nothing worse).
WriteUnit::Outcome GiveBackPaymentNum(int number);

// The statement that sets the counter, or "" when the new value is lower than the
// current one (both read as VB's Val reads them). account: the account-id counter.
QString NextNumberUpdate(const QString& newValue, const QString& currentValue, bool account);
// Raises the next invoice number or account id to newValue (Modify Next Number), a unit of
// one, never lowering it: Lower when newValue is below currentValue, TakenPast when another
// station took numbers past it meanwhile (nothing written), Failed with the clerk's words in
// error.
enum class CounterSet { Set, Lower, TakenPast, Failed };
CounterSet SetNextNumber(
    const QString& newValue, const QString& currentValue, bool account, QString* error);
