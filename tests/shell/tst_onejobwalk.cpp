#include "Tessalin.h"
#include "bookscheck.h"
#include "cardprocessor.h"
#include "commandregistry.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "flexgrid.h"
#include "frmBrowseReservations.h"
#include "frmChargeInput.h"
#include "frmEdit.h"
#include "frmEditReservations.h"
#include "frmEndorse.h"
#include "frmFarmout.h"
#include "frmInvoice.h"
#include "frmPellmarkMain.h"
#include "frmReceivePayment.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "jobdispatchmark.h"
#include "mdiMainMenu.h"
#include "modConfirmStatus.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modHarklineRun.h"
#include "modInboxerSettings.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modPaymentDialogs.h"
#include "modRegions.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modalclerk.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "passwordcipher.h"
#include "pdftext.h"
#include "pop3serverfixture.h"
#include "printchoice.h"
#include "processorfixture.h"
#include "programfolder.h"
#include "smsgateway.h"
#include "smtpserverfixture.h"
#include "sqlitedb.h"
#include "stationidentity.h"
#include "stationprocess.h"
#include "testenv.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"
#include "writeunit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <functional>
#include <map>

// One job through the office as a new clerk follows it, on two stations (each a process of
// its own with its own program folder, HOME, settings folders and machine id) sharing one
// data service and one card processor: a web mail imported, the reservation kept and
// confirmed, dispatched by mail and text and answered through the link, settled, invoiced,
// paid on the other station while the first one looks, the statement printed, the driver's
// commission paid by cheque. After each hand-over the company file is read with plain SQL.
namespace onejobwalk {

const QString kDriverId = "12";
const QString kDriver = "John Smith";
const QString kAccount = "WEB1";
const QString kBillTo = "kate@example.com";
const QString kCardOnFile = "4000000000000051"; // approves 30.00 of any sale
const QString kSecondCard = "4111111111111111";

// The office's day: tomorrow, its clock stopped at 00:30 on both stations, so that the texted
// reminder of a 10:00 pickup is always ahead of the run whenever the test runs.
QDate OfficeDay()
{
    // The stations take the test's day, should they start after its midnight.
    static const QDate day = qEnvironmentVariableIsSet("TAVELLE_WALK_DAY")
        ? QDate::fromString(qEnvironmentVariable("TAVELLE_WALK_DAY"), Qt::ISODate)
        : QDate::currentDate().addDays(1);
    return day;
}

QString DayText(const char* format = "MM/dd/yyyy")
{
    return OfficeDay().toString(QString::fromLatin1(format));
}

// ---- The station's side ---------------------------------------------------------------

// TAVELLE_WALK_SHOTS=<folder>: the whole screen at each step, for a look under a real
// display (QT_QPA_PLATFORM=xcb, Xvfb and a window manager; TAVELLE_WALK_DISPLAY2 gives
// station 2 a screen of its own).
QString gStation = "station";
void Shot(const QString& step)
{
    const QString folder = qEnvironmentVariable("TAVELLE_WALK_SHOTS");
    if (folder.isEmpty())
        return;
    // No real input reaches Xvfb, so the window manager stacks a new dialog under the
    // focused window (its user time is none); the clerk's click would have brought it up.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            top->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    static int taken = 0;
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString("%1/%2-%3-%4.png").arg(folder, gStation).arg(++taken, 2, 10, QChar('0')).arg(step));
}

QString Told()
{
    return msgbox::ShownPrompts().join(" | ").simplified();
}

// The clerk's answer to each message box: the chosen one to a question, OK (or Cancel of a
// Retry) to the rest; typed texts to input boxes, in turn.
struct ClerkAnswers : msgbox::Presenter {
    VbMsgBoxResult question = vbYes;
    QStringList typed;
    VbMsgBoxResult showMessage(const msgbox::Box& box) override
    {
        switch (box.buttons & 7) {
        case vbYesNo:
        case vbYesNoCancel:
            return question;
        case vbRetryCancel:
            return vbCancel;
        case vbAbortRetryIgnore:
            return vbAbort;
        default:
            return vbOK;
        }
    }
    bool showInput(const msgbox::Box&, QString& text) override
    {
        if (typed.isEmpty())
            return false;
        text = typed.takeFirst();
        return true;
    }
    void setBusy(bool) override { }
};
ClerkAnswers gAnswers;

// From here on questions are answered so, and the boxes shown are counted afresh.
void AnswerBoxes(VbMsgBoxResult question)
{
    msgbox::ClearShown();
    gAnswers.question = question;
}

