#include "optionboxes.h"

#include "vbruntime.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

QWidget* Box(const char* name)
{
    QWidget* options = LoadWindow(QStringLiteral("frmOptions"));
    return options ? options->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

// A box's or list's text, a check or option button as "1"/"0".
QString Text(const char* name, const QString& missing)
{
    QWidget* widget = Box(name);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        return box->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return missing;
}

bool Ticked(const char* name)
{
    auto* button = qobject_cast<QAbstractButton*>(Box(name));
    return button && button->isChecked();
}

} // namespace

namespace option {

QString Title(const QString& missing)
{
    return Text("txtTitle", missing);
}

QString Address(const QString& missing)
{
    return Text("txtAddress", missing);
}

QString City(const QString& missing)
{
    return Text("txtCity", missing);
}

QString Phone(const QString& missing)
{
    return Text("txtPhone", missing);
}

QString Email(const QString& missing)
{
    return Text("txtEmail", missing);
}

QString Logo(const QString& missing)
{
    return Text("txtLogo", missing);
}

QString Icon(const QString& missing)
{
    return Text("txtIcon", missing);
}

QString CurrencySymbol(const QString& missing)
{
    return Text("txtCurrencySymbol", missing);
}

QString GstPercent(const QString& missing)
{
    return Text("txtGSTPercent", missing);
}

QString GstRegistration(const QString& missing)
{
    return Text("txtGSTReg", missing);
}

QString TaxName(const QString& missing)
{
    return Text("txtTaxName", missing);
}

QString PayTerms(const QString& missing)
{
    return Text("txtPayTerms", missing);
}

QString PayableTo(const QString& missing)
{
    return Text("txtPayableTo", missing);
}

QString CardSurchargePercent(const QString& missing)
{
    return Text("txtCCSurchargePC", missing);
}

QString FuelSurcharge(const QString& missing)
{
    return Text("txtFuelSurcharge", missing);
}

QString AirportFee(const QString& missing)
{
    return Text("txtAirportFee", missing);
}

bool DoNotApplyTaxOnGratuity()
{
    return Ticked("chkDoNotApplyTaxOnGratuity");
}

bool IncludeMisc()
{
    return Ticked("chkIncludeMisc");
}

bool MinOneHourCharge()
{
    return Ticked("chkMinOneHourCharge");
}

bool HalfHourIncrement()
{
    return Ticked("chkHalfHrIncrement");
}

bool ModeFlatRate()
{
    return Ticked("optModeFlatRate");
}

QString MerchantProcessor(const QString& missing)
{
    return Text("cboMerchantProcessor", missing);
}

QString MerchantAccountType(const QString& missing)
{
    return Text("cboMerchantAccountType", missing);
}

QString MerchantAccount(const QString& missing)
{
    return Text("txtMerchantAccoun", missing);
}

QString CardProcessorConnection(const QString& missing)
{
    return Text("txtXChargeLocalTran", missing);
}

QString NumPagesPrint(const QString& missing)
{
    return Text("txtNumPagesPrint", missing);
}

bool SuppressPrint()
{
    return Ticked("chkSuppressPrint");
}

bool Display()
{
    return Ticked("chkDisplay");
}

bool SuppressPrevBal()
{
    return Ticked("chkSuppressPrevBal");
}

bool DisplayAltCCInvoice()
{
    return Ticked("chkDisplayAltCCInvoice");
}

bool SuppressCustomerOnFarmout()
{
    return Ticked("chkSuppressCustomerOnFarmout");
}

bool BlindCopyToSelf()
{
    return Ticked("chkBliindCopyToSelf");
}

QString FtpServer(const QString& missing)
{
    return Text("txtFTPServer", missing);
}

QString FtpLogin(const QString& missing)
{
    return Text("txtFTPLogin", missing);
}

QString FtpPasswordScrambled(const QString& missing)
{
    return Text("txtFTPPswdEncrypt", missing);
}

QString FtpSubdirectory(const QString& missing)
{
    return Text("txtFTPSubdirectory", missing);
}

QString LocationDB(const QString& missing)
{
    return Text("txtLocationDB", missing);
}

double FontSize()
{
    return vb::Val(Text("txtFontSize", QStringLiteral("10")));
}

double GridRowHeight()
{
    return vb::Val(Text("txtGridRowHeight", QStringLiteral("300")));
}

QString GridColour(const QString& missing)
{
    return Text("txtGridColour", missing);
}

QString DateShowFrom(const QString& missing)
{
    return Text("txtDateShowFrom", missing);
}

QString BaseCity(const QString& missing)
{
    return Text("txtBaseCity", missing);
}

QString BaseState(const QString& missing)
{
    return Text("txtBaseState", missing);
}

QString BaseCountry(const QString& missing)
{
    return Text("txtBaseCountry", missing);
}

bool SuppressRealtimeDispatchGet()
{
    return Ticked("chkSuppressRealtimeDispatchGet");
}

bool PromptSendResConfirm()
{
    return Ticked("chkPromptSendResConfirm");
}

bool DateConflictErrType()
{
    return Ticked("chkDateConflictErrType");
}

bool EnablePermitValidation()
{
    return Ticked("chkEnablePermitValidation");
}

bool RetainDate()
{
    return Ticked("chkRetainDate");
}

bool AutoAccount()
{
    return Ticked("chkAutoAccount");
}

bool DeleteAcct()
{
    return Ticked("chkDeleteAcct");
}

bool CheckUpdates()
{
    return Ticked("chkCheckUpdates");
}

QString StartupForm(const QString& missing)
{
    return Text("cboStartupForm", missing);
}

} // namespace option
