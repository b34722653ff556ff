#pragma once
// The invoice documents' small services: the due date of the payment terms, the upload of
// a document to the account's folder on the company's upload server and its delete, the
// account of an invoice number, the company logo that the templates show, and the one
// helper that lets an account id into a file name or a remote path.
#include "invoicenumber.h"

#include <QDate>
#include <QString>

struct FtpAccount;

// The due date of a term: the 'PT' row's days after today, or the term itself when the
// row says 0 days (the term as passed) or no row names it (the English term when a
// translation mapped it). term becomes the English term when a translation maps it; due
// receives the date when there is one.
QString GetDueDate(QString& term, QDate* due = nullptr);
// The rule of the 'PT' row: found is false without a row.
QString DueDateText(const QString& originalTerm, const QString& englishTerm, bool found,
    const QString& description, const QDate& today, QDate* due = nullptr);

// An account id as one part of a file name or a remote path: "/", "\", ".." and control
// characters would leave the folder meant for it. Each such character becomes "_" (".."
// becomes "__"); an id that is empty after trimming gives "". The same id always gives
// the same name.
QString SafeAccountPart(const QString& accountId);

// The upload folder and file of an account: sub-directory, "/", account, "/", name.
QString UploadFolder(const QString& subdirectory, const QString& accountId);
QString UploadPath(const QString& subdirectory, const QString& accountId, const QString& name);

// The upload server of the options (txtFTPServer, txtFTPLogin, txtFTPPswdEncrypt unscrambled
// with MailScrambleKey()).
FtpAccount InvoiceUploadAccount();

// Copies the document into the account's folder on the upload server (the folder made when
// missing). An empty text when it arrived, else why not.
QString FtpUploadInvoice(
    const QString& localPath, const QString& remoteName, const QString& accountId);
// Removes it again; an empty text when the server removed it, else why not.
QString FtpDeleteInvoice(const QString& remoteName, const QString& accountId);

// The account of an invoice number, "" when no trip carries it or the service did not
// answer. One row is asked for.
QString GetInvoiceAccountID(InvoiceNumber invoiceNum);
QString InvoiceAccountSQL(InvoiceNumber invoiceNum);

// Puts the logo of the options (txtLogo; empty: the neutral placeholder) over the picture
// file of "CustomLogo" in invoice.rpt, when it changed since it was last applied
// (strOrigLogoPath of the options window), and makes the document folders. An empty text
// when done, else why the picture could not be replaced (the path is recorded all the same,
// as the folders are made).
QString ApplyInvoiceLogo();
inline constexpr char kLogoPlaceholder[] = "logo-placeholder002.bmp";