// Print to File: the print dialog's choice, where no printer is set up.
void PrintToFile(const QString& file)
{
    QFile::remove(file);
    SetDefaultPrinterName(QString());
    SetPrintDialogRunner([file](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
}

frmBrowseReservations* ReservationList()
{
    static frmBrowseReservations* list = nullptr;
    if (!list) {
        list = new frmBrowseReservations;
        list->show();
    }
    list->RefreshReservationGrid();
    return list;
}

// The reservation's row in the list; 0 when not listed.
int ListedRow(frmBrowseReservations* list, const QString& id)
{
    for (int r = 1; r < list->CustomGrid1->Rows(); ++r)
        if (list->CustomGrid1->TextMatrix(r, 1) == id)
            return r;
    return 0;
}

// The reservation's row chosen in the list, as the clerk clicks it; false when not listed.
bool ChooseReservation(frmBrowseReservations* list, const QString& id)
{
    const int r = ListedRow(list, id);
    if (r > 0) {
        list->CustomGrid1->setRow(r);
        list->CustomGrid1_Click();
    }
    return r > 0;
}

// The mailbox mapped as the office set up its web form, in this station's Inboxer.db.
QString MapTheWebForm(quint16 port)
{
    const QString file = programfolder::Path("Inboxer.db");
    QFile::remove(file);
    if (!QFile::copy(":/programfolder/Inboxer.db", file))
        return "Inboxer.db not copied";
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    SqliteDb db;
    if (!db.open(file))
        return "Inboxer.db not opened";
    const QList<std::pair<QString, QString>> fields = { { "txtFirstName", "First Name:" },
        { "txtLastName", "Last Name:" }, { "AccountID", "Account:" },
        { "txtBillToEmail", "Email:" }, { "EventDate", "Date:" }, { "txtPickupTime1", "Time:" },
        { "txtPassenger1", "Passenger:" }, { "txtAddressFrom1", "From:" },
        { "txtAddressTo1", "To:" }, { "cboAirline", "Airline:" }, { "txtFlightNo", "Flight:" } };
    int sequence = 0;
    for (const auto& [column, heading] : fields) {
        ++sequence;
        const QString heads
            = QString("INSERT INTO ClientHeadings VALUES (%1, '%2')").arg(sequence).arg(heading);
        const QString map = QString("UPDATE Mapping SET EmailField = '%1', SequenceNumber = %2 "
                                    "WHERE TQColName = '%3'")
                                .arg(heading)
                                .arg(sequence * 10)
                                .arg(column);
        if (!db.exec(heads.toStdString()) || !db.exec(map.toStdString()))
            return db.errorText();
    }
    SaveInboxerSetting(db, inboxerkey::kSubject, "Online Reservation Submitted");
    SaveInboxerSetting(db, inboxerkey::kPOPServer, "127.0.0.1");
    SaveInboxerSetting(db, inboxerkey::kPOPLogin, "office");
    SaveInboxerSetting(db, inboxerkey::kPOPPassword, Encipher("secret"));
    SaveInboxerSetting(db, inboxerkey::kPOPPort, QString::number(port));
    SaveInboxerSetting(db, inboxerkey::kPOPUseSSL, "1");
    return {};
}

// D/L Reserv on the reservation list: the real Inboxer against the mailbox.
QString Import(const QStringList& w)
{
    installation::SetValue("Installation", "MailCAFile", w.value(2));
    if (const QString failed = MapTheWebForm(quint16(w.value(1).toUInt())); !failed.isEmpty())
        return "error " + failed;
    frmBrowseReservations* list = ReservationList();
    AnswerBoxes(vbOK);
    list->ToolbarButton(13)->trigger();
    QElapsedTimer waited;
    waited.start();
    while (!list->PanelText(1).startsWith("The web reservation import brought")
        && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Shot("imported");
    return list->PanelText(1) + " | told " + Told();
}

// Edit on the list: the editor as it opens, the driver and the region chosen, Save, and Yes
// to sending the confirmation.
QString EditAndConfirm(const QStringList& w)
{
    frmBrowseReservations* list = ReservationList();
    if (!ChooseReservation(list, w.value(1)))
        return "not listed";
    QString shown;
    ModalClerk clerk;
    clerk.acts["frmEditReservations"] = [&](QDialog* dialog) {
        auto* editor = static_cast<frmEditReservations*>(dialog);
        shown = editor->cboAirlines->currentText() + " | " + editor->txtAccountID->text();
        editor->cboDriverID->setCurrentText(kDriver);
        editor->cboRegions->setCurrentText("Downtown");
        Shot("reservation");
        AnswerBoxes(vbYes);
        editor->cmdSave->click();
    };
    list->ToolbarButton(3)->trigger();
    return "shown " + shown + " | told " + Told();
}

QString Pellmark(const QStringList& w)
{
    frmPellmarkMain window;
    AnswerBoxes(vbOK);
    const int exit = window.Form_Load(w.mid(1).join(' ')).value_or(-1);
    // The companion programs run unattended in a process of their own: this station's
    // clerk is back.
    msgbox::SetUnattended(false);
    return QString("exit %1 | told %2").arg(exit).arg(Told());
}

QString Harkline(const QStringList& w)
{
    installation::SetValue("Installation", "SmsGatewayUrl", w.value(1));
    const int exit = StartHarkline({});
    msgbox::SetUnattended(false);
    return "exit " + QString::number(exit);
}

// The job's status as the list shows it after Refresh Driver Dispatch Responses (the
// office's default takes the answers in at start-up and on that button only).
QString ListedStatus(const QStringList& w)
{
    frmBrowseReservations* list = ReservationList();
    list->cmdGetDriverResponse->click();
    Shot("status");
    const int r = ListedRow(list, w.value(1));
    return r > 0 ? "status " + list->CustomGrid1->TextMatrix(r, 2) + " | trip "
            + list->CustomGrid1->TextMatrix(r, 12)
                 : QString("not listed");
}

// Settle on the list: the trip editor of the reservation, a stop charge added, saved.
QString Settle(const QStringList& w)
{
    frmBrowseReservations* list = ReservationList();
    if (!ChooseReservation(list, w.value(1)))
        return "not listed";
    QString shown;
    ModalClerk clerk;
    clerk.acts["frmEdit"] = [&](QDialog* dialog) {
        auto* editor = static_cast<frmEdit*>(dialog);
        editor->txtAmount[1]->setText(w.value(2));
        editor->txtAmount_LostFocus(1);
        Shot("settle");
        shown = QString("account %1 rate %2 pickup %3 dismiss %4 total %5 commission %6")
                    .arg(editor->txtAccountID->text(), editor->txtRegionRate->text(),
                        editor->txtPickup->text(), editor->txtDismissTime->text(),
                        editor->txtTotalPlusGST->text(), editor->txtDriverCommission->text());
        editor->cmdEdit_Click();
    };
    AnswerBoxes(vbYes);
    list->ToolbarButton(12)->trigger();
    return shown + " | told " + Told();
}

frmInvoice* InvoiceWindow(const QStringList& w)
{
    auto* window = qobject_cast<frmInvoice*>(ShowWindow("frmInvoice"));
    window->txtAccountID->setText(w.value(1));
    window->txtDateFrom->setText(w.value(2));
    window->txtDateTo->setText(w.value(3));
    window->cmdFetch->click();
    window->chkAutoEmailInvoice->setChecked(false);
    window->chkDisplay->setChecked(false);
    window->chkSuppressPrint->setChecked(false);
    PrintToFile(w.value(4));
    return window;
}

// Create Invoice for the account and dates, printed to the file.
QString MakeInvoice(const QStringList& w)
{
    frmInvoice* window = InvoiceWindow(w);
    AnswerBoxes(vbOK);
    window->cmdPrepareInvoice->click();
    Shot("invoiced");
    return "invoice " + window->txtNewInvoiceNum->text() + " | told " + Told();
}

QString PrintStatement(const QStringList& w)
{
    frmInvoice* window = InvoiceWindow(w);
    AnswerBoxes(vbOK);
    window->cmdPrepareStatement->click();
    Shot("statement");
    return "told " + Told();
}

frmReceivePayment* PaymentsWindow(qint32 invoice, bool showPaid)
{
    auto* window = qobject_cast<frmReceivePayment*>(ShowWindow("frmReceivePayment"));
    window->txtAccountFilter->clear();
    window->txtInvoiceFilter->setText(QString::number(invoice));
    window->chkShowPaid->setChecked(showPaid);
    window->GetInvoices();
    return window;
}

// What Receive Payments lists of the invoice, paid ones too: its number and open amount.
QString LookAtInvoice(const QStringList& w)
{
    frmReceivePayment* window = PaymentsWindow(w.value(1).toInt(), true);
    Shot("looked");
    return "listed " + window->CustomGrid1->TextMatrix(1, 1) + " open "
        + window->CustomGrid1->TextMatrix(1, 4);
}

// A cash payment of the typed amount, or a card payment of what is open on the card on
// file (and the second card for what it does not take), through the window and terminal.
QString Pay(const QStringList& w)
{
    const bool card = w.value(2) == "card";
    frmReceivePayment* window = PaymentsWindow(w.value(1).toInt(), false);
    window->CustomGrid1->setRow(1);
    QString offered;
    ModalClerk clerk;
    clerk.acts["frmChargeInput"] = [&](QDialog* dialog) {
        auto* terminal = static_cast<frmChargeInput*>(dialog);
        offered = terminal->txtAmount->text();
        if (!card)
            terminal->txtAmount->setText(w.value(3));
        Shot(card ? "card" : "cash");
        terminal->cmdAccept->click();
    };
    if (card)
        cardprocessor::QueueCardEntry(
            cardprocessor::EnteredCard { kSecondCard, "08", "29", "Visa", "Kate" });
    AnswerBoxes(vbOK);
    window->ProcessPaymentAction(card ? "CCPURCH" : "CASHPURCH");
    return "offered " + offered + " | told " + Told();
}

// The cash void of a receipt: chosen in the invoice's receipts, ACCEPT.
QString CashVoid(const QStringList& w)
{
    frmReceivePayment* window = PaymentsWindow(w.value(1).toInt(), true);
    window->CustomGrid1->setRow(1);
    QString chosen;
    ModalClerk clerk;
    clerk.acts["frmARReceipts"] = [&](QDialog* dialog) {
        auto* grid = dialog->findChild<Tessalin*>("CustomGrid1");
        for (int r = 1; grid && r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 2) == w.value(2)) {
                grid->setRow(r);
                chosen = grid->TextMatrix(r, 2);
                for (int k = 1; k < grid->Rows(); ++k)
                    chosen += " " + grid->TextMatrix(k, 4);
                Shot("receipts");
                emit grid->DblClick();
                return;
            }
    };
    clerk.acts["frmChargeInput"] = [](QDialog* dialog) {
        Shot("void");
        static_cast<frmChargeInput*>(dialog)->cmdAccept->click();
    };
    AnswerBoxes(vbOK);
    window->ProcessPaymentAction("CASHVOID");
    return "chosen " + chosen + " | told " + Told();
}

// The commission of the driver's trips of the dates made a payable (Create A/P on the
// farm-out window), and its cheque printed to the file under the number typed.
QString PayCommission(const QStringList& w)
{
    auto* farmout = qobject_cast<frmFarmout*>(ShowWindow("frmFarmout"));
    farmout->cboVendor->setCurrentText(kDriver);
    farmout->txtDateFrom->setText(w.value(1));
    farmout->txtDateTo->setText(w.value(2));
    AnswerBoxes(vbYes);
    farmout->CreateCommissionPayable();
    QString told = Told();
    frmEndorse* details = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<frmEndorse*>(top); found && found->isVisible())
            details = found;
    if (!details)
        return "no payment details | amount " + farmout->txtCommissionAmt->text() + " | told "
            + told;
    Shot("payable");
    PrintToFile(w.value(4));
    AnswerBoxes(vbNo);
    gAnswers.typed = { w.value(3) };
    details->txtChequeNumber->setText("0");
    details->PrintPaymentCheque();
    Shot("cheque");
    return "amount " + farmout->txtCommissionAmt->text() + " cheque "
        + details->txtChequeAmt->text() + " | told " + told + " | " + Told();
}

QString SaveCard(const QStringList& w)
{
    auto tran = CreateCardTransaction(kXChargeProgId);
    cardprocessor::QueueCardEntry(
        cardprocessor::EnteredCard { w.value(1), "08", "29", "Visa", "Kate" });
    QString data, u11, u12, masked, type, month, year, u18, u19, u20, expiry, id, error;
    bool entered = false;
    tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked, type,
        month, year, "Kate", u18, u19, u20, entered);
    tran->XCArchiveVaultAdd(1, GetXChargeLocalTranPath(), "Saving", true, false, data, expiry, " ",
        "USEEXISTING", id, error);
    return id.isEmpty() ? "error " + error : "vault " + id;
}

