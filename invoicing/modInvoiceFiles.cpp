/*
 * Holds the steps around an invoice's document: the due date of its payment term, its place on the
 * upload server, the account it belongs to and the logo in its template. Upload and delete build
 * the remote path with the same helpers, so a name given to one is found by the other. Uploading,
 * deleting and applying the logo return an empty text for success and a reason otherwise.
 * GetDueDate and GetInvoiceAccountID both read into the shared gastrQueryResult, so each
 * overwrites what an earlier query left there.
 */
#include "modInvoiceFiles.h"

#include "ftpsession.h"
#include "globals.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "reportengine.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

namespace {

// The English term of a translated one, when the local translations map it.
std::optional<QString> EnglishTerm(const QString& term)
{
    // Without translation switched on and its database open there is nothing to map, and
    // GetDueDate keeps the term as it was given.
    if (gstrTranslate != u"1" || !gdbTranslation || !gdbTranslation->isOpen())
        return std::nullopt;
    SqliteStatement st(gdbTranslation->handle(),
        "SELECT EnglishText FROM Translations WHERE Language = ?1 AND "
        "FormName = 'PaymentTerms' AND TranslatedText = ?2");
    if (!st.isValid())
        return std::nullopt;
    st.bind(1, gstrLanguage);
    st.bind(2, term);
    if (st.step() != SQLITE_ROW)
        return std::nullopt;
    return st.text(0);
}

} // namespace

// The order of the cases decides the text: an unknown term gives its English name, a description
// of "0" gives the term as the caller wrote it, and anything else is a number of days from today.
// With "30" and today 15 January the result is 14 February, in the system's short format. due is
// written only in that last case, so a caller must set it beforehand.
QString DueDateText(const QString& originalTerm, const QString& englishTerm, bool found,
    const QString& description, const QDate& today, QDate* due)
{
    if (!found)
        return englishTerm;
    if (vb::Trim(description) == u"0")
        return originalTerm;
    const QDate date = today.addDays(qint64(vb::Val(description)));
    if (due)
        *due = date;
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// term is changed in place to its English form when one is known, because the codes are looked up
// by that form; the original is kept for the "0" case.
QString GetDueDate(QString& term, QDate* due)
{
    const QString original = term;
    if (const auto english = EnglishTerm(term))
        term = *english;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Description1 FROM UserDefinedCodes WHERE System = 'PT' AND Code = ")
            + SqlText(term),
        gastrQueryResult);
    // Without an answer, or a term without its days, the term's name stands for the date.
    const bool found = gastrQueryResult.HasRows() && !gastrQueryResult.Value(1, 1).isEmpty();
    return DueDateText(original, term, found, gastrQueryResult.Value(1, 1), Today(), due);
}

// Makes the account one folder name that cannot climb or branch in the server's tree: " A/B..1 "
// becomes "A_B__1". The result can be empty, which ConnectForAccount refuses.
QString SafeAccountPart(const QString& accountId)
{
    QString part = accountId.trimmed();
    part.replace(QStringLiteral(".."), QStringLiteral("__"));
    for (QChar& c : part)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.unicode() == 0x7f)
            c = u'_';
    return part;
}

QString UploadFolder(const QString& subdirectory, const QString& accountId)
{
    return subdirectory + u'/' + SafeAccountPart(accountId);
}

// With subdirectory "docs", account "A/7" and name "12.pdf" this gives "docs/A_7/12.pdf".
QString UploadPath(const QString& subdirectory, const QString& accountId, const QString& name)
{
    return UploadFolder(subdirectory, accountId) + u'/' + name;
}

FtpAccount InvoiceUploadAccount()
{
    FtpAccount account;
    account.host = option::FtpServer();
    account.user = option::FtpLogin();
    // The option holds the password scrambled; it must have been scrambled with this same key for
    // the login to work.
    account.password = UnscrambleText(option::FtpPasswordScrambled(), MailScrambleKey());
    return account;
}

namespace {

// The server's folder for the account; an empty text when the session is ready for it.
QString ConnectForAccount(FtpSession& session, const QString& accountId)
{
    // Refused before any connection: an empty part would put the file directly under the
    // subdirectory, outside any account's folder.
    if (SafeAccountPart(accountId).isEmpty())
        return QStringLiteral("the invoice has no account.");
    const FtpAccount account = InvoiceUploadAccount();
    if (!session.Connect(account))
        return QStringLiteral("the upload server %1 could not be reached or refused the login.")
            .arg(account.host);
    return {};
}

} // namespace

