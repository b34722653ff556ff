/*
 * Previews and prints the greeting sign of one reservation, whose number is taken from
 * frmBrowseReservations each time it is needed. Printing reads the reservation online, copies it
 * into the local report file, fills in the account's or customer's name there, and lets the
 * custsign.rpt template run the same SELECT on that copy. Both name changes work on the staged
 * row, so they come after the copying and before the report. Failures travel up as false with a
 * text, which the Print button's handler shows.
 */
#include "frmPrintGreetSign.h"

#include "formcontrols.h"
#include "frmBrowseReservations.h"
#include "globals.h"
#include "modAccounts.h"
#include "modInvoicesStaging.h"
#include "modMessages.h"
#include "modRunSheets.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "printchoice.h"
#include "programfolder.h"
#include "queryresult.h"
#include "reportengine.h"
#include "reservationcolumns.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "translateform.h"
#include "vbruntime.h"
#include "vberror.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLogoTwips = 2000;

// The reservation keeps only its account's id (its Company column stays empty): the sign's
// account section shows the name of the account record, put into the staged row's Company.
// A missing account leaves the column as stored; false when the account could not be read.
bool StageSignAccountName(const QString& accountId, SqliteDb& db, QString* error)
{
    // A reservation without an account is no failure: the sign prints with Company as it was
    // staged.
    if (vb::Trim(accountId).isEmpty())
        return true;
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT LastName, FirstName FROM Accounts WHERE AccountID = ")
            + SqlText(accountId),
        row);
    // A failed read is told apart from a missing account: the first stops the printing, the second
    // lets it go on.
    if (LastOnlineStatus() != OnlineStatus::Done || row.IsRowLimit()) {
        *error = QStringLiteral("The name of account %1 could not be read: %2")
                     .arg(accountId, OnlineFailureReason());
        return false;
    }
    const QString name = AccountDisplayName(row(1, 1), row(1, 2));
    if (!row.HasRows() || vb::Trim(name).isEmpty())
        return true;
    try {
        SetStagedReservationCompany(db, name);
    } catch (const VbError& e) {
        *error = QStringLiteral("The account name could not be staged: ") + e.description();
        return false;
    }
    return true;
}

} // namespace

frmPrintGreetSign::frmPrintGreetSign(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintGreetSign"));
    setWindowTitle(QStringLiteral("Print Meet & Greet Sign"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumSize(360, 160);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkShowCompanyInfo = NewCheck(this, "chkShowCompanyInfo", QStringLiteral("Show Company Info"));
    chkShowAccountName = NewCheck(this, "chkShowAccountName", QStringLiteral("Show Account Name"));
    cmdPrint = NewButton(this, "cmdPrint", QStringLiteral("Print"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Label1, 1);
    outer->addWidget(chkShowCompanyInfo);
    outer->addWidget(chkShowAccountName);
    outer->addLayout(buttons);

    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintGreetSign::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPrintGreetSign::cmdClose_Click);
    ShowSignPreview();
    TranslateForm(this, gstrLanguage);
}

// Fills Label1 from a short query of its own. When nothing can be read the label keeps its text
// and no message comes; PrintSign reads the reservation again and reports a failure then.
void frmPrintGreetSign::ShowSignPreview()
{
    const QString held = frmBrowseReservations::strGreetSignReservNo;
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT ID, txtFirstName, txtLastName, txtPassenger1, txtPassenger2, "
                       "txtPassenger3, txtPassenger4 FROM Reservations WHERE ID = ")
            + QString::number(GreetSignReservationId(held)),
        rows);
    // The ID comes first: it is never empty, so an empty first cell means no row.
    if (rows.IsNoRows() || rows.IsRowLimit())
        return;
    // Result cells count from 1 in the order of the SELECT: 2 and 3 are the customer's names, 4 to
    // 7 the four passengers. A column added to the query shifts these numbers.
    Label1->setText(GreetSignPreviewText(held, rows(1, 2), rows(1, 3),
        { rows(1, 4), rows(1, 5), rows(1, 6), rows(1, 7) },
        { MessageText(153), MessageText(232), MessageText(256) }));
}

