#pragma once
// The options window. It is loaded hidden on first use and stays loaded: its marked
// controls (dynamic property "tag") are the company's live settings, which other code
// reads directly. OK and Cancel only hide it.
#include "modTQOnline.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmOptions : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString strOrigLogoPath MEMBER strOrigLogoPath)

public:
    explicit frmOptions(QWidget* parent = nullptr);

    void LoadOptions();
    // False (and said why) while the stored settings could not be read: the defaults the
    // boxes show then must not be stored over them.
    bool SaveOptions();
    // The value of the code in the rows the last LoadOptions fetched; "" when none.
    QString FindSettingValue(const QString& code) const;

    // The marked controls, in window order, with their current values.
    QList<OnlineSetting> MarkedSettings() const;
    // What the clerk calls the setting of the control of that name: its text or its label.
    QString OptionCaption(const QString& name) const;

    // False, nothing saved, when a number box holds no number (the box is shown and named)
    // or the stored options could not be read; the window stays as it is.
    bool cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSendID_Click();
    // Unlocks the company name after a question; Apply or OK stores it.
    void cmdChangeTitle_Click();
    void cmdStartSMS_Click();
    void cmdSMSRunNow_Click();

    // The logo path as it was when the window was last shown (the invoice logo uses it).
    QString strOrigLogoPath;

    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;
    QRadioButton* optTRUE = nullptr;
    QRadioButton* optFALSE = nullptr;
    QLabel* lblPleaseWait = nullptr;

    // SMS
    QLineEdit* txtMaxMessageLength = nullptr;
    QLineEdit* txtTelephoneCountryCode = nullptr;
    QLineEdit* txtSMSPasswordEncrypt = nullptr;
    QComboBox* cboUTCOffset = nullptr;
    QLineEdit* txtSMSTaskPC = nullptr;
    QLineEdit* txtSMSStatus = nullptr;
    QComboBox* cboNumHrsAdvanceHarkline = nullptr;
    QLineEdit* txtSMSFromPhone = nullptr;
    QLineEdit* txtSMSUsername = nullptr;
    QLineEdit* txtSMSPassword = nullptr;
    // The Harkline task: start or stop, and run at once.
    QPushButton* cmdStartSMS = nullptr;
    QPushButton* cmdSMSRunNow = nullptr;
    // Invoicing
    QComboBox* txtPayTerms = nullptr;
    // Other Settings
    QCheckBox* chkBliindCopyToSelf = nullptr;
    QCheckBox* chkExcludeEmailFromDispatch = nullptr;
    QCheckBox* chkExcludeCancelledOrdersFromReminders = nullptr;
    QCheckBox* chkExcludeSpcInstSMS = nullptr;
    QCheckBox* chkSuppressRealtimeDispatchGet = nullptr;
    QCheckBox* chkSuppressVersionLog = nullptr;
    QCheckBox* chkDateConflictErrType = nullptr;
    QCheckBox* chkEnablePermitValidation = nullptr;
    QCheckBox* chkEnableLoginSecurity = nullptr;
    QCheckBox* chkPromptSendResConfirm = nullptr;
    QCheckBox* chkSuppressPrevBal = nullptr;
    QCheckBox* chkCheckUpdates = nullptr;
    QCheckBox* chkUseStandardTime = nullptr;
    QCheckBox* chkShowSplash = nullptr;
    QCheckBox* chkRetainDate = nullptr;
    QCheckBox* chkDeleteAcct = nullptr;
    QCheckBox* chkAutoAccount = nullptr;
    QCheckBox* chkSuppressCustomerOnFarmout = nullptr;
    // Credit Card Processing
    QComboBox* cboMerchantAccountType = nullptr;
    QLineEdit* txtXChargeLocalTran = nullptr;
    QComboBox* cboMerchantProcessor = nullptr;
    QLineEdit* txtMerchantAccoun = nullptr;
    QLineEdit* txtCardTakeoverMinutes = nullptr;
    QLabel* lblXChargeLocalTran = nullptr;
    QLabel* lblMerchantAccountType = nullptr;
    // FTP (Upload)
    QLineEdit* txtFTPSubdirectory = nullptr;
    QLineEdit* txtFTPPswdEncrypt = nullptr;
    QLineEdit* txtFTPLogin = nullptr;
    QLineEdit* txtFTPServer = nullptr;
    QLineEdit* txtFTPPswdPLAIN = nullptr;
    // Calculations
    QCheckBox* chkDisplayAltCCInvoice = nullptr;
    QLineEdit* txtCCSurchargePC = nullptr;
    QLineEdit* txtFuelSurcharge = nullptr;
    QRadioButton* optModePerHour = nullptr;
    QRadioButton* optModeFlatRate = nullptr;
    QLineEdit* txtAirportFee = nullptr;
    QCheckBox* chkIncludeMisc = nullptr;
    QCheckBox* chkMinOneHourCharge = nullptr;
    QCheckBox* chkHalfHrIncrement = nullptr;
    QCheckBox* chkDoNotApplyTaxOnGratuity = nullptr;
    // Display
    QLineEdit* txtCurrencySymbol = nullptr;
    QComboBox* cboAppDateFormat = nullptr;
    QLineEdit* txtFontSize = nullptr;
    QLineEdit* txtGridColour = nullptr;
    QLineEdit* txtGridRowHeight = nullptr;
    QLineEdit* txtDateShowFrom = nullptr;
    QLineEdit* txtBaseCountry = nullptr;
    QLineEdit* txtBaseState = nullptr;
    QLineEdit* txtBaseCity = nullptr;
    QList<QPushButton*> cmdDown;
    QPushButton* cmdDateShowFrom = nullptr;
    // Defaults
    QComboBox* cboStartupForm = nullptr;
    QLineEdit* txtFirstRunYN = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtCompanyHashID = nullptr;
    QLineEdit* txtLogo = nullptr;
    QLineEdit* txtIcon = nullptr;
    QLineEdit* txtLocationDB = nullptr;
    QPushButton* cmdLogo = nullptr;
    QPushButton* cmdSendID = nullptr;
    QPushButton* cmdChangeTitle = nullptr;
    QLabel* lblTitleSource = nullptr; // where the company name comes from
    // Invoicing (rest)
    QLineEdit* txtGSTReg = nullptr;
    QLineEdit* txtGSTPercent = nullptr;
    QLineEdit* txtPayableTo = nullptr;
    QLineEdit* txtAddress = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtNumPagesPrint = nullptr;
    QCheckBox* chkDisplay = nullptr;
    QCheckBox* chkSuppressPrint = nullptr;
    QLineEdit* txtTaxName = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    bool CheckNumberBoxes();
    void Form_Load();
    // False when the service could not be reached and the user chose to quit.
    bool LoadOptionsOrQuit();
    void CompanySetup();
    void StoreCompanyId(const QString& id);
    void ApplyMerchantProcessorRule();
    void ReadCompanyCardSetup();
    void txtSMSStatus_Change();
    void txtSMSTaskPC_Change();
    void LostFocus(QObject* control);
    void txtCompanyHashID_LostFocus();
    void txtLogo_LostFocus();
    void cmdLogo_Click();
    void cmdDateShowFrom_Click();
    void cmdDown_Click(int index);
    void SetControlValue(QWidget* control, const QString& tag, const QString& value);
    QVariant ControlState(QWidget* control) const;
    void RestoreControlState(QWidget* control, const QVariant& state);
    template <class T> T* Marked(T* control, const char* name, const char* tag);

    QList<QWidget*> m_tagged; // in creation order: the order the settings batch follows
    QueryResult m_loaded; // the rows of the last LoadOptions
    // What this window's Applies stored since, over m_loaded: only a change is sent.
    QHash<QString, QString> m_saved;
    // What the boxes showed once loaded (stored values, else the defaults and this
    // computer's own): an Apply sends only what differs from it, never a default or a
    // station's locale over what another station stored.
    QHash<QString, QString> m_shown;
    void RememberShownOptions();
    QString m_rememberedId;
    QHash<QWidget*, QVariant> m_shownState;
    QString m_shownCompanyId;
};

// The options window of this run: created hidden and loaded on first use.
frmOptions& Options();
// Whether it has been created; nothing is loaded by asking.
bool OptionsLoaded();
// Deletes it (the program's end, or a test that starts over).
void UnloadOptions();
