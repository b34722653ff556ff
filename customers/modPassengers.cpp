#include "modPassengers.h"

#include "ReportViewer.h"
#include "ShowCrystalReport.h"
#include "globals.h"
#include "keyedsave.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "recordversion.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"
#include "writeunit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

QString gstrPickMode;
QString gstrPassengerName;
QString gstrPassengerInfo;
QString gstrPassengerID;
QString gstrEditRecordID;

namespace {

const QString kBlank = QStringLiteral("' '");
const QString kEmpty = QStringLiteral("''");
const QString kZero = QStringLiteral("0");
const QString kTable = QStringLiteral("PassPickupLocation");
constexpr int kVersionColumn = 35; // after the table's 34

// The columns of a stored row each editor shows (GetPassenger's numbering), and their
// captions, in one order.
QList<int> PassPickupShown(PassPickupKind kind)
{
    if (kind == PassPickupKind::Landmark)
        return { 4, 5, 6, 7, 8, 9, 10, 11, 14, 34 };
    return { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 25, 26, 31, 32, 34 };
}

QStringList PassPickupCaptions(PassPickupKind kind)
{
    const QStringList contact { QStringLiteral("Address"), QStringLiteral("City"),
        QStringLiteral("Province/State"), QStringLiteral("Postal Code/Zip"),
        QStringLiteral("Country"), QStringLiteral("Telephone") };
    if (kind == PassPickupKind::Landmark)
        return QStringList { QStringLiteral("Place") } + contact
            + QStringList { QStringLiteral("Fax"), QStringLiteral("Email"),
                QStringLiteral("Notes") };
    return QStringList { QStringLiteral("Parent Company Account ID"), QStringLiteral("Last Name"),
               QStringLiteral("First Name") }
        + contact
        + QStringList { QStringLiteral("Mobile"), QStringLiteral("Email"),
            QStringLiteral("Base Rate"), QStringLiteral("Toll Charge"),
            QStringLiteral("EmployeeID"), QStringLiteral("Department"), QStringLiteral("Notes") };
}

// Later look-ups and the notes check treat one blank as "nothing here"; an empty text
// would be stored as Null by some writers and read differently.
QString TextOrBlank(const QString& text)
{
    return text.isEmpty() ? kBlank : SqlText(text);
}

QString LikeCondition(const QString& column, const QString& filter)
{
    return QStringLiteral(" AND %1 LIKE '%%2%'").arg(column, SqlEscape(filter));
}

} // namespace

const QStringList& PassPickupInsertColumns()
{
    static const QStringList columns = [] {
        QStringList c { "PassengerID", "Company", "FirstName", "LastName", "Address", "City",
            "Province", "PostalCode", "Country", "Telephone", "Fax", "CommissionPC", "ActiveYN",
            "Email", "SocialInsurance", "BankTransitNumber", "BankAccountNumber", "SearchType",
            "BaseSalary", "StartDate", "TerminateDate", "UserDefinedAmount1", "UserDefinedAmount2",
            "UserDefinedAmount3" };
        for (int i = 1; i <= 9; ++i)
            c.append(QStringLiteral("UserDefinedRef%1").arg(i));
        c.append(QStringLiteral("Notes"));
        return c;
    }();
    return columns;
}

QStringList PassPickupValues(PassPickupKind kind, const QString& id, const PassPickupFields& f)
{
    const bool landmark = kind == PassPickupKind::Landmark;
    QStringList v;
    v << SqlText(id);
    v << (landmark ? kBlank : SqlText(f.company));
    v << SqlText(f.firstName);
    v << (landmark ? kBlank : SqlText(f.lastName));
    v << SqlText(f.address) << SqlText(f.city) << SqlText(f.province) << SqlText(f.postalCode)
      << SqlText(f.country) << SqlText(f.telephone) << SqlText(f.fax);
    v << kZero << kEmpty << SqlText(f.email) << kEmpty << kEmpty << kEmpty;
    v << (landmark ? QStringLiteral("'P'") : kBlank);
    v << kZero << kZero << kZero << kZero << kZero << kZero;
    v << (landmark ? kBlank : SqlText(f.baseRate)); // UserDefinedRef1
    v << (landmark ? kBlank : SqlText(f.toll)); // UserDefinedRef2
    v << kEmpty << kBlank << kBlank << kBlank; // UserDefinedRef3 .. 6
    v << (landmark ? kBlank : TextOrBlank(f.employeeId)); // UserDefinedRef7
    v << (landmark ? kBlank : TextOrBlank(f.department)); // UserDefinedRef8
    v << kBlank; // UserDefinedRef9
    v << TextOrBlank(f.notes);
    return v;
}

