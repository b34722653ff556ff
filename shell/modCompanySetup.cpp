#include "modCompanySetup.h"

#include "ansi.h"
#include "httpclient.h"
#include "installation.h"
#include "modMD5.h"
#include "modMessages.h"
#include "modOptions.h"
#include "modTQOnline.h"
#include "msgbox.h"

#include <QUrl>
#include <cstdlib>

namespace {

std::function<void()>& ProgramEnd()
{
    static std::function<void()> end;
    return end;
}

QString CompanyPage(const QString& page, const QString& id)
{
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(id));
    return installation::ServiceBase() + QStringLiteral("/Kp/t4v3113qu0rv1k0n11n3/") + page
        + QStringLiteral("?id=") + escaped + QStringLiteral("&md5=") + RequestSignature(id);
}

} // namespace

QString GetNewCompanyID()
{
    const QString base = installation::ServiceBase();
    if (!httpclient::CheckConnection(base))
        return {};
    httpclient::WaitWhileBusy(QEventLoop::ExcludeUserInputEvents);
    const httpclient::Response reply
        = httpclient::Get(base + QStringLiteral("/Kp/GtUnqCmpHsh.asp"));
    // An error page is no id.
    if (reply.outcome != httpclient::Outcome::Ok || reply.status != 200)
        return {};
    return ansi::Decode(reply.body);
}

bool ValidateCompanyID(const QString& id)
{
    if (GetUrlText(CompanyPage(QStringLiteral("ValidateInstanceID.asp"), id))
        == QLatin1String("True"))
        return true;
    MsgBox(MessageText(346), vbOKOnly | vbCritical, MessageText(21));
    return false;
}

QString InstanceIdProblem(const QString& id, bool* idAtFault)
{
    if (idAtFault)
        *idAtFault = true;
    const QString where = QStringLiteral("On the first computer it is in Options, Defaults tab "
                                         "(Instance ID), and Email Instance ID sends it.");
    if (!IsWellFormedCompanyId(id))
        return QStringLiteral("\"%1\" is not an Instance ID: an Instance ID is 5 to 32 letters, "
                              "digits, \"-\" or \"_\", with no blanks. %2")
            .arg(id, where);
    if (idAtFault)
        *idAtFault = false;
    httpclient::WaitWhileBusy(QEventLoop::ExcludeUserInputEvents);
    const httpclient::Response reply
        = httpclient::Get(CompanyPage(QStringLiteral("ValidateInstanceID.asp"), id));
    if (reply.refusedHere)
        return reply.error;
    if (reply.outcome != httpclient::Outcome::Ok || reply.status != 200)
        return QStringLiteral("The data service at %1 could not be asked about %2 (%3). Check "
                              "that it is running and that ServiceHost in installation.ini "
                              "names it.")
            .arg(installation::ServiceBase(), id,
                reply.outcome != httpclient::Outcome::Ok ? reply.error
                                                         : QStringLiteral("HTTP %1").arg(reply.status));
    if (ansi::Decode(reply.body) == QLatin1String("True"))
        return {};
    // The page answers False for a signature it refused too: a statement of the id tells
    // which, since the signature is checked before anything else.
    const httpclient::Response probe = httpclient::Get(
        CompanyPage(QStringLiteral("t4v3113qu0rv1k0n11n3_5q1.asp"), id)
        + QStringLiteral("&axn=SIN&q=SELECT%201"));
    if (probe.outcome == httpclient::Outcome::Ok && probe.body.contains("Invalid MD5"))
        return SignatureRefusedText();
    if (idAtFault)
        *idAtFault = true;
    return QStringLiteral("The data service at %1 holds no company %2: check each character "
                          "against the Instance ID of the first computer. %3")
        .arg(installation::ServiceBase(), id, where);
}

QString InstanceIdRetryPrompt(const QString& problem, bool idAtFault)
{
    const QString first = idAtFault ? MessageText(346)
                                    : QStringLiteral("The Instance ID could not be checked.");
    return first + QStringLiteral(" ") + problem
        + QStringLiteral("\n\nRetry types it again; Cancel quits the program.");
}

void SendInstallationNotice(const QString& id)
{
    GetUrlText(CompanyPage(QStringLiteral("InitializeInstall.asp"), id));
}

void SetProgramEnd(std::function<void()> end)
{
    ProgramEnd() = std::move(end);
}

void EndProgram()
{
    if (ProgramEnd()) {
        ProgramEnd()();
        return;
    }
    std::exit(EXIT_SUCCESS);
}
