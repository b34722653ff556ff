#include "modCompanySetup.h"

#include "ansi.h"
#include "httpclient.h"
#include "installation.h"
#include "modMD5.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"

#include <QCoreApplication>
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
    while (httpclient::IsBusy())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