QString PassPickupExistsSQL(const QString& id)
{
    return QStringLiteral("SELECT count(*) as CNT from PassPickupLocation WHERE PassengerID = %1 ")
        .arg(SqlText(id));
}

QString PassPickupInsertSQL(const QStringList& values)
{
    return QStringLiteral("INSERT INTO PassPickupLocation (%1) VALUES (%2)")
        .arg(PassPickupInsertColumns().join(QStringLiteral(", ")),
            values.join(QStringLiteral(", ")));
}

QString PassPickupUpdateSQL(const QString& id, const QStringList& values)
{
    const QStringList& columns = PassPickupInsertColumns();
    QStringList pairs;
    for (int i = 1; i < columns.size() && i < values.size(); ++i)
        pairs.append(columns[i] + QStringLiteral(" = ") + values[i]);
    return QStringLiteral("UPDATE PassPickupLocation SET %1 WHERE PassengerID = %2 ")
        .arg(pairs.join(QStringLiteral(", ")), SqlText(id));
}

bool PassPickupExists(const QString& id)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, PassPickupExistsSQL(id), rows);
    return vb::Val(rows.Value(1, 1)) > 0;
}

KeyedSave SavePassPickupRecord(PassPickupKind kind, const QString& id, const PassPickupFields& f,
    bool adding, KeyedVersion* version)
{
    const QStringList values = PassPickupValues(kind, id, f);
    const QString key = QStringLiteral("PassengerID = ") + SqlText(id);
    // A new record's number is its own: never written over a row another station stored.
    if (adding)
        return InsertNewRow(PassPickupInsertSQL(values), kTable, key);
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, PassPickupExistsSQL(id), rows);
    // Without an answer to the test an insert could put a second row under the number.
    if (LastOnlineStatus() != OnlineStatus::Done)
        return KeyedSave::Failed;
    return SaveKeyedRow(vb::Val(rows.Value(1, 1)) > 0, PassPickupUpdateSQL(id, values),
        PassPickupInsertSQL(values), kTable, key, version);
}

void GetPassPickupWithVersion(QueryResult& row, const QString& id)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT *, ") + RecordVersionSql(kTable, RecordKey(id))
            + QStringLiteral(" FROM PassPickupLocation WHERE PassengerID = ") + SqlText(id),
        row);
}

QStringList PassPickupCells(PassPickupKind kind, const QueryResult& row)
{
    QStringList cells;
    for (const int column : PassPickupShown(kind))
        cells << row.Value(1, column);
    return cells;
}

KeyedVersion PassPickupVersion(const QString& id, const QueryResult& row)
{
    return KeyedVersion { kTable, RecordKey(id), ReadRecordVersion(row.Value(1, kVersionColumn)) };
}

LostSave PassPickupLostSave(PassPickupKind kind, const QString& id, const QStringList& loaded)
{
    QueryResult row;
    GetPassPickupWithVersion(row, id);
    const bool landmark = kind == PassPickupKind::Landmark;
    // Named as the clerk knows it: the record number is never shown.
    const QString name = landmark ? vb::Trim(loaded.value(0))
                                  : PassengerDisplayName(vb::Trim(loaded.value(1)),
                                      vb::Trim(loaded.value(2)));
    return LostSaveOfRow((landmark ? QStringLiteral("Landmark %1") : QStringLiteral("Passenger %1"))
                          .arg(name),
        PassPickupCaptions(kind), loaded, row,
        [kind](const QueryResult& r) { return PassPickupCells(kind, r); }, kVersionColumn);
}

PassPickupDelete DeletePassPickupRecord(const SeenRow& row)
{
    // The row as the list read it: a save or delete made elsewhere since keeps the record.
    WriteUnit unit;
    unit.deleteSeen(row);
    const WriteUnit::Outcome outcome = unit.commitOrAsk();
    if (outcome == WriteUnit::Outcome::Done)
        return PassPickupDelete::Deleted;
    MsgBox(SeenRowRefusal(unit, row, QStringLiteral("deleted")), vbOKOnly | vbExclamation,
        MessageText(27));
    return outcome == WriteUnit::Outcome::GuardFailed ? PassPickupDelete::Changed
                                                      : PassPickupDelete::Failed;
}