bool frmPrintGreetSign::PrintSign(QPrinter& printer, QString* error)
{
    const QString sql = GreetSignSQL(GreetSignReservationId(frmBrowseReservations::strGreetSignReservNo));
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit()) {
        *error = QStringLiteral("The reservation could not be read: ") + LastOnlineError();
        return false;
    }
    // Read before the staging, which doubles the apostrophes of the cells.
    const auto cell = [&rows](const char* column) {
        // indexOf counts from 0 and the cells from 1: a column at index 4 of the list is cell 5.
        // This holds only while GreetSignSQL selects its columns in the order of
        // ReservationColumns().
        return rows(1, int(ReservationColumns().indexOf(QLatin1String(column))) + 1);
    };
    const QString accountId = cell("AccountID");
    // The trim drops the joining blank when one name is missing; with both missing the text is
    // empty and the fallback below is skipped.
    const QString customer = vb::Trim(cell("txtFirstName") + QLatin1Char(' ') + cell("txtLastName"));
    const bool noPassenger = vb::Trim(cell("txtPassenger1")).isEmpty();
    try {
        // Raised as an error so that it leaves through the same catch as a failed staging.
        if (!gdbInvoice)
            throw VbError(91, QStringLiteral("The local report file is not open."));
        MirrorReservationRows(rows, *gdbInvoice);
    } catch (const VbError& e) {
        *error = e.displayText();
        return false;
    }
    if (chkShowAccountName->isChecked() && !StageSignAccountName(accountId, *gdbInvoice, error))
        return false;
    // Only the first passenger decides: when that cell is blank the customer is greeted instead,
    // even if a later passenger is filled in.
    if (noPassenger && !customer.isEmpty() && !StageSignCustomerName(*gdbInvoice, customer, error))
        return false;
    auto sign = report::Report::Open(programfolder::Path(QStringLiteral("custsign.rpt")), error);
    if (!sign)
        return false;
    report::ReportTemplate& def = sign->definition();
    // The logo is looked for in the second section only and made 2000 by 2000 twips, about 1.4
    // inches square, whatever size the template gives it.
    if (def.sections.size() > 1)
        for (report::ReportObject& object : def.sections[1].objects)
            if (object.name == u"CustomLogo") {
                object.width = kLogoTwips;
                object.height = kLogoTwips;
            }
    if (!def.tables.isEmpty())
        def.tables.first().location = programfolder::Path(QStringLiteral("Invoice.db"));
    const QString showCompany = chkShowCompanyInfo->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    const QString showAccount = chkShowAccountName->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    sign->setParameter(1, option::Title());
    sign->setParameter(2, showCompany);
    sign->setParameter(3, showAccount);
    // The engine has no formulas: the sections that the two choices show are suppressed here.
    for (report::Section& section : def.sections) {
        // The parameters and the suppressed flags come from the same Y or N, so they cannot
        // disagree. Sections with other names keep the template's setting.
        if (section.name == u"CompanyInfo")
            section.suppressed = showCompany != u"Y";
        else if (section.name == u"AccountName")
            section.suppressed = showAccount != u"Y";
    }
    // The staged table has the company table's name, so the same statement reads it.
    sign->setSql(sql);
    return sign->print(printer, error);
}

void frmPrintGreetSign::cmdPrint_Click()
{
    QString error;
    // Starts false so that a missing print dialog and a failed print end in the same message, with
    // the window left open.
    bool printed = false;
    QPrinter printer;
    switch (ChoosePrinter(printer, this)) {
    case PrinterChoice::Cancelled:
        return; // the window stays open for another try
    case PrinterChoice::NoDialog:
        error = NoPrinterText();
        break;
    default:
        printed = PrintSign(printer, &error);
    }
    if (!printed) {
        MsgBox(QStringLiteral("The sign was not printed: ") + error, vbOKOnly | vbExclamation,
            MessageText(21));
        return;
    }
    close();
}

void frmPrintGreetSign::cmdClose_Click()
{
    close();
}
