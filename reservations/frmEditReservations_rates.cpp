// The rate quote, the bill-to from the account and the passenger profile of the editor.
#include "frmEditReservations.h"
#include "globals.h"
#include "modAccounts.h"
#include "modPassengers.h"
#include "modRegions.h"
#include "modTQOnline.h"
#include "money.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace vb;

namespace {

bool Blank(const QString& text)
{
    return LTrim(text).isEmpty();
}

} // namespace

void frmEditReservations::LoadRegions(bool& blnRegionsExist)
{
    QueryResult regions;
    GetRegions(regions);
    blnRegionsExist = !regions.IsNoRows() && !regions.IsRowLimit();
    if (!blnRegionsExist)
        return;
    for (int r = 1; r <= regions.Rows(); ++r) {
        // The rates go in first: adding the first name selects it, which prices it.
        m_regionRates.push_back(regions.Value(r, 2));
        m_regionFees.push_back(float(Val(regions.Value(r, 3))));
        cboRegions->addItem(regions.Value(r, 1));
    }
    cboRegions->setCurrentIndex(0);
}

void frmEditReservations::cboRegions_Click()
{
    const int i = cboRegions->currentIndex();
    if (i < 0 || i >= int(m_regionRates.size()))
        return;
    if (chkFlatRate->isChecked())
        txtRate->setText(money::Formatted(double(m_regionFees[size_t(i)])));
    else
        txtRate->setText(money::FormattedAsTyped(m_regionRates[size_t(i)]));
}

void frmEditReservations::chkFlatRate_Click()
{
    if (cboRegions->count() == 0)
        return;
    cboRegions_Click();
}

void frmEditReservations::txtToll_KeyUp(int keyCode, int)
{
    const QString text = TollTextAfterKey(txtToll->text(), keyCode);
    if (text == txtToll->text())
        return;
    txtToll->setText(text);
    txtToll->setCursorPosition(int(text.size()));
}

void frmEditReservations::txtToll_LostFocus()
{
    const QString text = TollTextOnLeave(txtToll->text());
    if (text != txtToll->text())
        txtToll->setText(text);
}

QList<QLineEdit*> frmEditReservations::BillToBoxes() const
{
    return { Text1[1], Text1[2], Text1[3], txtSuite, Text1[4], Text1[5], Text1[6], Text1[7],
        Text1[8], Text1[9] };
}

void frmEditReservations::FillBillToFromAccount()
{
    const QString account = txtAccountID->text();
    QueryResult row;
    if (!Blank(account)) {
        GetOnlineRecords(gstrCompanyID, BillToAccountSQL(account), row);
        // An unanswered look-up says nothing about the account: what is typed stays, the
        // user is told, and leaving the box or Save looks again.
        if (LastOnlineStatus() != OnlineStatus::Done) {
            m_billToUnread = account;
            lblErrors->setText(QStringLiteral("The bill-to of account %1 could not be read: %2")
                                   .arg(account, OnlineFailureReason()));
            lblErrors->setVisible(true);
            return;
        }
    }
    if (!m_billToUnread.isEmpty()) {
        m_billToUnread.clear();
        lblErrors->setVisible(false);
    }
    // The account exists when a record came back, even one without a first name.
    if (row.Columns() >= 10 && !row.IsRowLimit()) {
        const QList<QLineEdit*> boxes = BillToBoxes();
        for (int c = 0; c < 10; ++c) {
            const QString shown = boxes[c] == Text1[9] && !cboEmail->currentText().isEmpty()
                ? cboEmail->currentText()
                : boxes[c]->text();
            // Typed for this booking: kept. Blank, or what the previous account put there:
            // the account now chosen fills it, blank where it has nothing.
            if (!Blank(shown) && shown != m_billToFilled[c])
                continue;
            boxes[c]->setText(row.Value(1, c + 1));
            m_billToFilled[c] = boxes[c]->text();
            if (boxes[c] == Text1[9])
                cboEmail->setEditText(Text1[9]->text());
        }
        return;
    }
    m_billToFilled = QStringList(10);
    for (int i = 0; i <= 8; ++i)
        Text1[i]->clear();
    if (cboEmail->currentText().isEmpty())
        Text1[9]->clear();
}

void frmEditReservations::ApplyLegAddress(int leg, const QString& sql)
{
    QLineEdit* from = txtPickupInfo[leg];
    QLineEdit* to = txtPickupInfo[leg + 4];
    if (!Blank(from->text()) && !Blank(to->text()))
        return;
    QueryResult place;
    GetOnlineRecords(gstrCompanyID, sql, place);
    // The first column is the company, which a private passenger leaves empty.
    if (!place.HasRows()) {
        // An address the user typed is kept when the passenger has no stored place.
        if (Blank(from->text()))
            from->clear();
        return;
    }
    QLineEdit* target = Blank(from->text()) ? from : to;
    QString address = place.Value(1, 2);
    const QString city = Trim(place.Value(1, 3));
    if (!city.isEmpty())
        address += QStringLiteral(", ") + city;
    target->setText(address);
}

void frmEditReservations::ApplyPassengerProfile()
{
    ApplyLegAddress(0, PassengerAddressByIdSQL(gstrPassengerID));

    if (Blank(txtAccountID->text())) {
        QueryResult passenger;
        GetOnlineRecords(
            gstrCompanyID, PassengerAddressByNameSQL(txtPassenger[0]->currentText()), passenger);
        const QString company = passenger.Value(1, 1);
        // A passenger of no account (stored as a blank) leaves the typed bill-to alone.
        if (!Blank(company)) {
            txtAccountID->setText(company);
            FillBillToFromAccount();
        }
    }

    for (int leg = 1; leg < 4; ++leg)
        ApplyLegAddress(leg, PassengerAddressByNameSQL(txtPassenger[leg]->currentText()));

    FillPassengerDetails(txtPassenger[0]->currentText(), txtCustEmployeeID, txtCustCostCentre,
        txtPrimPassPhone, txtRate, txtToll);

    // A passenger's own rate is always a flat rate: ticking the box must not replace it.
    if (Val(txtRate->text()) != 0) {
        const QString rate = txtRate->text();
        chkFlatRate->setChecked(true);
        txtRate->setText(rate);
    }

    QString notes = txtSpecialInstructions->toPlainText();
    for (const QComboBox* box : txtPassenger) {
        const QString name = box->currentText();
        if (!Trim(name).isEmpty() && !notes.contains(name))
            notes += GetPassengerNotes(name);
    }
    notes = Trim(notes);
    if (notes != txtSpecialInstructions->toPlainText())
        txtSpecialInstructions->setPlainText(notes);
}