SeenRow PassPickupListedRow(const QString& id, const QString& countCell, const QString& what)
{
    return SeenRowOf(kTable, { vb::Trim(id) }, countCell, what);
}

QString PassPickupListCountSql()
{
    return RecordVersionOfSql(kTable, QStringLiteral("PassPickupLocation.PassengerID"));
}

QString TakenPassPickupText(const QString& what, QLineEdit* idBox)
{
    const QString taken = idBox->text();
    QString next;
    try {
        idBox->setText(QString::number(NextPassengerNum()));
        next = QStringLiteral("It has the new number %1 now: OK saves it under that.")
                   .arg(idBox->text());
    } catch (const VbError& e) {
        idBox->clear();
        next = e.displayText();
    }
    return TakenElsewhereText(what, taken, next);
}

QString PassengerSearchSQL(
    const QString& name, const QString& account, const QString& address, const QString& phone)
{
    QString where = QStringLiteral("WHERE PassengerID > '0' and SearchType = ' ' ");
    if (!name.isEmpty())
        where += LikeCondition(QStringLiteral("FirstName & ' ' & LastName"), vb::Trim(name));
    if (!vb::LTrim(account).isEmpty())
        where += LikeCondition(QStringLiteral("Company"), vb::LTrim(account));
    if (!vb::LTrim(address).isEmpty())
        where += LikeCondition(QStringLiteral("Address"), vb::LTrim(address));
    if (!vb::LTrim(phone).isEmpty()) {
        const QString p = SqlEscape(vb::LTrim(phone));
        where += QStringLiteral(" AND (Telephone LIKE '%%1%' OR Fax LIKE '%%1%')").arg(p);
    }
    return QStringLiteral("SELECT PassengerID as ID, FirstName as [First Name], LastName as [Last "
                          "Name], Address, City, Telephone, Fax as [Mobile], Company as [Parent "
                          "Acct], ")
        + PassPickupListCountSql() + QStringLiteral(" FROM PassPickupLocation ") + where
        + QStringLiteral(" ORDER BY LastName, FirstName, PassengerID");
}

QString LandmarkSearchSQL(const QString& name, const QString& address)
{
    QString where = QStringLiteral("WHERE PassengerID > '0' and SearchType = 'P' ");
    if (!name.isEmpty())
        where += LikeCondition(QStringLiteral("FirstName & ' ' & LastName"), vb::Trim(name));
    if (!vb::LTrim(address).isEmpty())
        where += LikeCondition(QStringLiteral("Address"), vb::LTrim(address));
    return QStringLiteral("SELECT PassengerID as ID, FirstName as [Place], Address, City, "
                          "Telephone, Fax, ")
        + PassPickupListCountSql() + QStringLiteral(" FROM PassPickupLocation ") + where
        + QStringLiteral(" ORDER BY LastName, FirstName, PassengerID");
}

QString PassengerDisplayName(const QString& lastName, const QString& firstName)
{
    return lastName + QStringLiteral(", ") + firstName;
}

void SplitPassengerName(const QString& typed, QString& lastName, QString& firstName)
{
    const QString name = typed.trimmed();
    const qsizetype comma = name.indexOf(u',');
    if (comma >= 0) {
        lastName = name.left(comma).trimmed();
        firstName = name.mid(comma + 1).trimmed();
        return;
    }
    const qsizetype blank = name.lastIndexOf(u' ');
    lastName = blank < 0 ? name : name.mid(blank + 1);
    firstName = blank < 0 ? QString() : name.left(blank).trimmed();
}

QString LandmarkPickInfo(const QString& address, const QString& city)
{
    return address + QStringLiteral(", ") + city;
}

QString FormatPhoneText(const QString& text)
{
    static const QRegularExpression northAmerican(QStringLiteral("^[2-9][0-9]{9}$"));
    if (!northAmerican.match(text).hasMatch())
        return text;
    return text.left(3) + u'-' + text.mid(3, 3) + u'-' + text.mid(6);
}

QString FormatRateText(const QString& text)
{
    const std::optional<double> value = vb::CDbl(text);
    // Text that is no number stays as typed, so the save refuses it instead of storing 0.
    if (!value && !text.trimmed().isEmpty())
        return text;
    return money::Formatted(value.value_or(0.0));
}

int PassengerBoxOfSourceForm(const QString& sourceForm)
{
    static const QString prefix = QStringLiteral("Reservations");
    if (sourceForm.size() != prefix.size() + 1 || !sourceForm.startsWith(prefix))
        return -1;
    const QChar digit = sourceForm.back();
    return digit >= u'0' && digit <= u'3' ? digit.unicode() - u'0' : -1;
}

