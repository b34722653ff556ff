/*
 * Builds the tabbed options window, fills it with the company's stored settings and sends edits
 * back. Its controls are marked with a name and a tag, which drive loading, saving and the undo of
 * Cancel. LoadOptions keeps the stored answer in m_loaded; m_saved then records newer stored
 * values, and m_shown what the window last showed without the user's edits. SaveOptions compares
 * the controls with these, so a load must come before a save. The window is hidden rather than
 * destroyed by OK and Cancel, and showEvent takes a fresh snapshot for Cancel at each visit.
 */
#include "frmOptions.h"

#include "commandregistry.h"
#include "discardguard.h"
#include "formcontrols.h"
#include "frmCalendar.h"
#include "frmSchTasksLogin.h"
#include "frmScheduler.h"
#include "globals.h"
#include "modCompanySetup.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modGetSystemInfo.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modOptions.h"
#include "modRegistry.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "sqltext.h"
#include "translateform.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These three tags are the ones that loading and saving know. A control with another tag, such as
// "DUMMY", is skipped by both, yet it stays in m_tagged and so still has its focus events handled
// and its state restored by Cancel.
const QString kText = QStringLiteral("RegistryText");
const QString kCheck = QStringLiteral("RegistryCheckbox");
const QString kOption = QStringLiteral("RegistryOption");

// A page that already has a form layout gets rows added to that one. A new layout is made just for
// a page without one, as Qt does not replace the layout a widget already has.
QFormLayout* FormOf(QWidget* page)
{
    if (auto* form = qobject_cast<QFormLayout*>(page->layout()))
        return form;
    return new QFormLayout(page);
}

