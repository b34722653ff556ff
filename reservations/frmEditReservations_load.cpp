// Opening the reservation editor: new, edit or copy, the lists and the stored row.
#include "formcontrols.h"
#include "frmBrowseReservations.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modPassengers.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vb;

namespace {

constexpr int kParkedTimeLeft = -20000 / 15;

QStringList Texts(const QList<QComboBox*>& lists)
{
    QStringList texts;
    for (const QComboBox* list : lists)
        texts << list->currentText();
    return texts;
}

// A number counter that cannot be read gives 0, which no reservation may be saved under;
// why goes to reason.
qint32 TakeReservationNumber(QString* reason)
{
    try {
        return NextReservationNum();
    } catch (const VbError& e) {
        if (reason)
            *reason = e.description();
        return 0;
    }
}

} // namespace

void frmEditReservations::Form_Load()
{
    lngCurrentReservID = 0;
    SSTab1->setCurrentIndex(0);
    if (lngReserv != 0) {
        lngCurrentReservID = lngReserv;
        lngReserv = 0;
    }

    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w)
            || qobject_cast<QPushButton*>(w)) {
            QFont font = w->font();
            font.setFamily(QStringLiteral("Arial"));
            w->setFont(font);
        }
    }

    const QString currency = option::CurrencySymbol(QStringLiteral("$"), option::Reach::IfLoaded);
    Label5->setText(currency);
    Label6->setText(currency);

    // The reads of the opening that get no answer are told once the window is filled.
    bool unanswered = false;
    FillVehicles(cboVehicleType, cboVehicleTypeEXT);
    unanswered |= NoOnlineAnswer();
    FillAirlines(cboAirlines);
    unanswered |= NoOnlineAnswer();
    bool regionsExist = false;
    LoadRegions(regionsExist);
    unanswered |= NoOnlineAnswer();
    FillReservationStatuses(cboStatus, MessageText(151));
    FillWaitAndStopLists();
    FillTollDistanceList();

    const DisplayOptions display = CurrentDisplayOptions();
    QString numberFailure;
    if (lngCurrentReservID != 0) {
        ShowRecord();
        // A copy of a reservation that could not be read takes no number.
        if (glngCopyReservationID > 0 && !m_rowUnread) {
            lngCurrentReservID = TakeReservationNumber(&numberFailure);
            m_seen = ReservationSeen::NoRow();
            txtDateCancelled->clear();
            SetBackColor(txtDateCancelled, Qt::white);
            // A copy is a fresh, active reservation: no cancellation to show or undo.
            txtDateCancelled->setVisible(false);
            lblDateCancelled->setVisible(false);
            toolbarButtons[5]->setText(QStringLiteral("Void Reserv"));
            cboStatus->setEditText(MessageText(330));
            m_loadedStatus.clear(); // a copy was never dispatched
            txtRelOrdNum->setText(QStringLiteral("0"));
            // The copy is taken now by this user and not yet updated by anyone.
            txtOrderTakenBy->setText(ReservationStamp(gstrUserID, Today()));
            txtLastUpdatedBy->clear();
        }
    } else {
        lngCurrentReservID = TakeReservationNumber(&numberFailure);
        m_seen = ReservationSeen::NoRow();
        txtOrderTakenBy->setText(ReservationStamp(gstrUserID, Today()));
        chkFlatRate->setChecked(option::ModeFlatRate());
        if (blnTakeBoardPick)
            ApplyBoardPick();
    }
    blnTakeBoardPick = false;
    ShowReservationNumber();

    // Tab order of 24-hour entry: header, bill-to row by row, then each trip.
    QList<QWidget*> chain { txtAccountID, cboDriverID, cboVehicleType, txtEventDate, Text1[1],
        Text1[2], Text1[3], txtSuite, Text1[4], Text1[5], Text1[6], Text1[7], Text1[8], cboEmail,
        Text1[10], txtCustEmployeeID, txtCustCostCentre };
    for (int k = 0; k < 4; ++k)
        chain << txtPickupTime[k] << txtPassenger[k] << txtPickupInfo[k] << txtPickupInfo[k + 4];
    chain << txtPickupTime[4];
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    if (display.standardTime)
        ArrangeStandardTime();
    gstrPassengerID.clear();
    TranslateForm(this, gstrLanguage);
    cboWait_Click(0);
    cboStops_Click(0);
    cboTollDist_Click(0);

    if (m_rowUnread) {
        // Nor may the defaults go out as its confirmation.
        cmdSave->setEnabled(false);
        toolbarButtons[2]->setEnabled(false);
        TellOpeningFailure(
            QStringLiteral("Reservation %1 could not be read: %2 Nothing can be saved over it; "
                           "close the window and open the reservation again.")
                .arg(lngCurrentReservID)
                .arg(m_unreadReason));
    } else if (!numberFailure.isEmpty() || unanswered) {
        QString text = unanswered ? ServiceUnreachableText() : numberFailure;
        if (!text.endsWith(u'.'))
            text += u'.';
        text += lngCurrentReservID == 0
            ? QStringLiteral(" No reservation number could be taken yet. What you type is "
                             "kept; Save takes the number once the service answers.")
            : QStringLiteral(" Some lists could not be filled. What you type is kept.");
        TellOpeningFailure(text);
    }
}