bool FillBackPassengerBox(int box, const QString& displayName)
{
    QWidget* editor = LoadedWindow(QStringLiteral("frmEditReservations"));
    if (!editor || box < 0)
        return false;
    const QList<QWidget*> boxes = editor->findChildren<QWidget*>(QStringLiteral("txtPassenger"));
    for (QWidget* w : boxes) {
        if (w->property("index").toInt() != box)
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->setText(displayName);
            return true;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentText(displayName);
            return true;
        }
    }
    return false;
}

void StageAddressBookRows(const QueryResult& rows, SqliteDb& db)
{
    if (!db.exec("CREATE TABLE IF NOT EXISTS AddressBook (ID TEXT, Name TEXT, Address TEXT, "
                 "City TEXT, Telephone TEXT, Mobile TEXT, ParentAcct TEXT)")
        || !db.exec("DELETE FROM AddressBook"))
        throw VbError(3000, db.errorText());
    if (rows.IsNoRows() || rows.IsRowLimit())
        return;
    SqliteStatement st(db.handle(), "INSERT INTO AddressBook VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!st.isValid())
        throw VbError(3000, db.errorText());
    const bool landmarks = rows.Columns() < 8;
    for (int r = 1; r <= rows.Rows(); ++r) {
        QStringList v;
        if (landmarks)
            v << rows(r, 1) << rows(r, 2) << rows(r, 3) << rows(r, 4) << rows(r, 5) << rows(r, 6)
              << QString();
        else
            v << rows(r, 1) << PassengerDisplayName(rows(r, 3), rows(r, 2)) << rows(r, 4)
              << rows(r, 5) << rows(r, 6) << rows(r, 7) << rows(r, 8);
        for (int p = 0; p < v.size(); ++p)
            st.bind(p + 1, v[p]);
        if (st.step() != SQLITE_DONE)
            throw VbError(3000, db.errorText());
        st.reset();
    }
}

bool StageAddressBook(const QString& searchSql)
{
    if (!gdbInvoice || !gdbInvoice->isOpen())
        return false;
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, searchSql, rows);
    if (LastOnlineStatus() != OnlineStatus::Done)
        return false;
    StageAddressBookRows(rows, *gdbInvoice);
    return true;
}

bool PassPickupRowAnswered(const QueryResult& row, const QString& what, QWidget* ok)
{
    if (!row.IsNoAnswer())
        return true;
    ok->setEnabled(false);
    MsgBox(QStringLiteral("The %1 could not be read: %2.").arg(what, OnlineFailureReason()),
        vbOKOnly | vbExclamation);
    return false;
}

void PrintAddressBook(const QString& searchSql, ReportViewer* viewer)
{
    // The printer is asked first; the template reads the rows staged after the clerk's
    // choice, so it gets no statement of its own.
    PrintCrystalReport(programfolder::Path(QStringLiteral("AddressBook.rpt")), QString(),
        option::LocationDB(gstrCompanyID, option::Reach::IfLoaded), viewer, [&searchSql] {
            bool staged = false;
            try {
                staged = StageAddressBook(searchSql);
            } catch (const VbError& e) {
                MsgBox(e.displayText(), vbOKOnly | vbExclamation);
                return false;
            }
            if (!staged)
                // Printing the rows staged by an earlier search would pass them off as this list.
                MsgBox(QStringLiteral("The address book could not be read from the data service: %1")
                           .arg(LastOnlineError()),
                    vbOKOnly | vbExclamation);
            return staged;
        });
}

bool PickPassenger(const QString& accountFilter)
{
    const QString name = QStringLiteral("frmBrowsePassPickupLoc");
    gstrPickMode = QStringLiteral("SELECT");
    gstrPassengerName.clear();
    gstrPassengerInfo.clear();
    gstrPassengerID.clear();
    QWidget* browser = LoadWindow(name);
    if (!browser) {
        gstrPickMode.clear();
        ShowWindow(name); // says that the passenger list is not available
        return false;
    }
    if (auto* account = browser->findChild<QLineEdit*>(QStringLiteral("txtAccountID")))
        account->setText(accountFilter);
    ShowWindow(name, ShowMode::Modal);
    // The next opening from the menu is the maintenance list again.
    gstrPickMode.clear();
    return true;
}
