// The trip editor's time and date boxes: tidying, focus moves, hidden texts, repricing.
#include "focushooks.h"
#include "frmBrowseReservations.h"
#include "frmEdit.h"
#include "modDateFunctions.h"
#include "modTripCharges.h"
#include "vbruntime.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Leaving a 24-hour box: "0" for a text that is no number, a leading "0" for one digit.
void TidyTimeBox(QLineEdit* box)
{
    // A text that is no number ends as "00", since the "0" put in its place is then a single digit
    // itself; "7" becomes "07" and "15" stays as it is.
    QString text = box->text();
    NumericOrZero(text);
    if (text.size() == 1)
        text.prepend(u'0');
    timeboxes::SetTextOf(box, text);
}

// While a trip is being added, two digits in an hour box move on to its minute box.
void MoveOnAfterHour(QLineEdit* hour, QLineEdit* minute)
{
    // textChanged fires for texts set by code as well as typed ones, so the clearing flag and the
    // mode are tested before the focus is moved.
    if (gstrClearingTrip != u"Y" && gstrTripEditMode == u"A" && hour->text().size() == 2)
        minute->setFocus();
}

// Two digits in a minute box: the hidden HH:MM.
void HiddenTime(QLineEdit* hour, QLineEdit* minute, QLineEdit* hidden)
{
    // "14" and "05" give "14:05". With one digit or none in the minute box, the hidden text keeps
    // its former value.
    if (minute->text().size() == 2)
        hidden->setText(vb::RTrim(hour->text()) + u':' + vb::RTrim(minute->text()));
}

} // namespace

// Call this once, after the boxes exist: a second call would connect the change handlers again and
// run each of them twice per change.
void frmEdit::ConnectTimeHandlers()
{
    connect(txtHour, &QLineEdit::textChanged, this, &frmEdit::txtHour_Change);
    connect(txtMinute, &QLineEdit::textChanged, this, &frmEdit::txtMinute_Change);
    connect(txtDismissHr, &QLineEdit::textChanged, this, &frmEdit::txtDismissHr_Change);
    connect(txtDismissMin, &QLineEdit::textChanged, this, &frmEdit::txtDismissMin_Change);
    connect(txtYear, &QLineEdit::textChanged, this, &frmEdit::txtYear_Change);
    OnFocusOut(txtHour, [this] { txtHour_LostFocus(); });
    OnFocusOut(txtMinute, [this] { txtMinute_LostFocus(); });
    OnFocusOut(txtDismissHr, [this] { txtDismissHr_LostFocus(); });
    OnFocusOut(txtDismissMin, [this] { txtDismissMin_LostFocus(); });
    // The index is captured by value because the loop variable is gone by the time the focus
    // leaves a box.
    for (int i = 0; i < txtStdTime.size(); ++i)
        OnFocusOut(txtStdTime[i], [this, i] { txtStdTime_LostFocus(i); });
    for (int i = 0; i < cboAMPM.size(); ++i)
        OnFocusOut(cboAMPM[i], [this, i] { cboAMPM_LostFocus(i); });
}

void frmEdit::txtHour_Change()
{
    MoveOnAfterHour(txtHour, txtMinute);
    RepriceDiscounted();
}

void frmEdit::txtHour_LostFocus()
{
    TidyTimeBox(txtHour);
    RepriceDiscounted();
}

void frmEdit::txtMinute_Change()
{
    // The hidden pickup is written first, so that a repricing reading it finds the new time.
    HiddenTime(txtHour, txtMinute, txtPickup);
    RepriceDiscounted();
}

void frmEdit::txtMinute_LostFocus()
{
    // Padding a lone "5" to "05" changes the box, so txtMinute_Change runs and fills txtPickup,
    // which one digit could not do.
    TidyTimeBox(txtMinute);
    RepriceDiscounted();
}

void frmEdit::txtDismissHr_Change()
{
    MoveOnAfterHour(txtDismissHr, txtDismissMin);
    RepriceBase(false);
}

void frmEdit::txtDismissHr_LostFocus()
{
    TidyTimeBox(txtDismissHr);
    RepriceBase(true);
}

void frmEdit::txtDismissMin_Change()
{
    HiddenTime(txtDismissHr, txtDismissMin, txtDismissTime);
    RepriceBase(true);
}

void frmEdit::txtDismissMin_LostFocus()
{
    TidyTimeBox(txtDismissMin);
    RepriceDiscounted();
}

void frmEdit::txtStdTime_LostFocus(int)
{
    NormalizeStdTimes();
}

void frmEdit::cboAMPM_LostFocus(int)
{
    NormalizeStdTimes();
}

// Boxes 0 and 1 are the pickup's hour and minute, 2 and 3 the dismiss's. A pair with an empty half
// is left alone, but the repricing runs in every case. Both pairs are checked whichever box was
// left, so the handlers ignore their index.
void frmEdit::NormalizeStdTimes()
{
    for (int pair : { 0, 2 })
        if (!vb::LTrim(txtStdTime[pair]->text()).isEmpty()
            && !vb::LTrim(txtStdTime[pair + 1]->text()).isEmpty())
            ValidateStandardTimeFields(txtStdTime[pair], txtStdTime[pair + 1]);
    RepriceDiscounted();
}

void frmEdit::StdTimesTo24Hour()
{
    StandardTimeToMilitaryFields(txtStdTime[0], txtStdTime[1], cboAMPM[0], txtHour, txtMinute);
    StandardTimeToMilitaryFields(
        txtStdTime[2], txtStdTime[3], cboAMPM[1], txtDismissHr, txtDismissMin);
}

// For the day-first format txtMonth holds the day and txtDay the month, so joining them in box
// order gives day/month/year: "25", "03" and "2024" become "25/03/2024". Code that fills the boxes
// must set the year last, as the date is built from what the other two hold at that moment.
void frmEdit::txtYear_Change()
{
    if (gstrClearingTrip == u"Y" || gstrTripEditMode != u"A" || txtYear->text().size() != 4
        || CurrentDisplayOptions().appDateFormat != u"DD/MM/YYYY")
        return;
    txtDate->setText(vb::RTrim(txtMonth->text()) + u'/' + vb::RTrim(txtDay->text()) + u'/'
        + vb::RTrim(txtYear->text()));
}