void frmEditReservations::ShowReservationNumber()
{
    // A new reservation without its number yet says so rather than "#0".
    setWindowTitle(QStringLiteral("Edit Reservation - ") + MessageText(153)
        + (lngCurrentReservID == 0 ? QStringLiteral("(new, not numbered yet)")
                                   : QString::number(lngCurrentReservID)));
}

void frmEditReservations::TellOpeningFailure(const QString& text)
{
    lblErrors->setText(text);
    lblErrors->setVisible(true);
    MsgBox(text, vbOKOnly | vbExclamation, MessageText(21));
}

bool frmEditReservations::TakeNumberForSave()
{
    if (lngCurrentReservID != 0)
        return true;
    QString reason;
    lngCurrentReservID = TakeReservationNumber(&reason);
    if (lngCurrentReservID == 0) {
        // The reason is a sentence of its own.
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        lblErrors->setText(QStringLiteral("Not saved: %1. What you typed is kept; try Save "
                                          "again once the data service answers.")
                               .arg(reason));
        lblErrors->setVisible(true);
        return false;
    }
    ShowReservationNumber();
    return true;
}

void frmEditReservations::ShowRecord()
{
    QueryResult table;
    LoadReservationRecord(lngCurrentReservID, table);
    // Without an answer the boxes stay blank, and blanks must never be saved over the row.
    if (table.IsNoAnswer()) {
        m_rowUnread = true;
        m_unreadReason = table.IsRowLimit() ? MessageText(343) : OnlineFailureReason();
        return;
    }
    m_seen = ReservationSeen::Read(
        table.HasRows(), table.HasRows() ? table.Value(1, ReservationVersionColumn()) : QString());
    // A reservation deleted meanwhile opens with the defaults under its own number.
    if (table.IsNoRows())
        return;
    const QStringList& columns = ReservationColumns();
    auto col = [&](const char* name) {
        return table.Value(1, int(columns.indexOf(QLatin1String(name))) + 1);
    };
    const DisplayOptions display = CurrentDisplayOptions();

    const char* billTo[] = { "txtCompany", "txtFirstName", "txtLastName", "txtBillToAddress",
        "txtBillToCity", "txtBillToProvince", "txtBillToZip", "txtBillToPhone", "txtBillToFax",
        "txtBillToEmail", "OrderedBy" };
    for (int i = 0; i < 11; ++i)
        Text1[i]->setText(col(billTo[i]));
    txtSuite->setText(col("UserDefinedRef2"));
    txtRelOrdNum->setText(col("RelatedOrderNum"));
    txtCustEmployeeID->setText(col("UserDefinedRef7"));
    txtCustCostCentre->setText(col("UserDefinedRef8"));
    txtOrderTakenBy->setText(col("UserDefinedRef13"));
    txtLastUpdatedBy->setText(col("UserDefinedRef14"));
    txtAccountID->setText(col("AccountID"));
    // A reservation without a driver (a web import's) shows the placeholder, as a new one.
    const QString driver = col("DriverID");
    cboDriverID->setEditText(Trim(driver).isEmpty() ? MessageText(148) : driver);
    cboVehicleType->setEditText(col("cboVehicleType"));
    txtEventDate->setText(EditorEventDate(col("EventDate"), display.appDateFormat));

    const QStringList times { col("txtPickupTime1"), col("txtPickupTime2"), col("txtPickupTime3"),
        col("txtPickupTime4"), col("FinalDismiss") };
    for (int k = 0; k < 5; ++k)
        txtPickupTime[k]->setText(times[k]);
    for (int k = 0; k < 4; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        txtPassenger[k]->setEditText(col(("txtPassenger" + n).constData()));
        txtPickupInfo[k]->setText(col(("txtAddressFrom" + n).constData()));
        txtPickupInfo[k + 4]->setText(col(("txtAddressTo" + n).constData()));
        cboWait[k]->setEditText(col(("WaitHours" + n).constData()));
        cboStops[k]->setEditText(col(("Stops" + n).constData()));
        cboTollDist[k]->setEditText(col(("TollDistance" + n).constData()));
    }
    txtPassengerMobile->setText(col("UserDefinedRef12"));

    // An airline the list lacks (a web form's own words) is shown and saved as written.
    const QString airline = vb::Trim(col("cboAirline"));
    if (!airline.isEmpty() && airline != QLatin1String("-- No Airline --")) {
        int at = cboAirlines->findText(airline, Qt::MatchFixedString);
        if (at < 0) {
            cboAirlines->addItem(airline);
            at = cboAirlines->count() - 1;
        }
        cboAirlines->setCurrentIndex(at);
    }
    txtAirlineTerminal->setText(col("cboTerminal"));
    txtAirlineFlightNo->setText(col("txtFlightNo"));
    txtSpecialInstructions->setPlainText(col("txtSpecialInstructions"));
    txtPrimPassPhone->setText(col("UserDefinedRef1"));

    // Region, then flag, then the stored rate, which wins over what their handlers put there.
    const int region = cboRegions->findText(col("UserDefinedRef3"));
    if (region >= 0)
        cboRegions->setCurrentIndex(region);
    chkFlatRate->setChecked(int(Val(col("UserDefinedRef5"))) != 0);
    txtRate->setText(money::FormattedAsTyped(col("UserDefinedRef4")));
    chkPrearranged->setChecked(int(Val(col("UserDefinedAmount1"))) != 0);

    QString number, expiry;
    if (SplitEditorCardField(ReadReservationCardField(col("UserDefinedRef15")), number, expiry)) {
        Text1[11]->setText(number);
        Text1[12]->setText(expiry);
    }

    txtDateCancelled->setText(Trim(col("UserDefinedRef10")));
    if (!txtDateCancelled->text().isEmpty())
        toolbarButtons[5]->setText(MessageText(152));
    const QString status = col("UserDefinedRef11");
    cboStatus->setEditText(Trim(status).isEmpty() ? MessageText(151) : status);
    cboEmail->setEditText(Text1[9]->text());
    // A booking of an account shows that account's bill-to: choosing another replaces it. A
    // walk-in's (or a web order's without an account) was typed and stays.
    m_billToFilled = QStringList(10);
    if (!vb::Trim(txtAccountID->text()).isEmpty() && txtAccountID->text() != QLatin1String("N/A")) {
        const QList<QLineEdit*> boxes = BillToBoxes();
        for (int c = 0; c < 10; ++c)
            m_billToFilled[c] = boxes[c]->text();
    }

    if (display.standardTime) {
        // A row without a time shows the half of the row above (AM at the top), never an
        // empty box: a time typed there later is read with what the box shows.
        QString above = QStringLiteral("AM");
        for (int k = 0; k < 5; ++k) {
            QString box, amPm;
            EditorStandardTimeParts(times[k], box, amPm);
            if (cboAMPM[k]->findText(amPm) < 0)
                amPm = above;
            above = amPm;
            cboAMPM[k]->setCurrentIndex(cboAMPM[k]->findText(amPm));
            if (times[k].size() >= 3)
                txtPickupTime[k + 5]->setText(box);
        }
    }

    m_firstPickup = txtPickupTime[0]->text();
    // The date and the driver as the boxes show them, which is how the save hands them on.
    ReservationRow loaded = ReservationFromRecord(table, 1, display.appDateFormat);
    loaded.EventDate = txtEventDate->text();
    loaded.DriverID = cboDriverID->currentText();
    m_dispatchedJob = DispatchedJobOf(loaded);
    m_loadedStatus = cboStatus->currentText();

    const bool converted = Val(col("RelatedOrderNum")) != 0 && glngCopyReservationID == 0;
    cmdSave->setEnabled(!converted);
    lblConvertedError->setVisible(converted);
}

