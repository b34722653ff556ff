#include "frmMassRegionRateUpdate.h"

#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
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

bool IsMassRateEntry(const QString& formatted)
{
    const std::optional<double> value = vb::CDbl(formatted);
    return value && *value != 0;
}

QString MassRateConfirmText(bool percentage, const QString& formatted)
{
    if (percentage)
        return MessageText(234) + QStringLiteral(" ")
            + vb::CStr(vb::CDbl(formatted).value_or(0) * 100) + QStringLiteral("%.  ")
            + MessageText(235);
    return MessageText(234) + QStringLiteral(" $") + formatted + QStringLiteral(".  ")
        + MessageText(235);
}

QString MassRateUpdateSQL(bool percentage, const QString& formatted, bool hourly, bool flat)
{
    const QString op = percentage ? QStringLiteral(" * ") : QStringLiteral(" + ");
    const QString value = SqlNumber(vb::CDbl(formatted).value_or(0));
    const QString rate = QStringLiteral("RegionRate = RegionRate") + op + value;
    const QString fee = QStringLiteral("AirportFee = AirportFee") + op + value;
    if (hourly && flat)
        return QStringLiteral("UPDATE Locations SET ") + rate + QStringLiteral(", ") + fee;
    if (hourly)
        return QStringLiteral("UPDATE Locations SET ") + rate;
    if (flat)
        return QStringLiteral("UPDATE Locations SET ") + fee;
    return {};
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
    return QDialog::eventFilter(watched, event);
}

void frmMassRegionRateUpdate::Text1_LostFocus()
{
    const QString formatted = MassRateEntryText(Text1->text());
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
    if (!IsMassRateEntry(entry)) {
        lblError->show();
        return;
    }
    lblError->hide();
    const bool hourly = chkHourlyRate->isChecked();
    const bool flat = chkFlatRate->isChecked();
    if (!hourly && !flat)
        return;
    const bool percentage = Option1->isChecked();
    if (MsgBox(MassRateConfirmText(percentage, entry), vbYesNo | vbQuestion, MessageText(202))
        != vbYes)
        return;
    ExecuteOnlineSQL(gstrCompanyID, MassRateUpdateSQL(percentage, entry, hourly, flat));
    accept();
}

void frmMassRegionRateUpdate::cmdCancel_Click()
{
    reject();
}
