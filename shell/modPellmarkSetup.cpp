/*
 * Stores the reminder's state as two rows of UserDefinedCodes under System 'RG', a status and a
 * computer name. ReadPellmarkState turns those rows into a PellmarkState; ClaimPellmarkReminder
 * checks the same rows in a guard and then replaces both within one write unit.
 */
#include "modPellmarkSetup.h"

#include "globals.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "sqltext.h"
#include "vbruntime.h"
#include "writeunit.h"

namespace {

QString PellmarkRowSQL(const QString& code, const QString& value)
{
    // Both texts go in through one arg() call, so a "%2" inside code is not taken for a
    // placeholder.
    return QStringLiteral("INSERT INTO UserDefinedCodes (System, Code, Description1, "
                          "Description2) VALUES ('RG', %1, %2, '')")
        .arg(SqlText(code), SqlText(value));
}

} // namespace

PellmarkState ReadPellmarkState()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'RG' AND "
                       "Code IN ('Pellmark_Status', 'Pellmark_PC')"),
        rows);
    PellmarkState state;
    if (rows.IsNoAnswer())
        return state;
    state.known = true;
    for (int r = 1; rows.HasRows() && r <= rows.Rows(); ++r) {
        // The query admits two codes only, so a row that is not the status is the computer.
        if (rows.Value(r, 1) == QLatin1String("Pellmark_Status"))
            state.running = vb::Trim(rows.Value(r, 2)).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
        else
            state.computer = vb::Trim(rows.Value(r, 2));
    }
    return state;
}

WriteTold ClaimPellmarkReminder(const QString& computer)
{
    WriteUnit unit;
    // The guard expects 0 rows. With ON and DESK2 stored, a claim by DESK1 finds one row and is
    // refused; a claim by DESK2 finds none and goes on.
    unit.guard(QStringLiteral("SELECT Code FROM UserDefinedCodes WHERE System = 'RG' AND Code = "
                              "'Pellmark_PC' AND Trim(Description1) <> '' AND Trim(Description1) "
                              "<> %1 AND EXISTS (SELECT Code FROM UserDefinedCodes WHERE System = "
                              "'RG' AND Code = 'Pellmark_Status' AND Description1 = 'ON')")
                   .arg(SqlText(computer)),
        0, QStringLiteral("the reminder was started on another computer first"));
    unit.add(QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = 'RG' AND Code IN "
                            "('Pellmark_Status', 'Pellmark_PC')"));
    unit.add(PellmarkRowSQL(QStringLiteral("Pellmark_Status"), QStringLiteral("ON")));
    unit.add(PellmarkRowSQL(QStringLiteral("Pellmark_PC"), computer));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("the setting Pellmark_Status"));
}