// VB clears an option button on request; Qt refuses to uncheck an exclusive one.
void SetOptionChecked(QRadioButton* button, bool checked)
{
    if (button->isChecked() == checked)
        return;
    if (checked) {
        button->setChecked(true);
        return;
    }
    // Exclusivity is lifted just long enough to clear the button and then put back as it was, so
    // that a later click on one button of the group still clears the other.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

// An editable box takes any text, even one missing from its list, so a stored custom value
// survives. In a plain drop-down list an unknown text changes nothing and the present choice
// stays.
void SetComboText(QComboBox* combo, const QString& text)
{
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    // A drop-down list takes only one of its items.
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void ApplyGridColour(QLineEdit* box, const QString& value)
{
    const auto number = vb::CLng(value);
    // Text that is not a number leaves the colours as they are, for instance when the box is
    // empty.
    if (!number)
        return;
    // The stored number is a Windows colour: blue in the high byte, red in the low one.
    const auto bgr = static_cast<quint32>(*number);
    // The masks take one byte each and drop the highest byte. For example 255 is 0x0000FF, which
    // gives red 255 with green and blue 0, while 16711680 is 0xFF0000, which gives pure blue.
    const QColor colour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    // The text takes the same colour as the background, so the box shows a plain patch of the
    // colour and the number in it cannot be read.
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

// A check box's value as VB keeps it: 0 clear, 1 ticked, 2 greyed.
QString CheckValue(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    case Qt::Unchecked:
        break;
    }
    return QStringLiteral("0");
}

// The way back from CheckValue. A number other than 1 or 2 comes out as unticked, so
// SetControlValue tests the range first and never lets a stray number clear a box.
Qt::CheckState CheckStateOf(int value)
{
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Where the greyed company name comes from and how it is changed.
QString CompanyNameSourceText()
{
    return QStringLiteral(
        "Kept with the company's settings on the data service and printed on invoices, "
        "receipts and the e-mail subjects. To change it, click Change..., type the new name "
        "and click Apply or OK.");
}

} // namespace

// Registers a control as an option. The object name is the code under which its value is looked up
// and saved, so renaming a control cuts it off from what is stored. The tag picks the way its
// value is read and written, m_tagged keeps the order of creation, and the event filter brings its
// focus changes to eventFilter.
template <class T> T* frmOptions::Marked(T* control, const char* name, const char* tag)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("tag", QString::fromLatin1(tag));
    m_tagged.append(control);
    control->installEventFilter(this);
    return control;
}

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Every tab whole and in view: the window is as wide as its tab bar.
    SSTab1->tabBar()->setUsesScrollButtons(false);
    SSTab1->tabBar()->setElideMode(Qt::ElideNone);
    // Pages are found again by caption further down. A caption changed in this list must be
    // changed in those lookups too, because a caption that is not found gives a null page.
    QHash<QString, QWidget*> pages;
    for (const QString& caption : { QStringLiteral("Defaults"), QStringLiteral("Invoicing"),
             QStringLiteral("Display"), QStringLiteral("Calculations"),
             QStringLiteral("FTP (Upload)"), QStringLiteral("Credit Card Processing"),
             QStringLiteral("Other Settings"), QStringLiteral("SMS") }) {
        auto* page = new QWidget;
        new QFormLayout(page);
        SSTab1->addTab(page, caption);
        pages.insert(caption, page);
    }
    auto row = [](QWidget* page, const QString& caption, QWidget* control) {
        FormOf(page)->addRow(caption, control);
    };
    // For values that are loaded and saved like the others but have no row on the page. Without a
    // row there is no label either, so OptionCaption has no name to give for them.
    auto hidden = [](QWidget* page, QWidget* control) {
        control->setParent(page);
        control->hide();
    };
    // The tick given here is the state of the box until a stored value replaces it. If the option
    // was never stored, SaveOptions sends that state as the default.
    auto check = [&](QWidget* page, const char* name, const QString& caption, bool ticked) {
        auto* box = Marked(new QCheckBox(caption, page), name, "RegistryCheckbox");
        box->setChecked(ticked);
        FormOf(page)->addRow(box);
        return box;
    };

    // The marked controls are created in the order the settings batch sends them.
    QWidget* sms = pages.value(QStringLiteral("SMS"));
    txtMaxMessageLength
        = Marked(new QLineEdit(QStringLiteral("0"), sms), "txtMaxMessageLength", "RegistryText");
    row(sms, QStringLiteral("Max Message Length (Enter '0' for No-Limit)"), txtMaxMessageLength);
    txtTelephoneCountryCode = Marked(new QLineEdit(sms), "txtTelephoneCountryCode", "RegistryText");
    // The code as it is written, "+1" or "1": a leading "+" is kept (Harkline takes the
    // digits), so what was typed is what is shown back.
    txtTelephoneCountryCode->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\+?[0-9]*")), txtTelephoneCountryCode));
    row(sms, QStringLiteral("International Telephone Country Code"), txtTelephoneCountryCode);
    txtSMSPasswordEncrypt = Marked(new QLineEdit(sms), "txtSMSPasswordEncrypt", "RegistryText");
    hidden(sms, txtSMSPasswordEncrypt);
    cboUTCOffset = Marked(new QComboBox(sms), "cboUTCOffset", "RegistryText");
    cboUTCOffset->setEditable(true);
    row(sms, QStringLiteral("UTC Timezone Offset"), cboUTCOffset);
    txtSMSTaskPC = Marked(new QLineEdit(sms), "txtSMSTaskPC", "RegistryText");
    txtSMSTaskPC->setEnabled(false);
    row(sms, QStringLiteral("SMS Scheduler Started On Computer"), txtSMSTaskPC);
    txtSMSStatus
        = Marked(new QLineEdit(QStringLiteral("Stopped"), sms), "txtSMSStatus", "RegistryText");
    txtSMSStatus->setEnabled(false);
    row(sms, QStringLiteral("SMS Scheduler Status"), txtSMSStatus);
    cboNumHrsAdvanceHarkline
        = Marked(new QComboBox(sms), "cboNumHrsAdvanceHarkline", "RegistryText");
    cboNumHrsAdvanceHarkline->setEditable(true);
    row(sms, QStringLiteral("No. of Hrs in Advance of Trip to send reminder"),
        cboNumHrsAdvanceHarkline);
    txtSMSFromPhone = Marked(new QLineEdit(sms), "txtSMSFromPhone", "RegistryText");
    row(sms, QStringLiteral("SMS From Phone"), txtSMSFromPhone);
    txtSMSUsername = Marked(new QLineEdit(sms), "txtSMSUsername", "RegistryText");
    row(sms, QStringLiteral("SMS Global Username"), txtSMSUsername);
    // The readable password carries a tag that keeps it out of loading and saving. Its hidden
    // partner txtSMSPasswordEncrypt holds the stored form: LoadOptions fills this box from it, and
    // LostFocus writes it again when this box is left. The FTP password works with the same kind
    // of pair.
    txtSMSPassword = Marked(new QLineEdit(sms), "txtSMSPassword", "DUMMY");
    txtSMSPassword->setEchoMode(QLineEdit::Password);
    row(sms, QStringLiteral("SMS Global Password"), txtSMSPassword);
    cmdStartSMS = new QPushButton(QStringLiteral("Start SMS Scheduler"), sms);
    cmdStartSMS->setObjectName(QStringLiteral("cmdStartSMS"));
    cmdSMSRunNow = new QPushButton(QStringLiteral("Run Now"), sms);
    cmdSMSRunNow->setObjectName(QStringLiteral("cmdSMSRunNow"));
    {
        auto* taskButtons = new QHBoxLayout;
        taskButtons->addWidget(cmdStartSMS);
        taskButtons->addWidget(cmdSMSRunNow);
        taskButtons->addStretch();
        FormOf(sms)->addRow(taskButtons);
    }

    QWidget* invoicing = pages.value(QStringLiteral("Invoicing"));
    txtPayTerms = Marked(new QComboBox(invoicing), "txtPayTerms", "RegistryText");
    txtPayTerms->setEditable(true);
    row(invoicing, QStringLiteral("Pay Terms"), txtPayTerms);

    QWidget* other = pages.value(QStringLiteral("Other Settings"));
    chkBliindCopyToSelf = check(other, "chkBliindCopyToSelf",
        QStringLiteral("Send copy of invoices, dispatches, reservations to self"), false);
    chkExcludeEmailFromDispatch = check(other, "chkExcludeEmailFromDispatch",
        QStringLiteral("Exclude Account Email from Driver Dispatches"), false);
    chkExcludeCancelledOrdersFromReminders = check(other, "chkExcludeCancelledOrdersFromReminders",
        QStringLiteral("Exclude Cancelled Orders From Reminders"), false);
    chkExcludeSpcInstSMS = check(other, "chkExcludeSpcInstSMS",
        QStringLiteral("Exclude Special Instructions from Summary dispatch / SMS"), false);
    chkSuppressRealtimeDispatchGet = check(other, "chkSuppressRealtimeDispatchGet",
        QStringLiteral("Only refresh driver dispatch responses on application startup"), true);
    chkSuppressVersionLog = check(other, "chkSuppressVersionLog",
        QStringLiteral("Do not display version history log on application update"), false);
    chkDateConflictErrType = check(other, "chkDateConflictErrType",
        QStringLiteral(
            "Flag ERROR instead of WARNING on detection of reservation date/time conflict"),
        false);
    chkEnablePermitValidation = check(other, "chkEnablePermitValidation",
        QStringLiteral("Enable Validation of Operator Permit"), false);
    chkEnableLoginSecurity
        = check(other, "chkEnableLoginSecurity", QStringLiteral("Enable Login Security"), true);
    // The box is hidden but still marked, so its value is loaded and sent with the others.
    chkEnableLoginSecurity->hide();
    chkPromptSendResConfirm = check(other, "chkPromptSendResConfirm",
        QStringLiteral("Do not prompt to send reservation confirmation on save"), false);
    chkSuppressPrevBal = check(other, "chkSuppressPrevBal",
        QStringLiteral("Suppress Balance Carry-Forward on Invoice"), false);
    chkCheckUpdates
        = check(other, "chkCheckUpdates", QStringLiteral("Automatically Check for Updates"), true);
    chkUseStandardTime = check(
        other, "chkUseStandardTime", QStringLiteral("Use Standard Time Format (AM/PM)"), true);
    chkShowSplash
        = check(other, "chkShowSplash", QStringLiteral("Show Splash Screen At Startup"), true);
    chkRetainDate = check(
        other, "chkRetainDate", QStringLiteral("Retain Last-Entered Date For New Invoices"), true);
    chkDeleteAcct = check(
        other, "chkDeleteAcct", QStringLiteral("Permanently Delete Accounts From System"), false);
    chkAutoAccount
        = check(other, "chkAutoAccount", QStringLiteral("Enable Auto Account Numbering"), true);
    chkSuppressCustomerOnFarmout = check(other, "chkSuppressCustomerOnFarmout",
        QStringLiteral(
            "Show Customer Account ID instead of Customer Name on Farmout/Driver Services Report"),
        false);

    QWidget* card = pages.value(QStringLiteral("Credit Card Processing"));
    cboMerchantAccountType = Marked(new QComboBox(card), "cboMerchantAccountType", "RegistryText");
    cboMerchantAccountType->setEditable(true);
    cboMerchantAccountType->addItems({ QStringLiteral("RETAIL"), QStringLiteral("MOTO") });
    // This text is not in the list, which an editable box allows. It has to follow addItems,
    // because Qt selects the first item when a list that was empty gets its items.
    cboMerchantAccountType->setEditText(QStringLiteral("(None)"));
    txtXChargeLocalTran = Marked(new QLineEdit(QString::fromLatin1(kDefaultXChargeLocalTran), card),
        "txtXChargeLocalTran", "RegistryText");
    txtXChargeLocalTran->setToolTip(
        QStringLiteral("Specify the IP address of the computer that hosts the X-Charge Software "
                       "installation.  Do NOT remove the IP| prefix.  The middle segment is the IP "
                       "address and the third segment is the port."));
    cboMerchantProcessor = Marked(new QComboBox(card), "cboMerchantProcessor", "RegistryText");
    cboMerchantProcessor->setEditable(true);
    txtMerchantAccoun = Marked(new QLineEdit(card), "txtMerchantAccoun", "RegistryText");
    // These two labels are made by hand and kept as members because ApplyMerchantProcessorRule
    // shows and hides them together with their boxes. The row helper would create labels that
    // nothing here holds on to.
    lblXChargeLocalTran = new QLabel(QStringLiteral("Payment Software IP"), card);
    lblXChargeLocalTran->setObjectName(QStringLiteral("lblXChargeLocalTran"));
    lblMerchantAccountType = new QLabel(QStringLiteral("Merchant Account Type"), card);
    lblMerchantAccountType->setObjectName(QStringLiteral("lblMerchantAccountType"));
    row(card, QStringLiteral("Merchant Processor"), cboMerchantProcessor);
    row(card, QStringLiteral("Merchant Account #"), txtMerchantAccoun);
    FormOf(card)->addRow(lblXChargeLocalTran, txtXChargeLocalTran);
    FormOf(card)->addRow(lblMerchantAccountType, cboMerchantAccountType);
    // After how long another station may finish a card sale or void that a station left.
    txtCardTakeoverMinutes = Marked(
        new QLineEdit(QStringLiteral("10"), card), "txtCardTakeoverMinutes", "RegistryText");
    txtCardTakeoverMinutes->setToolTip(
        QStringLiteral("Minutes after which another station may finish a card sale or card void "
                       "that a stopped station left, after asking the card processor."));
    row(card, QStringLiteral("Take Over Card Work After (min)"), txtCardTakeoverMinutes);

    QWidget* ftp = pages.value(QStringLiteral("FTP (Upload)"));
    txtFTPSubdirectory = Marked(new QLineEdit(ftp), "txtFTPSubdirectory", "RegistryText");
    txtFTPPswdEncrypt = Marked(new QLineEdit(ftp), "txtFTPPswdEncrypt", "RegistryText");
    hidden(ftp, txtFTPPswdEncrypt);
    txtFTPLogin = Marked(new QLineEdit(ftp), "txtFTPLogin", "RegistryText");
    txtFTPServer = Marked(new QLineEdit(ftp), "txtFTPServer", "RegistryText");
    txtFTPPswdPLAIN = Marked(new QLineEdit(ftp), "txtFTPPswdPLAIN", "DUMMY");
    txtFTPPswdPLAIN->setEchoMode(QLineEdit::Password);
    row(ftp, QStringLiteral("Server"), txtFTPServer);
    row(ftp, QStringLiteral("Login"), txtFTPLogin);
    row(ftp, QStringLiteral("Password"), txtFTPPswdPLAIN);
    row(ftp, QStringLiteral("Sub-Directory"), txtFTPSubdirectory);

    QWidget* calc = pages.value(QStringLiteral("Calculations"));
    chkDisplayAltCCInvoice = check(calc, "chkDisplayAltCCInvoice",
        QStringLiteral("Display additional alternative amount for Credit Card payments on Invoice"),
        false);
    txtCCSurchargePC
        = Marked(new QLineEdit(QStringLiteral("0.00"), calc), "txtCCSurchargePC", "RegistryText");
    row(calc, QStringLiteral("Credit Card Surcharge"), txtCCSurchargePC);
    txtFuelSurcharge
        = Marked(new QLineEdit(QStringLiteral("0.00"), calc), "txtFuelSurcharge", "RegistryText");
    row(calc, QStringLiteral("Default Fuel Surcharge"), txtFuelSurcharge);
    auto* rateMode = new QGroupBox(QStringLiteral("Default Rate Mode"), calc);
    // The two buttons share the group box as parent, so Qt keeps them exclusive. They are still
    // two separate settings, each saved under its own name as "True" or "False".
    auto* rateLayout = new QHBoxLayout(rateMode);
    optModePerHour = Marked(
        new QRadioButton(QStringLiteral("Per Hour"), rateMode), "optModePerHour", "RegistryOption");
    optModePerHour->setChecked(true);
    optModeFlatRate = Marked(new QRadioButton(QStringLiteral("Flat Rate"), rateMode),
        "optModeFlatRate", "RegistryOption");
    rateLayout->addWidget(optModePerHour);
    rateLayout->addWidget(optModeFlatRate);
    FormOf(calc)->addRow(rateMode);
    txtAirportFee
        = Marked(new QLineEdit(QStringLiteral("0.00"), calc), "txtAirportFee", "RegistryText");
    row(calc, QStringLiteral("Default Airport Pickup Fee"), txtAirportFee);
    chkIncludeMisc = check(
        calc, "chkIncludeMisc", QStringLiteral("Include Additional Charges in gratuity"), false);
    chkMinOneHourCharge = check(
        calc, "chkMinOneHourCharge", QStringLiteral("Minimum 1 hour service charge"), false);
    chkHalfHrIncrement
        = check(calc, "chkHalfHrIncrement", QStringLiteral("Bill at half-hour increments"), false);
    chkDoNotApplyTaxOnGratuity = check(calc, "chkDoNotApplyTaxOnGratuity",
        QStringLiteral("Do Not Apply Taxes on Gratuity"), false);

    QWidget* display = pages.value(QStringLiteral("Display"));
    txtCurrencySymbol = Marked(new QLineEdit(display), "txtCurrencySymbol", "RegistryText");
    txtCurrencySymbol->setMaxLength(3);
    row(display, QStringLiteral("Currency Symbol"), txtCurrencySymbol);
    cboAppDateFormat = Marked(new QComboBox(display), "cboAppDateFormat", "RegistryText");
    cboAppDateFormat->setEditable(true);
    cboAppDateFormat->addItems({ QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD/MM/YYYY") });
    row(display, QStringLiteral("Application Date Format"), cboAppDateFormat);
    txtFontSize
        = Marked(new QLineEdit(QStringLiteral("10"), display), "txtFontSize", "RegistryText");
    row(display, QStringLiteral("Font Size"), txtFontSize);
    txtGridColour = Marked(new QLineEdit(display), "txtGridColour", "RegistryText");
    txtGridColour->setReadOnly(true);
    hidden(display, txtGridColour);
    txtGridRowHeight
        = Marked(new QLineEdit(QStringLiteral("300"), display), "txtGridRowHeight", "RegistryText");
    txtGridRowHeight->setMaxLength(3);
    row(display, QStringLiteral("Grid Row Height"), txtGridRowHeight);
    // The index carries the meaning of each button: 0 and 1 raise and lower the row height, 2 and
    // 3 raise and lower the font size. cmdDown_Click works it out by the same arithmetic, so the
    // two must be changed together. All four share one object name and differ in their "index"
    // property.
    for (int index = 0; index < 4; ++index) {
        auto* button
            = new QPushButton(index % 2 == 0 ? QStringLiteral("+") : QStringLiteral("-"), display);
        button->setObjectName(QStringLiteral("cmdDown"));
        button->setProperty("index", index);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdDown_Click(index); });
        cmdDown.append(button);
        FormOf(display)->addRow(
            index < 2 ? QStringLiteral("Grid Row Height") : QStringLiteral("Font Size"), button);
    }
    txtDateShowFrom = Marked(new QLineEdit(display), "txtDateShowFrom", "RegistryText");
    txtDateShowFrom->setToolTip(
        QStringLiteral("This date will reduce the number of records displayed in the grid.  This "
                       "is strictly for the sake of system performance on that screen."));
    row(display, QStringLiteral("Grid Display Cutoff Date for Settled Trips:"), txtDateShowFrom);
    cmdDateShowFrom = new QPushButton(QStringLiteral("..."), display);
    cmdDateShowFrom->setObjectName(QStringLiteral("cmdDateShowFrom"));
    FormOf(display)->addRow(QString(), cmdDateShowFrom);
    txtBaseCountry = Marked(new QLineEdit(display), "txtBaseCountry", "RegistryText");
    row(display, QStringLiteral("Country"), txtBaseCountry);
    txtBaseState = Marked(new QLineEdit(display), "txtBaseState", "RegistryText");
    // States and provinces are two or three letters ("QLD"); a typed name is kept too.
    txtBaseState->setMaxLength(32);
    row(display, QStringLiteral("State/Prov"), txtBaseState);
    txtBaseCity = Marked(new QLineEdit(display), "txtBaseCity", "RegistryText");
    row(display, QStringLiteral("City"), txtBaseCity);

    QWidget* defaults = pages.value(QStringLiteral("Defaults"));
    cboStartupForm = Marked(new QComboBox(defaults), "cboStartupForm", "RegistryText");
    cboStartupForm->addItems({ QStringLiteral("Trip History"), QStringLiteral("Reservations"),
        QStringLiteral("Print Invoice") });
    // Nothing is chosen until a stored value selects an item. This list is not editable, so a
    // stored text that is not among the three items leaves it without a choice.
    cboStartupForm->setCurrentIndex(-1);
    txtFirstRunYN = Marked(new QLineEdit(defaults), "txtFirstRunYN", "RegistryText");
    hidden(defaults, txtFirstRunYN);
    txtTitle
        = Marked(new QLineEdit(QStringLiteral("Merrowby"), defaults), "txtTitle", "RegistryText");
    txtTitle->setReadOnly(true);
    txtTitle->setEnabled(false);
    {
        // The name is locked against a slip; Change opens it, and Apply stores it.
        auto* title = new QWidget(defaults);
        auto* line = new QHBoxLayout(title);
        line->setContentsMargins(0, 0, 0, 0);
        // The name box moves into a small holder so that it can share one form row with the Change
        // button. The form therefore knows the holder as its field, not the box itself.
        txtTitle->setParent(title);
        line->addWidget(txtTitle, 1);
        cmdChangeTitle = new QPushButton(QStringLiteral("Change..."), title);
        cmdChangeTitle->setObjectName(QStringLiteral("cmdChangeTitle"));
        line->addWidget(cmdChangeTitle);
        row(defaults, QStringLiteral("Company Name"), title);
        lblTitleSource = new QLabel(CompanyNameSourceText(), defaults);
        lblTitleSource->setObjectName(QStringLiteral("lblTitleSource"));
        lblTitleSource->setWordWrap(true);
        FormOf(defaults)->addRow(QString(), lblTitleSource);
        txtTitle->setToolTip(CompanyNameSourceText());
    }
    row(defaults, QStringLiteral("Default Startup Form"), cboStartupForm);
    txtCompanyHashID = Marked(new QLineEdit(defaults), "txtCompanyHashID", "RegistryText");
    row(defaults, QStringLiteral("Instance ID"), txtCompanyHashID);
    cmdSendID = new QPushButton(QStringLiteral("Email Instance ID"), defaults);
    cmdSendID->setObjectName(QStringLiteral("cmdSendID"));
    FormOf(defaults)->addRow(QString(), cmdSendID);
    txtLogo = Marked(new QLineEdit(defaults), "txtLogo", "RegistryText");
    row(defaults, QStringLiteral("Company Logo"), txtLogo);
    cmdLogo = new QPushButton(QStringLiteral("Browse"), defaults);
    cmdLogo->setObjectName(QStringLiteral("cmdLogo"));
    FormOf(defaults)->addRow(QString(), cmdLogo);
    txtIcon = Marked(new QLineEdit(defaults), "txtIcon", "RegistryText");
    hidden(defaults, txtIcon);
    txtLocationDB = Marked(new QLineEdit(defaults), "txtLocationDB", "RegistryText");
    txtLocationDB->setReadOnly(true);
    hidden(defaults, txtLocationDB);

    txtGSTReg = Marked(new QLineEdit(invoicing), "txtGSTReg", "RegistryText");
    row(invoicing, QStringLiteral("Tax Registration #"), txtGSTReg);
    txtGSTPercent
        = Marked(new QLineEdit(QStringLiteral("5"), invoicing), "txtGSTPercent", "RegistryText");
    row(invoicing, QStringLiteral("Federal/State Tax %"), txtGSTPercent);
    txtPayableTo = Marked(new QLineEdit(invoicing), "txtPayableTo", "RegistryText");
    row(invoicing, QStringLiteral("Cheques Payable To (leave blank to use Company Name)"),
        txtPayableTo);
    txtAddress = Marked(new QLineEdit(invoicing), "txtAddress", "RegistryText");
    row(invoicing, QStringLiteral("Address"), txtAddress);
    txtCity = Marked(new QLineEdit(invoicing), "txtCity", "RegistryText");
    row(invoicing, QStringLiteral("City, Province, Postal Code, Country"), txtCity);
    txtPhone = Marked(new QLineEdit(invoicing), "txtPhone", "RegistryText");
    row(invoicing, QStringLiteral("Telephone, Fax"), txtPhone);
    txtEmail = Marked(new QLineEdit(invoicing), "txtEmail", "RegistryText");
    row(invoicing, QStringLiteral("E-mail"), txtEmail);
    for (QLineEdit* box : { txtAddress, txtCity, txtPhone, txtEmail })
        box->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFC0; }"));
    txtNumPagesPrint
        = Marked(new QLineEdit(QStringLiteral("1"), invoicing), "txtNumPagesPrint", "RegistryText");
    row(invoicing, QStringLiteral("Default No. Pages To Print"), txtNumPagesPrint);
    chkDisplay = check(invoicing, "chkDisplay", QStringLiteral("Display on Screen"), false);
    chkSuppressPrint
        = check(invoicing, "chkSuppressPrint", QStringLiteral("Suppress Print"), false);
    txtTaxName
        = Marked(new QLineEdit(QStringLiteral("GST"), invoicing), "txtTaxName", "RegistryText");
    row(invoicing, QStringLiteral("Tax Name"), txtTaxName);

    // These two hidden buttons serve as the yardstick for option values. optTRUE is ticked and
    // optFALSE is not, and loading and saving compare the real option buttons with them. They must
    // keep these states, or "True" and "False" would swap their meaning.
    optTRUE = new QRadioButton(this);
    optTRUE->setObjectName(QStringLiteral("optTRUE"));
    optFALSE = new QRadioButton(this);
    optFALSE->setObjectName(QStringLiteral("optFALSE"));
    optTRUE->setChecked(true);
    optTRUE->hide();
    optFALSE->hide();
    lblPleaseWait = new QLabel(QStringLiteral("Please Wait..."), this);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    lblPleaseWait->hide();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // Qt makes push buttons in a dialog automatic defaults. With that left on, Enter pressed in a
    // text box could click OK, Cancel or Apply.
    for (QPushButton* button : { cmdOK, cmdCancel, cmdApply })
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblPleaseWait);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    connect(cmdSendID, &QPushButton::clicked, this, &frmOptions::cmdSendID_Click);
    connect(cmdChangeTitle, &QPushButton::clicked, this, &frmOptions::cmdChangeTitle_Click);
    connect(cmdLogo, &QPushButton::clicked, this, &frmOptions::cmdLogo_Click);
    connect(cmdDateShowFrom, &QPushButton::clicked, this, &frmOptions::cmdDateShowFrom_Click);
    // The activated signal comes only when the user picks an item. Code that sets the processor by
    // itself has to call the rule afterwards, as Form_Load, showEvent and ReadCompanyCardSetup do.
    connect(
        cboMerchantProcessor, &QComboBox::activated, this, &frmOptions::ApplyMerchantProcessorRule);
    // The text is replaced only if the filter changed it. Rewriting it at each key would throw the
    // cursor to the end while someone edits in the middle. Replacing it fires this signal again,
    // and the comparison ends the chain once the text comes back the same.
    connect(txtSMSFromPhone, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString kept = SmsFromPhoneText(text);
        if (kept != text) {
            txtSMSFromPhone->setText(kept);
            txtSMSFromPhone->setCursorPosition(kept.size());
        }
    });
    connect(txtGridColour, &QLineEdit::textChanged, this,
        [this](const QString& text) { ApplyGridColour(txtGridColour, text); });
    connect(cmdStartSMS, &QPushButton::clicked, this, &frmOptions::cmdStartSMS_Click);
    connect(cmdSMSRunNow, &QPushButton::clicked, this, &frmOptions::cmdSMSRunNow_Click);
    connect(txtSMSStatus, &QLineEdit::textChanged, this, &frmOptions::txtSMSStatus_Change);
    connect(txtSMSTaskPC, &QLineEdit::textChanged, this, &frmOptions::txtSMSTaskPC_Change);

    // Loading follows the connections, so a value it puts into the grid colour or the SMS boxes
    // already reaches their change handlers.
    Form_Load();
    new DiscardGuard(this);
}

