#pragma once
// A unit of the month's batch whose answer was lost: kept in the program folder (the
// station that sent it asks about it) until the service answers. The next invoice batch
// asks the service about it by its id first: written, its invoices are named and their
// documents made; not written, it is forgotten and its accounts are still open.
#include "modBatchDocuments.h"
#include "writeunit.h"

#include <QList>
#include <QString>
#include <optional>

// The file that keeps a company's unit: one per company, in the program folder.
QString LostBatchUnitPath(const QString& companyId);

struct LostBatchUnit {
    QString companyId;
    QString unitId;
    int raiseStatement = 0; // its value is the first invoice number of the unit
    QString fromText, toText, comments;
    // Each invoice's account, balances and card; number holds its place after the first
    // number until the service tells the first.
    QList<BatchInvoiceMade> invoices;
};

// Kept, replacing any kept before for its company; false when it could not be written.
bool RememberLostBatchUnit(const LostBatchUnit& unit);
// The unit kept for the company, if any.
std::optional<LostBatchUnit> LostBatchUnitOf(const QString& companyId);
void ForgetLostBatchUnit(const QString& companyId);
// Asks the service by the unit's id. Done: each invoice's number is set from the first.
WriteUnit::Outcome AskLostBatchUnit(LostBatchUnit& unit);
