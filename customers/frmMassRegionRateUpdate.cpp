/*
 * Changes the hourly rates, the flat rates or both for all regions at once, by a factor or an
 * amount. The entry is formatted and checked, the regions are read, and a question lists the
 * figures before and after; only a Yes leads to ApplyGroupRateUpdate. The regions read for the
 * question are the very ones passed to the update, so what was confirmed and what is applied start
 * from the same figures. Any failure leaves the dialog open with its entries.
 */
#include "frmMassRegionRateUpdate.h"

#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "queryresult.h"
#include "sqltext.h"
#include "translateform.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString MassRateEntryText(const QString& text)
{
    return money::FormattedAsTyped(text);
}

// Refuses text that is no number, and zero: as a factor it would wipe out every rate, as an amount
// it would change nothing. Negative numbers pass, which is how an amount is taken off.
bool IsMassRateEntry(const QString& formatted)
{
    const std::optional<double> value = vb::CDbl(formatted);
    return value && *value != 0;
}

namespace {

// How many regions the question names one by one; the rest are counted.
constexpr int kRegionsNamed = 12;

QString RateFigures(double before, double after)
{
    return money::FormattedWithZero(before) + QStringLiteral(" \u2192 ")
        + money::FormattedWithZero(after);
}

} // namespace

// A factor of 0.8 turns 33.33 into 26.664, kept as 26.66; an amount of -2.5 turns 10 into 7.5. The
// question's figures come from here, so this must stay in step with the arithmetic of the update
// statement.
double MassRateResult(bool percentage, double entry, double value)
{
    // Stored as the question shows it: to the cent, as the statement's Round does.
    return vb::RoundHalfEven(percentage ? value * entry : value + entry, 2);
}

// Builds the text from its arguments alone, without reading the dialog or the database. The entry
// is expected to have passed IsMassRateEntry; text that is no number would be treated as 0.
QString MassRateQuestion(bool percentage, const QString& formatted, bool hourly, bool flat,
    const std::vector<RegionRates>& regions)
{
    const double entry = vb::CDbl(formatted).value_or(0);
    const QString which = hourly && flat ? QStringLiteral("hourly and flat rates")
        : hourly                         ? QStringLiteral("hourly rates")
                                         : QStringLiteral("flat rates");
    QString change;
    if (percentage) {
        // Turns the factor into the change it makes: 1.1 is shown as +10% and 0.8 as -20%.
        // Rounding removes the binary remainder of (1.1 - 1) * 100, which is not exactly 10. Only
        // the plus is added by hand, as a negative number brings its own sign.
        const double percent = vb::RoundHalfEven((entry - 1) * 100, 2);
        change = QStringLiteral("Multiply the %1 by %2 (%3%4%)")
                     .arg(which, money::FormattedWithZero(entry),
                         percent >= 0 ? QStringLiteral("+") : QString(), vb::CStr(percent));
    } else if (entry >= 0) {
        change = QStringLiteral("Add %1 to the %2").arg(money::FormattedWithZero(entry), which);
    } else {
        // The sign is moved into the wording: an entry of -5 reads as taking 5 off.
        change = QStringLiteral("Take %1 off the %2").arg(money::FormattedWithZero(-entry), which);
    }
    QString text = change
        + QStringLiteral(" of %1 %2:\n\n")
              .arg(regions.size() == 1 ? QStringLiteral("the one") : QStringLiteral("all %1").arg(regions.size()),
                  regions.size() == 1 ? QStringLiteral("region") : QStringLiteral("regions"));
    // The list is cut so the message box stays readable: of 15 regions, 12 get a line and the
    // closing line counts the other 3. With exactly 12 there is no closing line.
    for (size_t i = 0; i < regions.size() && i < size_t(kRegionsNamed); ++i) {
        const RegionRates& r = regions[i];
        QStringList figures;
        if (hourly)
            figures << QStringLiteral("hourly ")
                    + RateFigures(r.rate, MassRateResult(percentage, entry, r.rate));
        if (flat)
            figures << QStringLiteral("flat ")
                    + RateFigures(r.fee, MassRateResult(percentage, entry, r.fee));
        text += r.region + QStringLiteral(": ") + figures.join(QStringLiteral(", "))
            + QLatin1Char('\n');
    }
    if (regions.size() > size_t(kRegionsNamed))
        text += QStringLiteral("... and %1 more.\n").arg(regions.size() - size_t(kRegionsNamed));
    return text + QStringLiteral("\nChange these rates?");
}