void frmOptions::Form_Load()
{
    // The lists are filled before the stored values are read. Filling an empty list selects its
    // first item, so doing it later would replace the loaded value in the box.
    cboMerchantProcessor->addItems(MerchantProcessorItems());
    cboNumHrsAdvanceHarkline->addItems(AdvanceHourItems());
    cboUTCOffset->clear();
    cboUTCOffset->addItems(UtcOffsetItems());
    FillPaymentTerms(txtPayTerms);

    // On a false answer the rest is left undone: no defaults are filled in and no snapshot of the
    // shown values is taken here.
    if (!LoadOptionsOrQuit())
        return;
    // An ID of fewer than five characters without its outer blanks is treated as no ID. "AB12"
    // starts the company set-up, "AB123" does not.
    if (vb::Trim(txtCompanyHashID->text()).size() < 5)
        CompanySetup();
    // Cancel also on a company never applied: it undoes this visit's edits as the title
    // bar's close does, and nothing unsaved stays in force either way.
    cmdCancel->setEnabled(true);

    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    // An empty location box means that none of the steps above put one there. The start values
    // then replace whatever these boxes held, so the tax becomes 0 and not the 5 that the
    // constructor gave it.
    if (vb::LTrim(txtLocationDB->text()).isEmpty()) {
        txtLocationDB->setText(programfolder::Path(QStringLiteral("invoice.mdb")));
        txtGridColour->setText(QString::number(0xFFFFFF));
        txtFontSize->setText(QStringLiteral("10"));
        txtGSTPercent->setText(QStringLiteral("0"));
        txtFirstRunYN->setText(QStringLiteral("N"));
    }
    if (vb::Trim(txtBaseCountry->text()).isEmpty())
        txtBaseCountry->setText(GetUserLocaleInfo(6));
    // The company's currency, once stored, wins over this computer's locale.
    if (!IsStoredSettingValue(FindSettingValue(QStringLiteral("txtCurrencySymbol"))))
        txtCurrencySymbol->setText(GetLocaleString(20));
    // The rules run once more because a load that puts the same text into a box fires no change
    // signal. The SMS status comes before the owner, as a stopped status clears the owner box and
    // the owner rule then decides on the button.
    ApplyMerchantProcessorRule();
    txtSMSStatus_Change();
    txtSMSTaskPC_Change();
    TranslateForm(this, gstrLanguage);
    // Taken last, so that the values filled in above count as shown and not as typed by the user.
    // SaveOptions can then send them as defaults if they were never stored, without treating them
    // as edits.
    RememberShownOptions();
}

