#pragma once
// The rows a report prints: its query run on the local file of its tables, and the
// one-row tables (labels) read beside them.
#include "reporttemplate.h"

#include <QHash>
#include <QVariant>

namespace report {

struct ReportRows {
    QStringList columns;
    QStringList tables; // the table each column comes from; "" for a computed one
    QList<QVariantList> rows;
    QHash<QString, QVariant> singles; // "table.column", lower case

    // A column of the rows by name, -1 when absent. "Invoices.Amount" is the Amount of
    // Invoices, else the one column named Amount; a bare "Amount" is the first so named.
    int columnIndex(const QString& name) const;
    bool knows(const QString& name) const;
    QVariant value(int row, const QString& name) const;
};

// The position of a name in a list, without regard to case; -1 when absent.
int IndexOf(const QStringList& list, const QString& name);

// A table location as the callers write it ("...\Invoice.mdb") to the local file:
// separators turned, the .mdb suffix to .db, a relative path under the program folder,
// and the file name matched without regard to case when the exact one is missing.
QString ResolveLocalFile(const QString& location);

bool LoadRows(const ReportTemplate& report, ReportRows* rows, QString* error);

} // namespace report