// A station: "<host> <company>"; its own machine id before anything reads one.
int RunStation(const QString& host, const QString& company)
{
    const QString machine = testenv::Dir() + "/machine-id";
    if (!testenv::WriteFile(machine, QUuid::createUuid().toByteArray(QUuid::Id128) + "\n"))
        return 2;
    qputenv("TAVELLE_MACHINE_ID_FILE", machine.toUtf8());
    installation::SetValue("Installation", "ServiceHost", host);
    installation::SetValue("Installation", "PdfReader", "/bin/true");
    gstrCompanyID = company;
    SetRegistryValue(ProgramKeyPath(), "txtLocationDB", company);
    SetClock([] { return QDateTime(OfficeDay(), QTime(0, 30)); });
    gstrLanguage = "English";
    if (!OpenLocalDatabases())
        return 3;
    LoadMessages();
    LoadReservationStatuses();
    RegisterShellWindows();
    UseOfficeProcessor(company);
    msgbox::SetPresenter(&gAnswers);
    if (!LoadWindow("frmOptions"))
        return 4;
    const std::map<QString, std::function<QString(const QStringList&)>> commands
        = { { "import", Import }, { "edit", EditAndConfirm }, { "pellmark", Pellmark },
              { "harkline", Harkline }, { "status", ListedStatus }, { "settle", Settle },
              { "invoice", MakeInvoice }, { "statement", PrintStatement },
              { "look", LookAtInvoice }, { "pay", Pay }, { "cashvoid", CashVoid },
              { "commission", PayCommission }, { "savecard", SaveCard },
              { "machine", [](const QStringList& w) {
                   gStation = w.value(1);
                   return StationId();
               } } };
    return ServeStation([&](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        const auto command = commands.find(w.value(0));
        if (command == commands.end())
            return "unknown command";
        try {
            return command->second(w).simplified();
        } catch (const VbError& e) {
            return "error " + e.description().simplified();
        }
    });
}