// Keeps the values by setting name, for finding edits when saving. It differs from m_shownState,
// which is kept by control, also covers the readable passwords and serves Cancel.
void frmOptions::RememberShownOptions()
{
    m_shown.clear();
    for (const OnlineSetting& setting : MarkedSettings())
        m_shown.insert(setting.name, setting.value);
}

// Looks only at the answer of the last full load. Values written or met since then are in m_saved
// and are not seen here.
QString frmOptions::FindSettingValue(const QString& code) const
{
    return ::FindSettingValue(m_loaded, code);
}

void frmOptions::SetControlValue(QWidget* control, const QString& tag, const QString& value)
{
    if (tag == kText) {
        if (auto* box = qobject_cast<QLineEdit*>(control))
            box->setText(value);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            SetComboText(combo, value);
        // setText sends no change signal when the text is already the same, so the colour is
        // applied directly as well.
        if (control == txtGridColour)
            ApplyGridColour(txtGridColour, value);
    } else if (tag == kCheck) {
        // A state that is not 0, 1 or 2 is refused and the box keeps its own.
        const auto state = vb::CInt(value);
        if (auto* box = qobject_cast<QCheckBox*>(control);
            box && state && *state >= 0 && *state <= 2)
            box->setCheckState(CheckStateOf(*state));
    } else if (tag == kOption) {
        // "True" gives the button the state of optTRUE, which is ticked. Any other text gives it
        // the state of optFALSE, so "False" clears the button, and so does a text that is neither.
        if (auto* button = qobject_cast<QRadioButton*>(control))
            SetOptionChecked(button,
                value == QLatin1String("True") ? optTRUE->isChecked() : optFALSE->isChecked());
    }
}

