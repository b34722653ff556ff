/*
 * Builds a small non-modal window around one centred, word-wrapped label.
 */
#include "frmConfirmConverted.h"

#include "globals.h"
#include "translateform.h"

#include <QLabel>
#include <QVBoxLayout>

frmConfirmConverted::frmConfirmConverted(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this))
{
    setObjectName(QStringLiteral("frmConfirmConverted"));
    setModal(false);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Loading reservation details to settle completed trip..."));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    setMinimumWidth(360);
    // Translation comes last, once the label has its default text. Text a caller sets later does
    // not pass through this call.
    TranslateForm(this, gstrLanguage);
}
