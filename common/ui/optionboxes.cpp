/*
 * Reads single options straight from the widgets of the frmOptions window. Each accessor passes a
 * widget name to BoxText or BoxTicked, which find the widget through OptionsBox and convert its
 * state to text or a bool. Nothing is cached, so every call looks the widget up again and sees its
 * current content. The names are plain strings matched at run time: a renamed widget causes no
 * build error, its accessor just falls back to its missing value.
 */
#include "optionboxes.h"

#include "modStoredSettings.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Load may create the window as a side effect, while IfLoaded only looks for one that exists. The
// search by name covers all nested children, so a box may sit inside a frame or tab page. Null
// means that the window or the widget was not found.
QWidget* OptionsBox(const char* name, option::Reach reach = option::Reach::Load)
{
    const QString window = QStringLiteral("frmOptions");
    QWidget* options = reach == option::Reach::Load ? LoadWindow(window) : LoadedWindow(window);
    return options ? options->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

// A box's or list's text, a check or option button as "1"/"0".
QString BoxText(const char* name, const QString& missing, option::Reach reach = option::Reach::Load)
{
    // The fallback covers a widget that is absent or of another class. A box that exists but is
    // blank returns its empty text, not missing.
    QWidget* widget = OptionsBox(name, reach);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        return box->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return missing;
}

// An absent button reads as not ticked, so a caller cannot tell a missing option from one switched
// off.
bool BoxTicked(const char* name)
{
    auto* button = qobject_cast<QAbstractButton*>(OptionsBox(name));
    return button && button->isChecked();
}

} // namespace