// Reads the company's settings and spreads them over the marked controls. If no answer comes,
// m_loaded says so: SaveOptions then refuses to write, and the next showEvent reads again.
void frmOptions::LoadOptions()
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'RG' "),
        gastrQueryResult);
    m_loaded = gastrQueryResult;
    // What was saved or met earlier belongs to the previous read, perhaps even to another company,
    // so it must not outrank the new answer.
    m_saved.clear();
    for (QWidget* control : std::as_const(m_tagged)) {
        const QString tag = control->property("tag").toString();
        if (tag != kText && tag != kCheck && tag != kOption)
            continue;
        const QString value = FindSettingValue(control->objectName());
        // A setting without a stored value leaves its control alone, which is how the defaults set
        // in the constructor come through the first load.
        if (IsStoredSettingValue(value))
            SetControlValue(control, tag, value);
    }
    // The location belongs to this computer and comes from the registry. It is set after the loop
    // so that it wins over a value of the same name in the answer.
    txtLocationDB->setText(GetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB")));
    txtDateShowFrom->setText(NormalizeDate(txtDateShowFrom->text()));
    // The readable passwords are worked out from the hidden boxes, so this has to wait until the
    // loop has filled those.
    txtFTPPswdPLAIN->setText(UnscrambleText(txtFTPPswdEncrypt->text(), MailScrambleKey()));
    txtSMSPassword->setText(UnscrambleText(txtSMSPasswordEncrypt->text(), MailScrambleKey()));
    RememberShownOptions();
}

// Finds the words by which the user knows an option, for the question SaveOptions asks. A button
// or check box carries its own text; otherwise the label tied to the control is tried, then the
// label of its form row. Shortcut marks and colons are dropped, so "Grid Display Cutoff Date for
// Settled Trips:" comes back without its colon.
QString frmOptions::OptionCaption(const QString& name) const
{
    auto* control = findChild<QWidget*>(name);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text().remove(QLatin1Char('&'));
    // A box is named by the label beside it.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == control && !label->text().isEmpty())
            return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    if (control && control->parentWidget())
        if (auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout()))
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(control)))
                return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    // A hidden setting the program keeps (an id, a marker) has no caption a clerk knows.
    return QString();
}

// The counterpart of SetControlValue: turns the controls back into stored text, in the order they
// were marked. RememberShownOptions and SaveOptions both use it, so the values they compare are
// always formed the same way.
QList<OnlineSetting> frmOptions::MarkedSettings() const
{
    QList<OnlineSetting> settings;
    for (QWidget* control : m_tagged) {
        const QString tag = control->property("tag").toString();
        OnlineSetting setting { tag, control->objectName(), {} };
        if (tag == kText) {
            if (auto* box = qobject_cast<QLineEdit*>(control))
                setting.value = box->text();
            else if (auto* combo = qobject_cast<QComboBox*>(control))
                setting.value = combo->currentText();
        } else if (tag == kCheck) {
            // The cast is unchecked and relies on the tag: "RegistryCheckbox" may be given only to
            // a QCheckBox, and likewise "RegistryOption" only to a QRadioButton.
            setting.value = CheckValue(static_cast<QCheckBox*>(control)->checkState());
        } else if (tag == kOption) {
            // As optTRUE is ticked, a ticked button is the same and gives "True", and a cleared
            // one gives "False".
            const bool same
                = static_cast<QRadioButton*>(control)->isChecked() == optTRUE->isChecked();
            setting.value = same ? QStringLiteral("True") : QStringLiteral("False");
        } else {
            continue;
        }
        settings.append(setting);
    }
    return settings;
}

