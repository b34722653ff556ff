/*
 * Builds a small dialog with one label and no button; the constructor does all the work.
 */
#include "frmResendInvoice.h"

#include "formcontrols.h"
#include "globals.h"
#include "translateform.h"

#include <QLabel>
#include <QVBoxLayout>

frmResendInvoice::frmResendInvoice(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResendInvoice"));
    setWindowTitle(QStringLiteral("Re-Send Invoice"));
    Label1 = NewLabel(this, "Label1", QStringLiteral("Attempting to re-send.  Please wait..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // Comes last, when the title and the label it may translate exist.
    TranslateForm(this, gstrLanguage);
}
