// The invoicing window's member for the documents of the run and the regeneration.
#include "frmInvoice.h"
#include "launcher.h"
#include "modInvoiceRun.h"
#include "modMessages.h"
#include "msgbox.h"

#include <QCheckBox>

void frmInvoice::ReformatExcelFile(const QString& FilePath, const QString& /*InvoiceOrStatement*/)
{
    // The page layout was written with the workbook; nothing opens it again.
    if (chkDisplay->isChecked())
        launcher::OpenDocument(FilePath);
    if (!chkSuppressPrint->isChecked())
        if (const QString why = PrintWorkbook(FilePath, PrintCopies()); !why.isEmpty())
            MsgBox(why, vbOKOnly | vbExclamation, MessageText(21));
}
