/*
 * Shows one centred line of text in a window that Qt::Window keeps separate even when it has a
 * parent, at least 333 by 80 pixels in size.
 */
#include "frmIXProgress.h"

#include <QLabel>
#include <QVBoxLayout>

frmIXProgress::frmIXProgress(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmIXProgress"));
    const QString text = QStringLiteral("Downloading Web Reservations.  Please wait...");
    setWindowTitle(text);
    lblMessage = new QLabel(text, this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    setMinimumSize(5000 / 15, 1200 / 15);
}
