/*
 * Sorts the command line into one of four modes and builds the query that finds the drivers for
 * that mode.
 */
#include "modPellmarkCommandLine.h"

#include "vbruntime.h"

PellmarkCommand ParsePellmarkCommandLine(const QString& commandLine)
{
    PellmarkCommand command;
    command.commandLine = commandLine;
    const qsizetype hash = commandLine.indexOf(u'#');
    if (commandLine.isEmpty())
        command.mode = PellmarkMode::Daily;
    else if (hash >= 0) {
        // The "#" is looked for before the number test: "12#345" gives driver 12 and reservation
        // "345", while "#345" leaves the driver number 0.
        command.mode = PellmarkMode::Dispatch;
        command.reservationText = vb::Trim(commandLine.mid(hash + 1));
        command.driverNumber = vb::Val(commandLine.left(hash + 1));
    } else if (vb::IsNumeric(vb::Trim(commandLine))) {
        command.mode = PellmarkMode::Driver;
        command.driverNumber = vb::Val(commandLine);
    } else
        command.mode = PellmarkMode::Setup;
    return command;
}

// In every mode but the daily one the number narrows the query, so driver 12 gives VendorID =
// '12'.
QString DriverRowsSQL(const PellmarkCommand& command)
{
    const QString select = QStringLiteral("SELECT FirstName, LastName, VendorID, UserDefinedRef1, "
                                          "Email FROM VendorMaster WHERE SearchType = 'E'");
    if (command.mode == PellmarkMode::Daily)
        return select + QStringLiteral(" ORDER BY VendorID");
    // A number, so nothing of the command line reaches the statement as text.
    return select + QStringLiteral(" and VendorID = '") + vb::CStr(command.driverNumber)
        + QStringLiteral("' ORDER BY VendorID");
}