namespace option {

QString Title(const QString& missing)
{
    return BoxText("txtTitle", missing);
}

QString Address(const QString& missing)
{
    return BoxText("txtAddress", missing);
}

QString City(const QString& missing)
{
    return BoxText("txtCity", missing);
}

QString Phone(const QString& missing)
{
    return BoxText("txtPhone", missing);
}

QString Email(const QString& missing)
{
    return BoxText("txtEmail", missing);
}

QString Logo(const QString& missing)
{
    return BoxText("txtLogo", missing);
}

QString Icon(const QString& missing)
{
    return BoxText("txtIcon", missing);
}

// The caller chooses the reach; with IfLoaded this returns missing instead of bringing up the
// options window.
QString CurrencySymbol(const QString& missing, Reach reach)
{
    return BoxText("txtCurrencySymbol", missing, reach);
}

QString GstPercent(const QString& missing)
{
    return BoxText("txtGSTPercent", missing);
}

QString GstRegistration(const QString& missing)
{
    return BoxText("txtGSTReg", missing);
}

QString TaxName(const QString& missing)
{
    return BoxText("txtTaxName", missing);
}

QString PayTerms(const QString& missing)
{
    return BoxText("txtPayTerms", missing);
}

QString PayableTo(const QString& missing)
{
    return BoxText("txtPayableTo", missing);
}

QString CardSurchargePercent(const QString& missing)
{
    return BoxText("txtCCSurchargePC", missing);
}

QString FuelSurcharge(const QString& missing)
{
    return BoxText("txtFuelSurcharge", missing);
}

QString AirportFee(const QString& missing)
{
    return BoxText("txtAirportFee", missing);
}

bool DoNotApplyTaxOnGratuity()
{
    return BoxTicked("chkDoNotApplyTaxOnGratuity");
}

bool IncludeMisc()
{
    return BoxTicked("chkIncludeMisc");
}

bool MinOneHourCharge()
{
    return BoxTicked("chkMinOneHourCharge");
}

bool HalfHourIncrement()
{
    return BoxTicked("chkHalfHrIncrement");
}

// This is an option button; BoxTicked reads it like a check box because both are QAbstractButton.
bool ModeFlatRate()
{
    return BoxTicked("optModeFlatRate");
}

QString MerchantProcessor(const QString& missing)
{
    return BoxText("cboMerchantProcessor", missing);
}

QString MerchantAccountType(const QString& missing)
{
    return BoxText("cboMerchantAccountType", missing);
}

// The widget name is spelled this way here and in CompanyCardSetupSQL, so the two have to change
// together.
QString MerchantAccount(const QString& missing)
{
    return BoxText("txtMerchantAccoun", missing);
}

QString CardProcessorConnection(const QString& missing)
{
    return BoxText("txtXChargeLocalTran", missing);
}

// Returns only the query text; running it is up to the caller. The codes are the widget names used
// by the four accessors above, and with no ORDER BY the rows must be matched by Code, not by
// position.
QString CompanyCardSetupSQL()
{
    return QStringLiteral("SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'RG' AND "
                          "Code IN ('cboMerchantProcessor', 'txtXChargeLocalTran', "
                          "'txtMerchantAccoun', 'cboMerchantAccountType')");
}

int CardTakeoverMinutes()
{
    bool ok = false;
    const int minutes = BoxText("txtCardTakeoverMinutes", QString()).trimmed().toInt(&ok);
    // "0" is accepted and gives 0, and " 15 " gives 15 after trimming. A blank box, "7.5" and "-5"
    // all give 10.
    return ok && minutes >= 0 ? minutes : 10;
}

QString NumPagesPrint(const QString& missing)
{
    return BoxText("txtNumPagesPrint", missing);
}

bool SuppressPrint()
{
    return BoxTicked("chkSuppressPrint");
}

bool Display()
{
    return BoxTicked("chkDisplay");
}

bool SuppressPrevBal()
{
    return BoxTicked("chkSuppressPrevBal");
}

bool DisplayAltCCInvoice()
{
    return BoxTicked("chkDisplayAltCCInvoice");
}

bool SuppressCustomerOnFarmout()
{
    return BoxTicked("chkSuppressCustomerOnFarmout");
}

bool BlindCopyToSelf()
{
    return BoxTicked("chkBliindCopyToSelf");
}

QString FtpServer(const QString& missing)
{
    return BoxText("txtFTPServer", missing);
}

QString FtpLogin(const QString& missing)
{
    return BoxText("txtFTPLogin", missing);
}

// Returns the box's text unchanged, so the caller receives the scrambled form.
QString FtpPasswordScrambled(const QString& missing)
{
    return BoxText("txtFTPPswdEncrypt", missing);
}

QString FtpSubdirectory(const QString& missing)
{
    return BoxText("txtFTPSubdirectory", missing);
}

QString LocationDB(const QString& missing, Reach reach)
{
    return BoxText("txtLocationDB", missing, reach);
}

// The default is passed as text, so it takes the same conversion as a typed size. It stands in for
// a missing box, not for a blank one.
double FontSize(Reach reach)
{
    return vb::Val(BoxText("txtFontSize", QStringLiteral("10"), reach));
}

// Works like FontSize, and with IfLoaded a list can be drawn at the default height before the
// options window exists.
double GridRowHeight(Reach reach)
{
    return vb::Val(BoxText("txtGridRowHeight", QStringLiteral("300"), reach));
}

QString GridColour(const QString& missing)
{
    return BoxText("txtGridColour", missing);
}

QString DateShowFrom(const QString& missing)
{
    return BoxText("txtDateShowFrom", missing);
}

QString BaseCity(const QString& missing)
{
    return BoxText("txtBaseCity", missing);
}

QString BaseState(const QString& missing)
{
    return BoxText("txtBaseState", missing);
}

QString BaseCountry(const QString& missing)
{
    return BoxText("txtBaseCountry", missing);
}

bool SuppressRealtimeDispatchGet()
{
    return BoxTicked("chkSuppressRealtimeDispatchGet");
}

bool PromptSendResConfirm()
{
    return BoxTicked("chkPromptSendResConfirm");
}

bool DateConflictErrType()
{
    return BoxTicked("chkDateConflictErrType");
}

bool EnablePermitValidation()
{
    return BoxTicked("chkEnablePermitValidation");
}

bool RetainDate()
{
    return BoxTicked("chkRetainDate");
}

bool AutoAccount()
{
    return BoxTicked("chkAutoAccount");
}

bool DeleteAcct()
{
    return BoxTicked("chkDeleteAcct");
}

bool CheckUpdates()
{
    return BoxTicked("chkCheckUpdates");
}

// Does not go through BoxText, because its fallback is an argument and the stored setting would
// then be read on every call, even with the box present.
QString CompanyHashID()
{
    if (auto* box = qobject_cast<QLineEdit*>(OptionsBox("txtCompanyHashID")))
        return box->text();
    // Reached when the box is absent; a blank box returns its empty text above.
    return GetStoredSetting(QString(), QStringLiteral("txtCompanyHashID"));
}

QString StartupForm(const QString& missing)
{
    return BoxText("cboStartupForm", missing);
}

} // namespace option
