#pragma once
// The options window's boxes as the program reads them: one accessor per option, named after
// its box, each reading the live options window (loaded hidden on first use) as the program
// always has, so a change in the window counts at once. A text accessor takes what to read when
// the window or its box is missing (tests, and a run before the login, have none).
#include <QString>

namespace option {

// A read that is no reason to load the settings (a list's look, a report's database) takes
// IfLoaded: the box only while something else has the window loaded, else what is missing.
enum class Reach { Load, IfLoaded };

QString Title(const QString& missing = {}); // txtTitle: the company name
QString Address(const QString& missing = {}); // txtAddress: the company address
QString City(const QString& missing = {}); // txtCity: "City, Province, Postal Code, Country"
QString Phone(const QString& missing = {}); // txtPhone: "Telephone, Fax"
QString Email(const QString& missing = {}); // txtEmail: the company e-mail
QString Logo(const QString& missing = {}); // txtLogo: the logo picture file
QString Icon(const QString& missing = {}); // txtIcon: the windows' icon file
// txtCurrencySymbol: at most 3 characters
QString CurrencySymbol(const QString& missing = {}, Reach reach = Reach::Load);
QString GstPercent(const QString& missing = {}); // txtGSTPercent: the tax percent as typed
QString GstRegistration(const QString& missing = {}); // txtGSTReg: the tax registration
QString TaxName(const QString& missing = {}); // txtTaxName: the tax's name
QString PayTerms(const QString& missing = {}); // txtPayTerms: the payment terms
// txtPayableTo: cheques payable to (blank: the company name)
QString PayableTo(const QString& missing = {});
// txtCCSurchargePC: the card surcharge percent
QString CardSurchargePercent(const QString& missing = {});
QString FuelSurcharge(const QString& missing = {}); // txtFuelSurcharge: the fuel surcharge percent
QString AirportFee(const QString& missing = {}); // txtAirportFee: the airport fee
bool DoNotApplyTaxOnGratuity(); // chkDoNotApplyTaxOnGratuity
bool IncludeMisc(); // chkIncludeMisc: the misc. amount is in the discount base
bool MinOneHourCharge(); // chkMinOneHourCharge
bool HalfHourIncrement(); // chkHalfHrIncrement: hours billed at half-hour increments
bool ModeFlatRate(); // optModeFlatRate: flat rates (else hourly)
QString MerchantProcessor(const QString& missing = {}); // cboMerchantProcessor
QString MerchantAccountType(const QString& missing = {}); // cboMerchantAccountType
QString MerchantAccount(const QString& missing = {}); // txtMerchantAccoun: the merchant account
// txtXChargeLocalTran: the processor's connection
QString CardProcessorConnection(const QString& missing = {});
// The company's stored rows (Code, Description1) of the four boxes above: another station may
// have set them since this one's Options were read.
QString CompanyCardSetupSQL();
// txtCardTakeoverMinutes: after how many minutes another station may finish a card sale or
// card void that a station left; 10 when the box is missing or holds no whole number
int CardTakeoverMinutes();
QString NumPagesPrint(const QString& missing = {}); // txtNumPagesPrint: the copies to print
bool SuppressPrint(); // chkSuppressPrint
bool Display(); // chkDisplay: show the document
bool SuppressPrevBal(); // chkSuppressPrevBal: no previous balance on an invoice
bool DisplayAltCCInvoice(); // chkDisplayAltCCInvoice: the card-payment total on an invoice
bool SuppressCustomerOnFarmout(); // chkSuppressCustomerOnFarmout
bool BlindCopyToSelf(); // chkBliindCopyToSelf: a copy of each mail to the sender
QString FtpServer(const QString& missing = {}); // txtFTPServer: the invoice upload server
QString FtpLogin(const QString& missing = {}); // txtFTPLogin
// txtFTPPswdEncrypt: scrambled with the mail key
QString FtpPasswordScrambled(const QString& missing = {});
QString FtpSubdirectory(const QString& missing = {}); // txtFTPSubdirectory
// txtLocationDB: the database the list grids read
QString LocationDB(const QString& missing = {}, Reach reach = Reach::Load);
// txtFontSize: the list grids' font size; 10 when the box is missing
double FontSize(Reach reach = Reach::Load);
// txtGridRowHeight: in twips; 300 when the box is missing
double GridRowHeight(Reach reach = Reach::Load);
QString GridColour(const QString& missing = {}); // txtGridColour: a colour number
QString DateShowFrom(const QString& missing = {}); // txtDateShowFrom: the trips list's first date
QString BaseCity(const QString& missing = {}); // txtBaseCity
QString BaseState(const QString& missing = {}); // txtBaseState
QString BaseCountry(const QString& missing = {}); // txtBaseCountry
bool SuppressRealtimeDispatchGet(); // chkSuppressRealtimeDispatchGet
bool PromptSendResConfirm(); // chkPromptSendResConfirm
bool DateConflictErrType(); // chkDateConflictErrType: a conflict is an error (else a warning)
bool EnablePermitValidation(); // chkEnablePermitValidation
bool RetainDate(); // chkRetainDate: a new trip keeps the last date
bool AutoAccount(); // chkAutoAccount: new account ids from the counter
bool DeleteAcct(); // chkDeleteAcct: a deleted account is removed (else marked)
bool CheckUpdates(); // chkCheckUpdates
// txtCompanyHashID: the instance id of the service's pages; the stored setting when the window
// or its box is missing (asked only then)
QString CompanyHashID();
// cboStartupForm: the window the program starts with
QString StartupForm(const QString& missing = {});

} // namespace option
