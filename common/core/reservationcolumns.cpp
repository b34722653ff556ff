/*
 * Builds the list of Reservations column names once and hands out the same list on every call. The
 * order is the contract: callers may match names to cells by position, so a name added, dropped or
 * moved shifts those after it. Counting from 0, ID is at 0, txtPassenger1 at 11 and TollDistance4
 * at 81.
 */
#include "reservationcolumns.h"

const QStringList& ReservationColumns()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList columns = [] {
        QStringList c { QStringLiteral("ID"), QStringLiteral("txtCompany"),
            QStringLiteral("txtFirstName"), QStringLiteral("txtLastName"),
            QStringLiteral("txtBillToAddress"), QStringLiteral("txtBillToCity"),
            QStringLiteral("txtBillToProvince"), QStringLiteral("txtBillToZip"),
            QStringLiteral("txtBillToPhone"), QStringLiteral("txtBillToFax"),
            QStringLiteral("txtBillToEmail") };
        for (int k = 1; k <= 4; ++k)
            c << QStringLiteral("txtPassenger%1").arg(k);
        c << QStringLiteral("cboVehicleType");
        // The three names alternate within each number: txtPickupTime1, txtAddressFrom1 and
        // txtAddressTo1 at 16 to 18, then txtPickupTime2 at 19.
        for (int k = 1; k <= 4; ++k)
            c << QStringLiteral("txtPickupTime%1").arg(k)
              << QStringLiteral("txtAddressFrom%1").arg(k)
              << QStringLiteral("txtAddressTo%1").arg(k);
        c << QStringLiteral("txtAirportName") << QStringLiteral("cboAirline")
          << QStringLiteral("cboTerminal") << QStringLiteral("txtFlightNo")
          << QStringLiteral("txtSpecialInstructions") << QStringLiteral("EventDate")
          << QStringLiteral("ConvertedToOrderYN") << QStringLiteral("AccountID")
          << QStringLiteral("RelatedOrderNum") << QStringLiteral("DriverID")
          << QStringLiteral("FinalDismiss");
        for (int k = 1; k <= 5; ++k)
            c << QStringLiteral("UserDefinedAmount%1").arg(k);
        for (int k = 1; k <= 15; ++k)
            c << QStringLiteral("UserDefinedRef%1").arg(k);
        c << QStringLiteral("OrderedBy");
        for (int k = 1; k <= 4; ++k)
            c << QStringLiteral("WaitHours%1").arg(k);
        for (int k = 1; k <= 4; ++k)
            c << QStringLiteral("Stops%1").arg(k);
        for (int k = 1; k <= 5; ++k)
            c << QStringLiteral("UserDefinedDecimal%1").arg(k);
        // These continue UserDefinedRef but stand apart from 1 to 15: those are at 44 to 58, these
        // at 73 to 77. Joining the two loops would break the order.
        for (int k = 16; k <= 20; ++k)
            c << QStringLiteral("UserDefinedRef%1").arg(k);
        for (int k = 1; k <= 4; ++k)
            c << QStringLiteral("TollDistance%1").arg(k);
        return c;
    }();
    return columns;
}