frmMassRegionRateUpdate::frmMassRegionRateUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMassRegionRateUpdate"));
    setWindowTitle(QStringLiteral("Group Update"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    Frame1 = named(new QGroupBox(QStringLiteral("Adjust All Rates By:"), this), "Frame1");
    Option1 = named(
        new QRadioButton(QStringLiteral("Percentage (eg. Enter 0.8 for 80%)"), Frame1), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("Amount"), Frame1), "Option2");
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // there is always a choice, and cmdOK_Click needs to ask only Option1.
    Option1->setChecked(true);
    Text1 = named(new QLineEdit(Frame1), "Text1");
    auto* adjust = new QVBoxLayout(Frame1);
    adjust->addWidget(Option1);
    adjust->addWidget(Option2);
    adjust->addWidget(Text1);

    Frame2 = named(new QGroupBox(QStringLiteral("Apply Adjustment To:"), this), "Frame2");
    chkHourlyRate = named(new QCheckBox(QStringLiteral("Hourly Rate"), Frame2), "chkHourlyRate");
    chkFlatRate = named(new QCheckBox(QStringLiteral("Flat Rate"), Frame2), "chkFlatRate");
    auto* apply = new QVBoxLayout(Frame2);
    apply->addWidget(chkHourlyRate);
    apply->addWidget(chkFlatRate);

    lblError = named(new QLabel(QStringLiteral("Invalid Entry"), this), "lblError");
    lblError->setStyleSheet(QStringLiteral("color: red"));
    lblError->hide();
    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblError);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    outer->addWidget(Frame2);
    outer->addLayout(buttons);

    // QLineEdit has no signal for losing focus alone, so the dialog watches the box's events;
    // without the filter, the entry would be formatted only on OK.
    Text1->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmMassRegionRateUpdate::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMassRegionRateUpdate::cmdCancel_Click);

    Form_Load();
}

void frmMassRegionRateUpdate::Form_Load()
{
    TranslateForm(this, gstrLanguage);
}

bool frmMassRegionRateUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        Text1_LostFocus();
    // The event is passed on, so the box still does its own work on losing focus.
    return QDialog::eventFilter(watched, event);
}

void frmMassRegionRateUpdate::Text1_LostFocus()
{
    const QString formatted = MassRateEntryText(Text1->text());
    // setText moves the cursor and clears the undo history, so a text already in its final form is
    // left alone.
    if (formatted != Text1->text())
        Text1->setText(formatted);
}

void frmMassRegionRateUpdate::cmdOK_Click()
{
    // OK takes the focus from the box, so the entry is always used as it then shows: a
    // factor typed with more decimals is used rounded to two. Enter on the button, which
    // moves no focus, gets the same rounding.
    Text1_LostFocus();
    const QString entry = Text1->text();
    // Checked after formatting, so an entry that rounds to zero is refused too.
    if (!IsMassRateEntry(entry)) {
        lblError->show();
        return;
    }
    lblError->hide();
    const bool hourly = chkHourlyRate->isChecked();
    const bool flat = chkFlatRate->isChecked();
    // With neither box ticked there is nothing to change, and the dialog stays open before any
    // region is read.
    if (!hourly && !flat)
        return;
    const bool percentage = Option1->isChecked();
    // The question shows every region's figures before and after, so a factor typed for a
    // percentage (0.1 for +10%) is seen for what it does.
    const std::optional<std::vector<RegionRates>> read = ReadGroupRegions();
    if (!read) {
        MsgBox(QStringLiteral("The regions could not be read, so no rate was changed: ")
                + OnlineFailureReason(),
            vbOKOnly | vbExclamation, MessageText(202));
        return;
    }
    // A missing result and an empty list are different cases: the first is a failed read, the
    // second a successful one that found no region.
    const std::vector<RegionRates>& regions = *read;
    if (regions.empty()) {
        MsgBox(QStringLiteral("There is no region whose rates could be changed."),
            vbOKOnly | vbInformation, MessageText(202));
        return;
    }
    // No is the default button, so pressing Enter out of habit changes no rate.
    if (MsgBox(MassRateQuestion(percentage, entry, hourly, flat, regions),
            vbYesNo | vbQuestion | vbDefaultButton2, MessageText(202))
        != vbYes)
        return;
    // The regions go along with the entry, so the update can be tied to the rows the user was
    // shown.
    if (const WriteTold told = ApplyGroupRateUpdate(percentage, entry, hourly, flat, regions);
        !told.written()) {
        MsgBox(told.told, vbOKOnly | vbExclamation, MessageText(202));
        return;
    }
    // Reached only after a written update. The region list fetches again after this dialog whether
    // it was accepted or rejected.
    accept();
}

void frmMassRegionRateUpdate::cmdCancel_Click()
{
    reject();
}