// Sends what the user changed, plus defaults for options never stored, and returns true only when
// all of it went through. On false the window keeps its contents and the caller must not treat the
// options as applied.
bool frmOptions::SaveOptions()
{
    // Without the stored values there is nothing to compare with. Options could pass for never
    // stored, and the defaults of this window could go over the company's real settings.
    if (m_loaded.IsNoAnswer()) {
        MsgBox(QStringLiteral("The options were not saved: the stored options could not be "
                              "read (%1). Close the window and open it again.")
                   .arg(OnlineFailureReason()),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    // The date is rewritten before the controls are read below, so that the rewritten form is the
    // one compared and sent.
    txtDateShowFrom->setText(ReformatUserDateFormat(txtDateShowFrom->text()));
    // The newest known stored value of an option: one saved or met since the load wins over the
    // loaded answer. Nothing is returned if the option was never stored.
    const auto loaded = [this](const QString& name) -> std::optional<QString> {
        const auto saved = m_saved.constFind(name);
        return saved != m_saved.cend() ? *saved : StoredSetting(m_loaded, name);
    };
    // The value that an edit is measured against. Suppose font size 10 was loaded and 12 was
    // applied: m_saved now holds 12, so typing 10 again counts as a change and is sent. Measured
    // against the load alone it would look untouched.
    const auto shown = [this, &loaded](const QString& name) -> std::optional<QString> {
        if (m_saved.contains(name))
            return m_saved.value(name);
        const auto was = m_shown.constFind(name);
        return was != m_shown.cend() ? std::optional<QString>(*was) : loaded(name);
    };
    const QList<OnlineSetting> marked = SettingsToSave(MarkedSettings());
    const QList<OnlineSetting> changed = ChangedSettings(marked, shown);
    // What the window shows for an option never stored is what every reader must find.
    QList<OnlineSetting> defaults;
    // Collects options with no stored value that are not already among the edits. A font size
    // still at its initial 10 and never stored goes here, while one the user set to 12 goes with
    // the changes.
    for (const OnlineSetting& setting : marked)
        if (!loaded(setting.name)
            && std::none_of(changed.cbegin(), changed.cend(),
                [&](const OnlineSetting& c) { return c.name == setting.name; }))
            defaults.append(setting);
    const OptionsApply applied = SaveChangedOptions(changed, loaded, defaults);
    // Another value was found in the store for some of the edited options. Yes puts the stored
    // values into the window, No keeps what was typed. Both end with false, so the user has to
    // apply again to save.
    if (applied.outcome == OptionsApply::Outcome::Changed) {
        const bool take = MsgBox(OptionsChangedQuestion(applied,
                                     [this](const QString& name) { return OptionCaption(name); }),
                              vbYesNo | vbExclamation, MessageText(21))
            == vbYes;
        // Either way the stored value is the one the next Apply writes over.
        for (const OnlineSetting& stored : applied.storedElsewhere) {
            m_saved.insert(stored.name, stored.value);
            if (!take)
                continue;
            if (QWidget* control = findChild<QWidget*>(stored.name))
                SetControlValue(control, control->property("tag").toString(), stored.value);
        }
        // The stored passwords may just have replaced the hidden boxes, so the readable ones are
        // worked out again to match them.
        if (take) {
            txtFTPPswdPLAIN->setText(UnscrambleText(txtFTPPswdEncrypt->text(), MailScrambleKey()));
            txtSMSPassword->setText(UnscrambleText(txtSMSPasswordEncrypt->text(), MailScrambleKey()));
        }
        return false;
    }
    if (applied.outcome == OptionsApply::Outcome::Failed) {
        // What is typed stays, so that Apply can send it again.
        MsgBox(applied.error, vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    // The edits are now the stored values and become the base for the next Apply. This waits for
    // success, because after a failure they must still count as unsent.
    for (const OnlineSetting& setting : changed)
        m_saved.insert(setting.name, setting.value);
    // A default another station stored first is the one in force: shown, as it is stored.
    for (const OnlineSetting& stored : applied.defaultsStored) {
        // Both records are updated, so that a default put into the control here does not look like
        // an edit of the user at the next Apply.
        m_saved.insert(stored.name, stored.value);
        m_shown.insert(stored.name, stored.value);
        if (QWidget* control = findChild<QWidget*>(stored.name); control && IsStoredSettingValue(stored.value))
            SetControlValue(control, control->property("tag").toString(), stored.value);
    }
    // LoadOptions reads this same registry entry back into the location box. It is written after
    // the settings went through, so a failed save leaves it alone.
    SetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB"), gstrCompanyID);
    return true;
}

bool frmOptions::CheckNumberBoxes()
{
    // Each number box with the rule its readers need; a box that fails is shown on its tab.
    const auto show = [this](QWidget* box) {
        // Climbs from the box to the widget that is a tab page. One step is not enough for some
        // boxes: the text field of a drop-down list has the list as its parent, and the list sits
        // on the page.
        for (QWidget* page = box->parentWidget(); page; page = page->parentWidget())
            if (const int tab = SSTab1->indexOf(page); tab >= 0) {
                SSTab1->setCurrentIndex(tab);
                break;
            }
        box->setFocus();
        return false;
    };
    // Both helpers return true when the check passes. If it fails, show brings the box into view
    // and returns false, so the result is false and the chain below stops.
    const auto whole = [&](QLineEdit* box, const QString& caption, qint64 low, qint64 high) {
        return CheckWholeNumberBox(box, caption, low, high) || show(box);
    };
    const auto within = [&](QLineEdit* box, const QString& caption, double low, double high) {
        return CheckNumberBox(box, caption, low, high) || show(box);
    };
    QLineEdit* offset = cboUTCOffset->lineEdit();
    // The time zone may be left empty or set to "Default" in any case of letters. Those are words
    // and not numbers, so they skip the range check.
    const bool defaultOffset = vb::Trim(offset->text()).isEmpty()
        || vb::Trim(offset->text()).compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0;
    // The chain stops at the first box that fails, so the user is taken to one box at a time. A
    // new number box needs a line here, or its text is saved without a check.
    return whole(txtMaxMessageLength, QStringLiteral("Max Message Length"), 0, 9999)
        && whole(cboNumHrsAdvanceHarkline->lineEdit(),
            QStringLiteral("No. of Hrs in Advance of Trip to send reminder"), 0, 24)
        && (defaultOffset || within(offset, QStringLiteral("UTC Timezone Offset"), -12, 13))
        && within(txtCCSurchargePC, QStringLiteral("Credit Card Surcharge"), 0, 100)
        && within(txtFuelSurcharge, QStringLiteral("Default Fuel Surcharge"), 0, 100)
        && within(txtAirportFee, QStringLiteral("Default Airport Pickup Fee"), 0, kLargestAmount)
        && within(txtFontSize, QStringLiteral("Font Size"), 1, 72)
        && whole(txtGridRowHeight, QStringLiteral("Grid Row Height"), 0, 999)
        && within(txtGSTPercent, QStringLiteral("Federal/State Tax %"), 0, 100)
        && whole(txtNumPagesPrint, QStringLiteral("Default No. Pages To Print"), 0, 999)
        && whole(
            txtCardTakeoverMinutes, QStringLiteral("Take Over Card Work After (min)"), 1, 1440);
}

// Checks, saves and then puts the new settings into force, in that order. The result tells
// cmdOK_Click whether the window may be hidden.
bool frmOptions::cmdApply_Click()
{
    // With nothing loaded, SaveOptions explains why it cannot save and returns false. Going there
    // first spares the user from correcting numbers that could not be stored anyway.
    if (m_loaded.IsNoAnswer())
        return SaveOptions();
    if (!CheckNumberBoxes())
        return false;
    // The repaint draws the notice at once, because the save keeps this method busy and normal
    // painting would come too late. The window is disabled meanwhile so that no second click or
    // edit gets in, and each way out below has to enable it again.
    lblPleaseWait->show();
    repaint();
    setEnabled(false);
    // Set before the save, so that the mark goes out together with the other settings.
    txtFirstRunYN->setText(QStringLiteral("N"));
    if (!SaveOptions()) {
        lblPleaseWait->hide();
        setEnabled(true);
        return false;
    }
    // Commands are looked up by name and run only if they are registered, so Apply also works
    // where no such command has been set up.
    if (HasCommand(QStringLiteral("ApplyInvoiceLogo")))
        RunCommand(QStringLiteral("ApplyInvoiceLogo"));
    SetCurrencySymbol(txtCurrencySymbol->text());
    // m_rememberedId is the ID the box held when it was last entered, or the one last applied. If
    // the box now differs, the new ID goes to the registry, the location box and gstrCompanyID.
    // Remembering it here keeps a later Cancel from going back to the old company.
    if (txtCompanyHashID->text() != m_rememberedId) {
        SetRegistryValue(
            ProgramKeyPath(), QStringLiteral("txtLocationDB"), txtCompanyHashID->text());
        m_rememberedId = txtCompanyHashID->text();
        txtLocationDB->setText(m_rememberedId);
        gstrCompanyID = m_rememberedId;
    }
    if (HasCommand(QStringLiteral("checkADMIN")))
        RunCommand(QStringLiteral("checkADMIN"));
    lblPleaseWait->hide();
    setEnabled(true);
    cmdCancel->setEnabled(true);
    // What was applied is what a later Cancel returns to.
    m_shownState.clear();
    for (QWidget* control : std::as_const(m_tagged))
        m_shownState.insert(control, ControlState(control));
    // The company is kept beside the control states, since Cancel restores both and they must
    // belong to the same moment.
    m_shownCompanyId = gstrCompanyID;
    DiscardGuard::MarkSaved(this);
    return true;
}

void frmOptions::cmdOK_Click()
{
    // If Apply was refused or failed, the window stays open with everything that was typed.
    if (!cmdApply_Click())
        return;
    cmdCancel->setEnabled(true);
    hide();
}

void frmOptions::cmdCancel_Click()
{
    // The ID box holds another company than the remembered one, so that change was not applied.
    // The old ID is put back and gstrCompanyID is set before LoadOptions, which reads the settings
    // of whatever company it names.
    if (!m_rememberedId.isEmpty() && m_rememberedId != txtCompanyHashID->text()) {
        txtCompanyHashID->setText(m_rememberedId);
        gstrCompanyID = m_rememberedId;
        txtLocationDB->setText(m_rememberedId);
        LoadOptions();
    }
    // Edits of this visit are undone, so an unsaved change never stays in force.
    if (!m_shownState.isEmpty()) {
        // Runs after the possible reload, so the snapshot has the last word on the controls. With
        // no snapshot taken yet this step is passed over.
        for (QWidget* control : std::as_const(m_tagged))
            RestoreControlState(control, m_shownState.value(control));
        gstrCompanyID = m_shownCompanyId;
    }
    hide();
}

void frmOptions::reject()
{
    // Escape and the window's close box act as Cancel only while Cancel may be used.
    if (cmdCancel->isEnabled())
        cmdCancel_Click();
}

// Gives the state in a form that RestoreControlState can put back: text for boxes and lists, a
// number for check boxes, which have three states, and true or false for option buttons. Both
// methods must know the same kinds of control.
QVariant frmOptions::ControlState(QWidget* control) const
{
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return static_cast<int>(box->checkState());
    if (auto* button = qobject_cast<QRadioButton*>(control))
        return button->isChecked();
    return {};
}

void frmOptions::RestoreControlState(QWidget* control, const QVariant& state)
{
    // An invalid state means the control is not in the snapshot. It is left alone, because
    // restoring it would empty the box.
    if (!state.isValid())
        return;
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->setText(state.toString());
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        SetComboText(combo, state.toString());
    else if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setCheckState(static_cast<Qt::CheckState>(state.toInt()));
    else if (auto* button = qobject_cast<QRadioButton*>(control))
        SetOptionChecked(button, state.toBool());
}

void frmOptions::cmdChangeTitle_Click()
{
    if (MsgBox(QStringLiteral("Invoices, receipts and mails already made keep the name they "
                              "show. Change the company name?"),
            vbYesNo | vbQuestion, QStringLiteral("Company Name"))
        != vbYes)
        return;
    // The box was both disabled and read-only, so both locks have to go. Enabling comes first, as
    // a disabled box does not accept the focus given below.
    txtTitle->setEnabled(true);
    txtTitle->setReadOnly(false);
    txtTitle->setFocus();
    txtTitle->selectAll();
}

// Prepares each visit: fresh data first, then the locks and rules, and last the snapshot for
// Cancel. A step that changes a control must stay above the snapshot, or Cancel would undo that
// step too.
void frmOptions::showEvent(QShowEvent* event)
{
    // Settings that could not be read before are read again before anything is typed.
    if (m_loaded.IsNoAnswer()) {
        LoadOptions();
        ApplyMerchantProcessorRule();
        // LoadOptions has already taken this record, but the merchant rule may have rewritten the
        // payment software address since. It is taken again so that this does not pass for an
        // edit.
        RememberShownOptions();
    } else
        ReadCompanyCardSetup();
    // Each visit starts with the name locked again.
    txtTitle->setReadOnly(true);
    txtTitle->setEnabled(false);
    strOrigLogoPath = txtLogo->text();
    // The owner rule decides last, so the computer that started the task can stop it.
    txtSMSStatus_Change();
    txtSMSTaskPC_Change();
    m_shownState.clear();
    for (QWidget* control : std::as_const(m_tagged))
        m_shownState.insert(control, ControlState(control));
    m_shownCompanyId = gstrCompanyID;
    QDialog::showEvent(event);
}

void frmOptions::ReadCompanyCardSetup()
{
    // The card set-up is the company's, and another station may have changed it since this
    // window read it; the window is hidden, so nothing typed here is lost.
    QueryResult stored;
    GetOnlineRecords(gstrCompanyID, option::CompanyCardSetupSQL(), stored);
    // If the read fails, the window simply keeps the card settings it already has. The local
    // result is used here, so m_loaded stays as it was.
    if (LastOnlineStatus() != OnlineStatus::Done || stored.IsNoAnswer())
        return;
    // These four controls were marked as text settings, which is why the text tag can be given
    // directly below.
    for (QWidget* control : std::initializer_list<QWidget*> {
             cboMerchantProcessor, txtXChargeLocalTran, txtMerchantAccoun, cboMerchantAccountType }) {
        const QString value = ::FindSettingValue(stored, control->objectName());
        if (!IsStoredSettingValue(value))
            continue;
        SetControlValue(control, kText, value);
        // What is stored now is what this window shows and what its next Apply writes over.
        m_saved.insert(control->objectName(), value);
        m_shown.insert(control->objectName(), value);
    }
    // The processor may have changed in the loop, so the boxes that depend on it are shown or
    // hidden again.
    ApplyMerchantProcessorRule();
}

// Fits the card page to the chosen processor. When the rule reports no change, the visibility and
// the address both stay as they are. Otherwise the two labels appear or vanish with their boxes,
// and the address is replaced by the one from the rule.
void frmOptions::ApplyMerchantProcessorRule()
{
    const MerchantRule rule
        = ApplyMerchantRule(cboMerchantProcessor->currentText(), txtXChargeLocalTran->text());
    if (!rule.change)
        return;
    for (QWidget* control : std::initializer_list<QWidget*> { lblXChargeLocalTran,
             txtXChargeLocalTran, lblMerchantAccountType, cboMerchantAccountType })
        control->setVisible(rule.showXCharge);
    txtXChargeLocalTran->setText(rule.localTran);
}

// Watches the focus of all marked controls. The company ID is noted on entry, so that there is an
// old value to compare with and to put back on leaving. Events are passed on to the base class and
// not swallowed. Focus is also lost when another window comes to the front, so LostFocus can run
// more than once for the same text.
bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == txtCompanyHashID)
        m_rememberedId = txtCompanyHashID->text();
    else if (event->type() == QEvent::FocusOut)
        LostFocus(watched);
    return QDialog::eventFilter(watched, event);
}

void frmOptions::LostFocus(QObject* control)
{
    // Setting a text resets the cursor and the undo history of the box, so one that is already in
    // the right form is left untouched.
    auto rewrite = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    if (control == txtAirportFee || control == txtFuelSurcharge) {
        auto* box = static_cast<QLineEdit*>(control);
        rewrite(box, FormatFeeText(box->text()));
    } else if (control == txtBaseState) {
        // For example "qld" becomes "QLD".
        rewrite(txtBaseState, txtBaseState->text().toUpper());
    } else if (control == txtDateShowFrom) {
        const QString date = ParseDateInput(txtDateShowFrom->text());
        // A date that cannot be read is replaced by an early fixed one, so the box never stays
        // empty or unreadable after it is left.
        rewrite(txtDateShowFrom, date.isEmpty() ? QStringLiteral("01/01/1990") : date);
    } else if (control == txtMaxMessageLength) {
        rewrite(txtMaxMessageLength, MaxMessageLengthText(txtMaxMessageLength->text()));
    } else if (control == txtNumPagesPrint) {
        rewrite(txtNumPagesPrint, WholePagesText(txtNumPagesPrint->text()));
    } else if (control == txtFTPSubdirectory) {
        rewrite(txtFTPSubdirectory, FtpSubdirectoryText(txtFTPSubdirectory->text()));
    } else if (control == txtLogo) {
        txtLogo_LostFocus();
    } else if (control == txtFTPPswdPLAIN) {
        // Only the hidden box is saved, so a newly typed password becomes part of the settings at
        // this point. The SMS password below follows the same path.
        rewrite(txtFTPPswdEncrypt, ScrambleText(txtFTPPswdPLAIN->text(), MailScrambleKey()));
    } else if (control == txtSMSPassword) {
        rewrite(txtSMSPasswordEncrypt, ScrambleText(txtSMSPassword->text(), MailScrambleKey()));
    } else if (control == txtCompanyHashID) {
        txtCompanyHashID_LostFocus();
    }
}

void frmOptions::txtLogo_LostFocus()
{
    const QString path = vb::LTrim(txtLogo->text());
    // Leading blanks are ignored for the test, so the single blank stored for "no logo" counts as
    // empty at the next visit and raises no message. A path must lead to an existing file; a
    // folder does not pass.
    if (path.isEmpty()) {
        // Stored as one blank: an empty value would keep the previous logo on the next load.
        txtLogo->setText(QStringLiteral(" "));
    } else if (!QFileInfo(path).isFile()) {
        MsgBox(MessageText(244), vbOKOnly | vbCritical, MessageText(245));
        txtLogo->clear();
    }
}

// Switches the window to another company once its ID is confirmed. An ID of the wrong form gets a
// message and is not sent for validation. In both failing cases the old ID returns to the box and
// nothing else changes.
void frmOptions::txtCompanyHashID_LostFocus()
{
    if (txtCompanyHashID->text() == m_rememberedId)
        return;
    const QString id = txtCompanyHashID->text().trimmed();
    bool confirmed = false;
    if (IsWellFormedCompanyId(id))
        confirmed = ValidateCompanyID(id);
    else
        MsgBox(MessageText(346), vbOKOnly | vbCritical, MessageText(21));
    if (!confirmed) {
        txtCompanyHashID->setText(m_rememberedId);
        return;
    }
    txtCompanyHashID->setText(id);
    // LoadOptions queries by gstrCompanyID, so this must be set first. m_rememberedId is left at
    // the old ID here: cmdApply_Click sees the difference and writes the new ID to the registry,
    // and cmdCancel_Click can find its way back.
    gstrCompanyID = id;
    LoadOptions();
    // The load puts the registry's id back into the hidden box; it follows the new one.
    txtLocationDB->setText(id);
}

void frmOptions::cmdLogo_Click()
{
    // Without a logo yet the dialog starts in the user's documents, not the working folder.
    const QString logo = vb::Trim(txtLogo->text());
    const QString chosen = QFileDialog::getOpenFileName(this, QString(),
        logo.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : logo,
        QStringLiteral("Bitmaps (*.bmp)"));
    // A cancelled dialog returns an empty name, and the present logo then stays.
    if (!chosen.isEmpty())
        txtLogo->setText(chosen);
    // Called directly because filling the box from code is not a loss of focus and would otherwise
    // go without a check.
    txtLogo_LostFocus();
}

void frmOptions::cmdDateShowFrom_Click()
{
    PickDateInto(txtDateShowFrom);
}

void frmOptions::cmdDown_Click(int index)
{
    // Indexes 0 and 1 change the row height by 10, indexes 2 and 3 the font size by 1; even ones
    // add and odd ones subtract. Index 1 turns 300 into 290, and index 2 turns 10 into 11. Limits
    // are not checked here but in CheckNumberBoxes on Apply.
    QLineEdit* box = index < 2 ? txtGridRowHeight : txtFontSize;
    const int step = index < 2 ? 10 : 1;
    const double value = vb::Val(box->text()) + (index % 2 == 0 ? step : -step);
    box->setText(vb::CStr(value));
}

void frmOptions::txtSMSStatus_Change()
{
    // The state is read from the text itself: whatever is not the text of message 242 counts as
    // started, even an empty box. The button caption follows from this, with 248 when started and
    // 247 when not.
    const bool started = txtSMSStatus->text() != MessageText(242);
    cmdStartSMS->setText(MessageText(started ? 248 : 247));
    // A stopped task has no owner. Clearing the box triggers txtSMSTaskPC_Change, which makes the
    // start button usable on this computer.
    if (!started)
        txtSMSTaskPC->clear();
    cmdSMSRunNow->setEnabled(started);
}

void frmOptions::txtSMSTaskPC_Change()
{
    // Only the computer that created the task may stop it.
    const QString owner = txtSMSTaskPC->text();
    // With an owner of OFFICE1 the button is usable on OFFICE1 and greyed on OFFICE2. With no
    // owner it is usable everywhere.
    cmdStartSMS->setEnabled(owner.isEmpty() || owner == GetMachineName());
}

void frmOptions::cmdStartSMS_Click()
{
    const QString title = QStringLiteral("SMS Scheduler");
    if (txtSMSStatus->text() != MessageText(242)) {
        // The boxes change only after the task has really been deleted. If that fails, the window
        // goes on showing it as started and nothing is saved.
        const taskscheduler::Outcome deleted = taskscheduler::DeleteTask(HarklineTask().name);
        if (!deleted) {
            MsgBox(QStringLiteral("The SMS scheduler could not be stopped: ") + deleted.error,
                vbOKOnly | vbExclamation, title);
            return;
        }
        txtSMSStatus->setText(MessageText(242));
        txtSMSTaskPC->clear();
    } else {
        ShowSchTasksLogin(this);
        const taskscheduler::Outcome created = taskscheduler::CreateDailyTask(HarklineTask());
        if (!created) {
            MsgBox(QStringLiteral("The SMS scheduler could not be started: ") + created.error,
                vbOKOnly | vbExclamation, title);
            return;
        }
        // Opening the file with truncation creates it empty, or empties one that is already there;
        // nothing is written to it. If it cannot be opened, the start goes on without it.
        QFile marker(programfolder::Path(QStringLiteral("SchTasks.cmd")));
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.close();
        txtSMSStatus->setText(MessageText(243));
        txtSMSTaskPC->setText(GetMachineName());
    }
    // This is the full Apply, so the number boxes are checked and other edits in the window are
    // sent along with the new status and owner.
    cmdApply_Click();
}

void frmOptions::cmdSMSRunNow_Click()
{
    // Uses the same task name as starting and stopping, so there has to be a task first.
    // txtSMSStatus_Change keeps this button greyed while the status says stopped.
    const taskscheduler::Outcome run = taskscheduler::RunTaskNow(HarklineTask().name);
    if (!run) {
        MsgBox(QStringLiteral("The SMS scheduler could not be run: ") + run.error,
            vbOKOnly | vbExclamation, QStringLiteral("SMS Scheduler"));
        return;
    }
    // The run has no window of its own: without a word here nothing would seem to happen.
    MsgBox(QStringLiteral("The SMS run has been started: the drivers' coming jobs go to their "
                          "mobiles now. What was sent, and why a job got no message, is "
                          "written to %1.")
               .arg(QDir::toNativeSeparators(programfolder::Path(QStringLiteral("Harkline.log")))),
        vbOKOnly | vbInformation, QStringLiteral("SMS Scheduler"));
}
