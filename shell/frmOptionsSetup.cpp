// The company database set-up of the options window, its "Email Instance ID" and the one
// options window of the run.
#include "commandregistry.h"
#include "frmOptions.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "modCompanySetup.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modOptions.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "smtpmail.h"
#include "sqltext.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {

QPointer<frmOptions>& TheOptions()
{
    static QPointer<frmOptions> window;
    return window;
}

} // namespace

bool frmOptions::LoadOptionsOrQuit()
{
    for (;;) {
        // A value that was never stored reads as "Error", which is a well-formed id.
        const QString stored
            = GetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB")).trimmed();
        const bool named = IsStoredSettingValue(stored) && IsWellFormedCompanyId(stored);
        // A first start asks about a company only when there is a service to ask; a request
        // of the start may still be waiting for its reply, and would make this one Busy.
        if (!named)
            httpclient::WaitWhileBusy(QEventLoop::ExcludeUserInputEvents);
        const bool reached = named || httpclient::CheckConnection(installation::ServiceBase());
        if (reached) {
            LoadOptions();
            // Without an answer nothing is known of the named company: neither the set-up's
            // question nor a new company.
            if (!named || !m_loaded.IsNoAnswer())
                return true;
        }
        // The service answered: the company is not there, which no retry mends.
        if (named && LastOnlineStatus() == OnlineStatus::SqlError
            && LastOnlineError() == QLatin1String("unknown company")) {
            const QString prompt
                = QStringLiteral("The data service at %1 answered, but it holds no company %2 "
                                 "(unknown company), which this program folder names.\n\n"
                                 "If this computer is to work for another company, or the id "
                                 "was mistyped, choose Yes to set the company up again. If "
                                 "the office's data service is another one, set ServiceHost in "
                                 "%3 to it and choose No to try again. Cancel quits the "
                                 "program.")
                      .arg(installation::ServiceBase(), stored,
                          programfolder::Path(QStringLiteral("installation.ini")));
            const int answer = MsgBox(prompt, vbYesNoCancel | vbExclamation, MessageText(21));
            if (answer == vbYes) {
                txtCompanyHashID->clear();
                return true;
            }
            if (answer != vbNo) {
                EndProgram();
                return false;
            }
            continue;
        }
        QString prompt = ServiceUnreachableText();
        // The reason, unless it is that same sentence.
        if (const QString why = OnlineFailureReason(); named && !prompt.contains(why))
            prompt += QStringLiteral(" (%1)").arg(why);
        prompt += QStringLiteral("\n\nCheck that it is running and that ServiceHost in %1 names "
                                 "it, then choose Retry. Cancel quits the program.")
                      .arg(programfolder::Path(QStringLiteral("installation.ini")));
        if (MsgBox(prompt, vbRetryCancel | vbExclamation, MessageText(21)) != vbRetry) {
            EndProgram();
            return false;
        }
    }
}

void frmOptions::CompanySetup()
{
    QString id;
    if (MsgBox(MessageText(348), vbYesNo | vbQuestion, MessageText(345)) == vbYes) {
        // The typed id is trimmed before it is checked, sent and stored: a blank copied
        // with it would name another database.
        // A mistyped id is said with what is wrong, and typed again (what was typed offered).
        for (;;) {
            id = InputBox(MessageText(344), MessageText(345), id).trimmed();
            if (id.isEmpty()) {
                EndProgram();
                return;
            }
            bool idAtFault = true;
            const QString problem = InstanceIdProblem(id, &idAtFault);
            if (problem.isEmpty())
                break;
            if (MsgBox(InstanceIdRetryPrompt(problem, idAtFault), vbRetryCancel | vbExclamation,
                    MessageText(345))
                != vbRetry) {
                EndProgram();
                return;
            }
        }
        txtCompanyHashID->setText(id);
        gstrCompanyID = id;
        LoadOptions();
        // The load puts the registry's old value into the hidden box; it follows the new id.
        txtLocationDB->setText(id);
    } else {
        id = GetNewCompanyID().trimmed();
        // Without a usable id nothing is stored, so the next start asks again.
        if (!IsWellFormedCompanyId(id)) {
            MsgBox(
                QStringLiteral("A new Instance ID could not be obtained from the service. "
                               "Please check the Internet connection and start the program again."),
                vbOKOnly | vbCritical, MessageText(21));
            EndProgram();
            return;
        }
        txtCompanyHashID->setText(id);
        gstrCompanyID = id;
        txtLocationDB->setText(id);
        // A new company has no stored options: the defaults shown are its options.
        m_loaded = QueryResult::NoRows();
        SendInstallationNotice(id);
    }
    StoreCompanyId(id);
}

void frmOptions::StoreCompanyId(const QString& id)
{
    SetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB"), txtCompanyHashID->text());
    ReplaceStoredCode(QStringLiteral("RG"), QStringLiteral("txtCompanyHashID"), id,
        QStringLiteral("RegistryText"));
}

void frmOptions::cmdSendID_Click()
{
    BusyCursor busy;
    const QString address = InputBox(QStringLiteral("Enter Email Address to Send To:"),
        QStringLiteral("Email"), txtEmail->text());
    if (address.isEmpty())
        return;
    SmtpSettings smtp;
    LoadSmtpSettings(smtp);
    SmtpMail oSMTP;
    ApplySmtpSettings(smtp, oSMTP);
    oSMTP.sendTo = address;
    oSMTP.textBody = txtCompanyHashID->text();
    oSMTP.subject = QStringLiteral("Tavelle Quorvik Instance ID");
    QString error;
    oSMTP.onError = [&error](int number, const QString& description) {
        error = description + QStringLiteral(": ") + QString::number(number);
    };
    if (!oSMTP.Send()) {
        SetBusyCursor(false);
        MsgBox(error, vbOKOnly | vbCritical, MessageText(21));
        return;
    }
    SetBusyCursor(false);
    MsgBox(QStringLiteral("INSTANCE_ID HAS BEEN SENT TO ") + address, vbOKOnly, MessageText(189));
}

frmOptions& Options()
{
    QPointer<frmOptions>& window = TheOptions();
    if (!window) {
        window = new frmOptions;
        // Dates and times everywhere follow the live boxes of this window.
        SetDisplayOptionsProvider([guard = QPointer<frmOptions>(window)] {
            DisplayOptions options;
            if (guard) {
                options.appDateFormat = guard->cboAppDateFormat->currentText();
                options.standardTime = guard->chkUseStandardTime->checkState() == Qt::Checked;
            }
            return options;
        });
    }
    return *window;
}

bool OptionsLoaded()
{
    return !TheOptions().isNull();
}

void UnloadOptions()
{
    delete TheOptions().data();
    SetDisplayOptionsProvider({});
}