QString FtpUploadInvoice(
    const QString& localPath, const QString& remoteName, const QString& accountId)
{
    // Checked first, so a missing document costs no connection.
    if (!QFileInfo::exists(localPath))
        return QStringLiteral("the document %1 does not exist.").arg(localPath);
    FtpSession session;
    if (QString why = ConnectForAccount(session, accountId); !why.isEmpty())
        return why;
    const QString sub = option::FtpSubdirectory();
    // The folder is usually there already: only the store tells.
    session.MakeDirectory(UploadFolder(sub, accountId));
    const QString remote = UploadPath(sub, accountId, remoteName);
    if (!session.PutFile(localPath, remote))
        return QStringLiteral("the server did not take %1.").arg(remote);
    return {};
}

// remoteName must be the name the upload was given. Only the file is removed; the account's folder
// stays.
QString FtpDeleteInvoice(const QString& remoteName, const QString& accountId)
{
    FtpSession session;
    if (QString why = ConnectForAccount(session, accountId); !why.isEmpty())
        return why;
    // The upload's separator, so every server finds the file it stored.
    const QString remote = UploadPath(option::FtpSubdirectory(), accountId, remoteName);
    if (!session.DeleteFile(remote))
        return QStringLiteral("the server did not remove %1.").arg(remote);
    return {};
}

// The join to Accounts means an invoice whose account no longer exists yields no row.
QString InvoiceAccountSQL(InvoiceNumber invoiceNum)
{
    return QStringLiteral("SELECT TOP 1 A.AccountID FROM Accounts as A, Invoices as I where "
                          "A.AccountID = I.AccountID  AND I.InvoiceNum = ")
        + QString::number(invoiceNum);
}

QString GetInvoiceAccountID(InvoiceNumber invoiceNum)
{
    GetOnlineRecords(gstrCompanyID, InvoiceAccountSQL(invoiceNum), gastrQueryResult);
    // A failed read and one cut off by the row limit both give an empty account, so a caller must
    // take empty as "not known".
    if (LastOnlineStatus() != OnlineStatus::Done || gastrQueryResult.IsRowLimit())
        return {};
    return gastrQueryResult.Value(1, 1);
}

QString ApplyInvoiceLogo()
{
    QWidget* options = LoadWindow(QStringLiteral("frmOptions"));
    const QString logo = option::Logo();
    // The options window remembers the logo last handled; the same one again ends here, before the
    // template is opened. Without that window the work is done on each call.
    if (options && options->property("strOrigLogoPath").toString() == logo)
        return {};
    QString why;
    QString error;
    const auto invoice
        = report::Report::Open(programfolder::Path(QStringLiteral("invoice.rpt")), &error);
    // Points into the definition that invoice owns, so invoice must outlive its use.
    const report::ReportObject* picture = nullptr;
    if (invoice && invoice->definition().sections.size() >= 2)
        for (const report::ReportObject& o : invoice->definition().sections[1].objects)
            if (o.name == u"CustomLogo" && o.kind == report::ObjectKind::Picture)
                picture = &o;
    if (!invoice)
        why = error;
    else if (!picture)
        why = QStringLiteral("invoice.rpt has no picture \"CustomLogo\" in its second section.");
    else {
        // A relative picture name is taken from the template's own folder, not from the current
        // directory.
        const QString target = QFileInfo(picture->pictureFile).isAbsolute()
            ? picture->pictureFile
            : invoice->definition().folder + u'/' + picture->pictureFile;
        // A blank logo option puts the placeholder picture back.
        const QString source = vb::Trim(logo).isEmpty()
            ? programfolder::Path(QString::fromLatin1(kLogoPlaceholder))
            : vb::LTrim(logo);
        if (!vb::Trim(logo).isEmpty() && !QFileInfo(source).isFile()) {
            // No file there: the templates keep their picture.
        } else if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
            // The copy replaces the picture only once it is whole.
            const QString partial = target + QStringLiteral(".new");
            // QFile::copy does not overwrite, so a partial file left by an earlier try would make
            // it fail.
            QFile::remove(partial);
            if (!QFile::copy(source, partial)) {
                why = QStringLiteral("the logo %1 could not be copied.").arg(source);
            } else {
                // QFile::rename does not overwrite either, so the old picture has to go first.
                QFile::remove(target);
                if (!QFile::rename(partial, target))
                    why = QStringLiteral("the logo could not replace %1.").arg(target);
            }
        }
    }
    // Made whether or not the logo could be applied; mkpath also succeeds when the folder is
    // already there.
    QDir().mkpath(programfolder::Path(QStringLiteral("Saved Statements")));
    QDir().mkpath(programfolder::Path(QStringLiteral("Saved Invoices")));
    if (options)
        options->setProperty("strOrigLogoPath", logo);
    return why;
}