void frmEditReservations::ArrangeStandardTime()
{
    for (int k = 0; k < 5; ++k) {
        QLineEdit* box24 = txtPickupTime[k];
        QLineEdit* box12 = txtPickupTime[k + 5];
        box12->move(box24->x(), box12->y());
        cboAMPM[k]->move(box12->x() + box12->width() + 50 / 15, cboAMPM[k]->y());
        box24->move(kParkedTimeLeft, box24->y());
        box24->setFocusPolicy(Qt::NoFocus);
    }
    QList<QWidget*> chain { txtCustCostCentre };
    for (int k = 0; k < 4; ++k)
        chain << txtPickupTime[k + 5] << cboAMPM[k] << txtPassenger[k] << txtPickupInfo[k]
              << txtPickupInfo[k + 4];
    chain << txtPickupTime[9] << cboAMPM[4];
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void frmEditReservations::FillWaitAndStopLists()
{
    const QStringList waits = WaitListItems();
    const QStringList stops = StopListItems();
    for (int k = 0; k < 4; ++k) {
        cboWait[k]->addItems(waits);
        cboStops[k]->addItems(stops);
        cboWait[k]->setEditText(QStringLiteral("0"));
        cboStops[k]->setEditText(QStringLiteral("0"));
    }
}

void frmEditReservations::FillTollDistanceList()
{
    const QStringList distances = TollDistanceItems();
    for (int k = 0; k < 4; ++k) {
        cboTollDist[k]->addItems(distances);
        cboTollDist[k]->setEditText(QStringLiteral("0"));
    }
}

void frmEditReservations::cboWait_Click(int)
{
    lblWaitTotal->setText(WaitTotalText(Texts(cboWait)));
}

void frmEditReservations::cboStops_Click(int)
{
    lblStopsTotal->setText(StopsTotalText(Texts(cboStops)));
}

void frmEditReservations::cboTollDist_Click(int)
{
    lblTollDistTotal->setText(TollDistTotalText(Texts(cboTollDist)));
}

void frmEditReservations::txtDateCancelled_Change()
{
    if (Trim(txtDateCancelled->text()).isEmpty())
        return;
    SetBackColor(txtDateCancelled, QColor(255, 0, 0));
    txtDateCancelled->setVisible(true);
    lblDateCancelled->setVisible(true);
}