// ---- The company file, read with plain SQL -----------------------------------------------

class CompanyFile {
public:
    explicit CompanyFile(const QString& path) : m_path(path) { }
    // The rows of the statement, cells joined by "|" and rows by "\n".
    QString rows(const QString& sql) const
    {
        SqliteDb db;
        if (!db.open(m_path, SQLITE_OPEN_READONLY))
            return "not opened";
        SqliteStatement statement(db.handle(), sql.toStdString());
        if (!statement.isValid())
            return "not valid: " + sql + ": " + db.errorText();
        QStringList lines;
        while (statement.step() == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < statement.columnCount(); ++c)
                cells << statement.text(c);
            lines << cells.join('|');
        }
        return lines.join('\n');
    }

private:
    QString m_path;
};

} // namespace onejobwalk

using namespace onejobwalk;

class TestOneJobWalk : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    SmtpServerFixture smtp;
    Pop3ServerFixture pop3;
    ProcessorFixture processor;
    FakeGateway gateway;
    StationProcess station1, station2;
    QString webMail;

    QString ask(StationProcess& station, const QString& command)
    {
        station.send(command);
        const QString answer = station.answerServing();
        qInfo("%s: %s", qPrintable(command), qPrintable(answer));
        return answer;
    }
    QString file(const QString& sql) const
    {
        return CompanyFile(service.dataDir() + "/" + gstrCompanyID + ".db").rows(sql);
    }
    // The driver's phone: one GET of the link as the message carries it.
    int follow(const QString& link)
    {
        const QUrl url(link);
        if (url.host() + ":" + QString::number(url.port()) != service.host())
            return -1;
        const DataServiceFixture::Reply reply
            = service.get(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        lastPage = QString::fromUtf8(reply.body);
        return reply.status;
    }
    QString lastPage;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.start());
        gstrCompanyID = service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        SetRegistryValue(ProgramKeyPath(), "txtLocationDB", gstrCompanyID);
        QVERIFY(smtp.start({}));
        QVERIFY(gateway.start());
        QVERIFY(processor.start());
        webMail = QString("From: web@example.com\r\nTo: office@example.com\r\nMessage-ID: "
                          "<walk-1@example.com>\r\nSubject: Online Reservation Submitted\r\n"
                          "Content-Type: text/plain\r\n\r\nFirst Name: Kate\r\nLast Name: Webb\r\n"
                          "Account: %1\r\nEmail: %2\r\nDate: %3\r\nTime: 10:00\r\nPassenger: "
                          "Kate Webb\r\nFrom: 1 Harbour Road\r\nTo: Airport\r\nAirline: Qantas\r\n"
                          "Flight: QF12\r\n")
                      .arg(kAccount, kBillTo, DayText("MMMM d yyyy"));
        QVERIFY(pop3.start(
            { .user = "office", .password = "secret", .messages = { webMail.toLatin1() } }));

        // The office as it was set up before the walk: mail, dispatch, texts, taxes, the card
        // processor, the driver, the region and the web customer's account.
        QVERIFY(SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 })
                    .written());
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        const QList<std::pair<const char*, QString>> settings = { { "txtCompanyHashID",
                                                                      gstrCompanyID },
            { "txtTitle", "Palvern Limousine" }, { "txtSMSUsername", "acct" },
            { "txtSMSPasswordEncrypt", ScrambleText("s3cret", MailScrambleKey()) },
            { "txtSMSFromPhone", "+61400111222" }, { "cboNumHrsAdvanceHarkline", "3" },
            { "Language", "English" }, { "txtTelephoneCountryCode", "+1" },
            { "txtMaxMessageLength", "160" }, { "txtGSTPercent", "5" }, { "txtTaxName", "GST" },
            { "txtGSTReg", "R-778" }, { "cboMerchantProcessor", "X-Charge" },
            { "txtXChargeLocalTran", processor.connection() } };
        for (const auto& [code, value] : settings)
            SaveStoredSetting(ProgramKeyPath(), QString::fromLatin1(code), value);
        QVERIFY(ExecuteOnlineSQLOK(gstrCompanyID,
            "INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType, ActiveYN, "
            "UserDefinedRef1, Email, Mobile, CommissionPC) VALUES ('12', 'John', 'Smith', 'E', "
            "'Y', 'Detail', 'john@example.com', '555-0101', 25)"));
        QVERIFY(ExecuteOnlineSQLOK(gstrCompanyID,
            QString("INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN, Email, "
                    "AutoSendInvoice, InvoiceFormat, AccountCredit) VALUES ('%1', 'Webb', 'Kate', "
                    "'Y', '%2', '0', 0, 0)")
                .arg(kAccount, kBillTo)));
        QCOMPARE(SaveRegion("Downtown", "90", "80"), KeyedSave::Saved);

        qputenv("TAVELLE_WALK_DAY", OfficeDay().toString(Qt::ISODate).toLatin1());
        QVERIFY(station1.start(service, gstrCompanyID));
        // For a look at both stations' screens: station 2 on a display of its own.
        const QByteArray display = qgetenv("DISPLAY");
        if (qEnvironmentVariableIsSet("TAVELLE_WALK_DISPLAY2"))
            qputenv("DISPLAY", qgetenv("TAVELLE_WALK_DISPLAY2"));
        QVERIFY(station2.start(service, gstrCompanyID));
        qputenv("DISPLAY", display);
        const QString one = ask(station1, "machine station1"),
                      two = ask(station2, "machine station2");
        QVERIFY2(!one.isEmpty() && one != two, qPrintable(one + " / " + two));
        // The web customer's card on file, saved on station 1 into the office's processor.
        const QString saved = ask(station1, "savecard " + kCardOnFile);
        QVERIFY2(saved.startsWith("vault "), qPrintable(saved));
        QVERIFY(ExecuteOnlineSQLOK(gstrCompanyID,
            QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'")
                .arg(saved.mid(6), kAccount)));
    }

    void walk()
    {
        // 1. The web mail imported on station 1.
        QString told = ask(station1, QString("import %1 %2").arg(pop3.port()).arg(pop3.caFile()));
        QVERIFY2(told.startsWith("The web reservation import brought in 1 new reservation"),
            qPrintable(told));
        QCOMPARE(pop3.mailbox(), QByteArrayList());
        const QString id = file("SELECT ID FROM Reservations");
        QVERIFY2(!id.isEmpty() && !id.contains('\n'), qPrintable(id));
        QCOMPARE(file("SELECT txtFirstName, txtLastName, AccountID, txtBillToEmail, "
                      "txtPickupTime1, txtAddressFrom1, txtAddressTo1, cboAirline, txtFlightNo, "
                      "RelatedOrderNum, WebMessageID FROM Reservations"),
            QString("Kate|Webb|WEB1|kate@example.com|10:00|1 Harbour Road|Airport|Qantas|QF12|0|"
                    "<walk-1@example.com>"));

        // 2. Opened on station 1: its airline shown, the driver and region chosen, saved and
        // confirmed by mail to the customer.
        told = ask(station1, "edit " + id);
        QCOMPARE(told,
            QString("shown Qantas | WEB1 | told Send the reservation confirmation to the "
                    "customer? | The confirmation was sent."));
        QCOMPARE(file("SELECT cboAirline, DriverID, UserDefinedRef3, UserDefinedRef4, "
                      "RelatedOrderNum FROM Reservations WHERE ID = "
                     + id),
            QString("Qantas|John Smith|Downtown|90.00|0"));
        QCOMPARE(smtp.messages().size(), 1);
        QCOMPARE(smtp.messages().last().to, QStringList { kBillTo });
        QVERIFY2(smtp.messages().last().html.contains(id), qPrintable(smtp.messages().last().html));

        // 3. Dispatched to the driver by mail and by text; he accepts through the text's link.
        told = ask(station1, QString("pellmark %1 #%2").arg(kDriverId, id));
        QCOMPARE(told, QString("exit 0 | told The dispatch e-mail has been sent."));
        QCOMPARE(smtp.messages().size(), 2);
        QCOMPARE(smtp.messages().last().to, QStringList { "john@example.com" });
        QVERIFY(smtp.messages().last().html.contains("a=Accept"));
        told = ask(station1, "harkline " + gateway.url());
        QCOMPARE(told, QString("exit 0"));
        QCOMPARE(gateway.requests.size(), 1);
        const QString text = gateway.requests.first().value("text");
        QVERIFY2(text.size() <= 160, qPrintable(text));
        const qsizetype at = text.indexOf(" Accept: ");
        QVERIFY2(at > 0 && text.mid(at + 9).contains("/kp/A.asp?t="), qPrintable(text));
        QCOMPARE(follow(text.mid(at + 9)), 200);
        QVERIFY2(lastPage.contains("has been recorded"), qPrintable(lastPage));
        told = ask(station1, "status " + id);
        QCOMPARE(told, QString("status Accepted | trip 0"));
        QCOMPARE(
            file("SELECT UserDefinedRef11, RelatedOrderNum FROM Reservations WHERE ID = " + id),
            QString("Accepted|0"));
        // "Receive Emails for Each Driver Dispatch Response": the dispatcher hears of it once.
        QCOMPARE(smtp.messages().size(), 3);
        QCOMPARE(smtp.messages().last().to, QStringList { "dispatch@example.com" });
        const QString heard = smtp.messages().last().text + smtp.messages().last().html;
        QVERIFY2(heard.contains("Accepted") && heard.contains(id), qPrintable(heard));

        // 4. Settled on station 2 as a trip with a stop charge of 12.00.
        told = ask(station2, "settle " + id + " 12.00");
        // 90.00 an hour for the hour from 10:00, 12.00 for the stop, 5 % GST; a quarter of
        // the charges the driver's.
        QCOMPARE(told,
            QString("account WEB1 rate 90.00 pickup 10:00 dismiss 11:00 total 107.10 "
                    "commission 25.50 | told"));
        const QString total = "107.10", commission = "25.50";
        const QString trip = file("SELECT OrderNum FROM Invoices");
        QVERIFY2(trip.toInt() > 0 && !trip.contains('\n'), qPrintable(trip));
        QCOMPARE(
            file("SELECT RelatedOrderNum, ConvertedToOrderYN FROM Reservations WHERE ID = " + id),
            trip + "|Y");
        QCOMPARE(
            file("SELECT AccountID, DriverID, Round(AmtOutstanding, 2), Round(DriverCommission, "
                 "2), Round(AmtPaid, 2), InvoiceNum FROM Invoices WHERE OrderNum = "
                + trip),
            QString("WEB1|John Smith|%1|%2|0.0|0")
                .arg(total.toDouble())
                .arg(commission.toDouble()));

        // 5. The invoice made on station 2 and printed to file.
        const QString scratch = testenv::Dir();
        const QString day = DayText();
        told
            = ask(station2, QString("invoice %1 %2 %2 %3/invoice.pdf").arg(kAccount, day, scratch));
        const QString invoice = told.section(' ', 1, 1);
        QVERIFY2(invoice.toInt() > 0 && told.endsWith("| told"), qPrintable(told));
        QCOMPARE(file("SELECT InvoiceNum, Round(AmtOutstanding, 2) FROM Invoices WHERE OrderNum = "
                     + trip),
            QString("%1|%2").arg(invoice).arg(total.toDouble()));
        const QString printed = PdfText(scratch + "/invoice.pdf");
        for (const QString& shown :
            { QString("1 Harbour Road"), QString("102.00"), QString("5.10"), total })
            QVERIFY2(printed.contains(shown), qPrintable(shown + " not in " + printed));
        QCOMPARE(file("SELECT Round(Amount + Stop, 2), Round(TaxAmount, 2) FROM Invoices WHERE "
                      "OrderNum = "
                     + trip),
            QString("102.0|5.1"));

        // 6. Paid on station 2 while station 1 looks at the same invoice: 40.00 cash, then the
        // rest by card, split over the card on file (which takes 30.00) and a second card;
        // then the cash given back.
        const auto open = [&](const QString& expected) {
            const QString looked = ask(station1, "look " + invoice);
            QVERIFY2(
                looked == QString("listed %1 open %2").arg(invoice, expected), qPrintable(looked));
        };
        const auto cents = [](double amount) { return qint64(std::llround(amount * 100)); };
        const double due = total.toDouble();
        open(QString::number(due, 'f', 2));
        told = ask(station2, "pay " + invoice + " cash 40.00");
        QVERIFY2(told.startsWith("offered " + total), qPrintable(told));
        open(QString::number(due - 40, 'f', 2));
        const QString cashReceipt = file("SELECT ReceiptNum FROM ARReceipts WHERE InvoiceNum = "
            + invoice + " AND ApprovalCode COLLATE BINARY = 'CASH'");
        QVERIFY2(cashReceipt.toInt() > 0, qPrintable(file("SELECT * FROM ARReceipts")));
        // No card, nothing stored of one: scrambled blanks would give the card key away.
        QCOMPARE(file("SELECT CreditCardNumber, CreditCardExpiryMMYY FROM ARReceipts WHERE "
                      "ReceiptNum = " + cashReceipt),
            QString("|"));
        told = ask(station2, "pay " + invoice + " card");
        QVERIFY2(told.startsWith(QString("offered %1").arg(due - 40, 0, 'f', 2)), qPrintable(told));
        open("0.00");
        // Card by card: the receipts, and the processor's own record of each.
        const QString cardReceipts
            = file("SELECT ReceiptNum, Round(Amount, 2), CreditCardNumber FROM ARReceipts "
                   "WHERE InvoiceNum = "
                + invoice
                + " AND ApprovalCode COLLATE BINARY <> 'CASH' "
                  "ORDER BY ReceiptNum");
        const QStringList cards = cardReceipts.split('\n');
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].section('|', 1, 1).toDouble(), 30.0);
        QCOMPARE(cents(cards[1].section('|', 1, 1).toDouble()), cents(due - 70));
        {
            SqliteDb db;
            QVERIFY(db.open(processor.file(), SQLITE_OPEN_READONLY));
            SqliteStatement sales(db.handle(),
                "SELECT ReceiptNum, Cents, Reversed FROM Sales WHERE Company = ?1 ORDER BY Ref");
            sales.bind(1, gstrCompanyID);
            for (const QString& card : cards) {
                QCOMPARE(sales.step(), SQLITE_ROW);
                QCOMPARE(sales.text(0), card.section('|', 0, 0));
                QCOMPARE(sales.integer(1), cents(card.section('|', 1, 1).toDouble()));
                QCOMPARE(sales.integer(2), qint64(0));
            }
            QCOMPARE(sales.step(), SQLITE_DONE);
        }
        told = ask(station2, "cashvoid " + invoice + " " + cashReceipt);
        // The receipts as listed, with their cents.
        QCOMPARE(told,
            QString("chosen %1 40.00 30.00 %2 | told").arg(cashReceipt).arg(due - 70, 0, 'f', 2));
        open("40.00");
        QCOMPARE(file("SELECT Voided FROM ARReceipts WHERE ReceiptNum = " + cashReceipt),
            QString("VOIDED"));
        QCOMPARE(file("SELECT Round(Sum(AmtPaid), 2) FROM Invoices WHERE InvoiceNum = " + invoice)
                     .toDouble(),
            due - 40);
        QCOMPARE(file("SELECT Round(Sum(Amount), 2) FROM ARReceipts WHERE InvoiceNum = " + invoice
                     + " AND Voided COLLATE BINARY <> 'VOIDED'")
                     .toDouble(),
            due - 40);
        QCOMPARE(file("SELECT Round(AccountCredit, 2) FROM Accounts WHERE AccountID COLLATE BINARY "
                      "= 'WEB1'")
                     .toDouble(),
            0.0);
        QVERIFY2(BooksFaults({ kAccount }).isEmpty(), qPrintable(BooksFaults({ kAccount })));

        // 7. The statement printed to file: 40.00 still due.
        told = ask(
            station2, QString("statement %1 %2 %2 %3/statement.pdf").arg(kAccount, day, scratch));
        QCOMPARE(told, QString("told"));
        const QString statement = PdfText(scratch + "/statement.pdf");
        QVERIFY2(
            statement.contains("Total Due") && statement.contains("40.00"), qPrintable(statement));

        // 8. The driver's commission made a payable on station 1, its cheque printed to file.
        told = ask(station1, QString("commission %1 %1 4711 %2/cheque.pdf").arg(day, scratch));
        QCOMPARE(told,
            QString("amount %1 cheque %1 | told Create the payable for this driver? | The payable "
                    "was created. | Enter the cheque number to print:")
                .arg(commission));
        const QString payment = file("SELECT PaymentID FROM PaymentsHeader");
        QVERIFY2(payment.toInt() > 0 && !payment.contains('\n'), qPrintable(payment));
        QCOMPARE(file("SELECT Round(Amount, 2), ChequeNumber FROM PaymentsHeader")
                     .section('|', 0, 0)
                     .toDouble(),
            commission.toDouble());
        QCOMPARE(file("SELECT Round(Sum(GrossAmt), 2) FROM APLedger WHERE PaymentID = " + payment)
                     .toDouble(),
            commission.toDouble());
        QCOMPARE(
            file("SELECT CommissionPaymentID FROM Invoices WHERE OrderNum = " + trip), payment);
        QCOMPARE(
            file("SELECT Count(*) FROM PaymentsHeader WHERE ChequeNumber = 4711"), QString("1"));
        QCOMPARE(file("SELECT PaymentStatus, PayeeName FROM PaymentsHeader"),
            QString("Printed|John Smith"));
        // One ledger line, dated the day it was made, as its header.
        QCOMPARE(
            file("SELECT Count(*), L.DateCreated, H.PaymentDate FROM APLedger L, PaymentsHeader H "
                 "WHERE L.PaymentID = H.PaymentID AND H.PaymentID = "
                + payment),
            QString("1|%1|%1").arg(QDate(1899, 12, 30).daysTo(OfficeDay())));
        QVERIFY2(PdfText(scratch + "/cheque.pdf").contains(commission),
            qPrintable(PdfText(scratch + "/cheque.pdf")));
        QVERIFY2(BooksFaults({ kAccount }, { payment }).isEmpty(),
            qPrintable(BooksFaults({ kAccount }, { payment })));
        // The printed files beside the shots, for a look.
        if (const QString shots = qEnvironmentVariable("TAVELLE_WALK_SHOTS"); !shots.isEmpty())
            for (const char* printedFile : { "invoice.pdf", "statement.pdf", "cheque.pdf" })
                QFile::copy(scratch + "/" + printedFile, shots + "/" + printedFile);
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestOneJobWalk, onejobwalk::RunStation)
#include "tst_onejobwalk.moc"
