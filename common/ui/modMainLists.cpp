/*
 * Fills combo boxes with rows queried online or with texts from the local translation file. The
 * online fillers share one sequence: an optional placeholder entry, a fetch into the global
 * gastrQueryResult, a copy of its rows into the list, then a selection. Since each fetch targets
 * that one table, its rows have to be copied before another request is made. The payment terms and
 * statuses go through LocalTranslatedTexts and leave gastrQueryResult alone.
 */
#include "modMainLists.h"

#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "sqlitedb.h"
#include "sqltext.h"

#include <QComboBox>

namespace {

void fetch(const QString& sql)
{
    GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
}

// Adds column 1 of every result row; the no-rows table adds its one empty cell.
void addFirstColumn(QComboBox* list)
{
    for (int r = 1; r <= std::max(gastrQueryResult.Rows(), 1); ++r)
        list->addItem(gastrQueryResult.Value(r, 1));
}

// Adds nothing for a no-rows answer, unlike addFirstColumn, so a list of people never gains a
// blank name.
void addFirstLast(QComboBox* list)
{
    if (gastrQueryResult.IsNoRows())
        return;
    for (int r = 1; r <= gastrQueryResult.Rows(); ++r)
        list->addItem(
            gastrQueryResult.Value(r, 1) + QLatin1Char(' ') + gastrQueryResult.Value(r, 2));
}

// Index 0 is the first entry of the whole list: the placeholder when the list began empty,
// otherwise whatever it held before.
void selectFirst(QComboBox* list)
{
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

} // namespace

QStringList LocalTranslatedTexts(const QString& formName)
{
    QStringList texts;
    if (!gdbTranslation || !gdbTranslation->isOpen())
        return texts;
    SqliteStatement query(gdbTranslation->handle(),
        "SELECT TranslatedText FROM Translations WHERE Language = ?1 AND FormName = ?2 "
        "ORDER BY SourceField");
    if (!query.isValid())
        return texts;
    query.bind(1, gstrLanguage);
    query.bind(2, formName);
    // Anything but a row ends the loop, so an error part way returns the texts read so far.
    while (query.step() == SQLITE_ROW)
        texts.append(query.text(0));
    return texts;
}

void FillAirlines(QComboBox* list)
{
    list->addItem(MessageText(329));
    fetch(QStringLiteral("SELECT Airline FROM AirlineMaster ORDER BY Airline"));
    addFirstColumn(list);
    selectFirst(list);
}

void FillVehicles(QComboBox* list, QComboBox* descriptions)
{
    list->addItem(MessageText(157));
    fetch(QStringLiteral("SELECT Description, ImageURL FROM VehicleMaster ORDER BY Description"));
    if (!gastrQueryResult.IsNoRows()) {
        // With both lists empty at the start, row 3 lands at index 3 of list but index 2 of
        // descriptions, because only list got the placeholder.
        for (int r = 1; r <= gastrQueryResult.Rows(); ++r) {
            list->addItem(gastrQueryResult.Value(r, 1));
            if (descriptions)
                descriptions->addItem(gastrQueryResult.Value(r, 2));
        }
    }
    selectFirst(list);
}

void FillEmployeeDrivers(QComboBox* list)
{
    list->addItem(MessageText(148));
    fetch(QStringLiteral("SELECT FirstName, LastName FROM VendorMaster WHERE SearchType = 'E' "
                         "ORDER BY FirstName, LastName"));
    addFirstLast(list);
    selectFirst(list);
}

void FillVendors(QComboBox* list)
{
    fetch(QStringLiteral(
        "SELECT FirstName, LastName FROM VendorMaster ORDER BY FirstName, LastName"));
    addFirstLast(list);
    selectFirst(list);
}

void FillAccountEmails(QComboBox* list, const QString& accountId)
{
    // Read before clear(), which also wipes the edit text of an editable combo box.
    const QString typed = list->currentText();
    list->clear();
    fetch(QStringLiteral("SELECT Name + ' <' + EmailAddress + '>' as Email FROM AccountEmails "
                         "WHERE AccountID = ")
        + SqlText(accountId) + QStringLiteral(" ORDER BY Name"));
    addFirstColumn(list);
    selectFirst(list);
    // selectFirst has just put the first recipient into the edit field, so the typed text, even an
    // empty one, is restored last.
    if (list->isEditable())
        list->setEditText(typed);
}

void FillVehicleTypes(QComboBox* list)
{
    fetch(QStringLiteral("SELECT Code FROM UserDefinedCodes WHERE System = 'VT' ORDER BY Code"));
    addFirstColumn(list);
    selectFirst(list);
}

void FillPaymentTerms(QComboBox* list)
{
    if (gstrTranslate == QLatin1String("1")) {
        list->addItems(LocalTranslatedTexts(QStringLiteral("PaymentTerms")));
        selectFirst(list);
        return;
    }
    // Has to be read before the items go in; a list that already held entries keeps its selection.
    const bool wasEmpty = list->count() == 0;
    list->addItems({ QStringLiteral("Upon Receipt"), QStringLiteral("Net Due 15 Days"),
        QStringLiteral("Net Due 30 Days"), QStringLiteral("Net Due 45 Days"),
        QStringLiteral("Net Due 60 Days"), QStringLiteral("Net Due 90 Days") });
    // The combo box selects the first item it is given; the English list selects none.
    if (wasEmpty)
        list->setCurrentIndex(-1);
}

void FillReservationStatuses(QComboBox* list, const QString& status)
{
    list->addItems(LocalTranslatedTexts(QStringLiteral("ReservationStatus")));
    // An editable list shows the status even when it is not among the texts; otherwise findText
    // answers -1 for an unknown status and nothing is selected.
    if (list->isEditable())
        list->setEditText(status);
    else
        list->setCurrentIndex(list->findText(status));
}

void FillPassengerList(QComboBox*, const QString&) { }
