#pragma once
// The company settings a Pellmark run reads once, at its start.
#include <QString>

struct PellmarkSettings {
    QString standardTime = QStringLiteral("1"); // 'RG' chkUseStandardTime: "1" for 12-hour times
    QString suppressAcctName; // chkSuppressCustomerOnFarmout: "1" shows the account, not the name
    QString appDateFormat; // cboAppDateFormat
    QString hashId; // txtCompanyHashID: the instance id of the response links
    QString language = QStringLiteral("English");
    QString receiveEmail; // 'DI' SchedRecEmail: "1" when the dispatcher hears of each response
    QString dispatcherEmail; // 'DI' SchedRecip, only with receiveEmail "1"
    int excludeSpcInstSMS = 0;
    int excludeCancelled = 0;
    int excludeEmail = 0;
    int blindCopySelf = 0; // chkBliindCopyToSelf
};

// Whether times are shown in the 12-hour form.
bool UsesStandardTime(const PellmarkSettings& settings);

// Reads the settings of the current company (gstrCompanyID); a missing or empty value
// keeps its default.
PellmarkSettings LoadPellmarkSettings();
