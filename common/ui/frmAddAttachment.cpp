/*
 * Collects a file path and a name, and hands them over as a new row in the owner's attachment
 * tree. The dialog returns no data of its own: cmdOK_Click looks up the tree by object name among
 * the parent's descendants, so the owner must be passed as parent and must hold a QTreeWidget of
 * that name. Browse only fills the path box, and the path is checked when OK is pressed, so a
 * typed path and a chosen one are treated alike.
 */
#include "frmAddAttachment.h"

#include "formcontrols.h"
#include "msgbox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

frmAddAttachment::frmAddAttachment(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAddAttachment"));
    setWindowTitle(QStringLiteral("Add Attachment"));
    txtPath = NewBox(this, "txtPath");
    cmdBrowse = NewButton(this, "cmdBrowse", QStringLiteral("Browse"));
    txtName = NewBox(this, "txtName");
    cmbType = NewCombo(this, "cmbType", false);
    cmbType->addItems({ QStringLiteral("application/octet-stream"), QStringLiteral("text/plain"),
        QStringLiteral("text/html"), QStringLiteral("video/mpg"), QStringLiteral("image/gif"),
        QStringLiteral("audio/mp3"), QStringLiteral("application/msword") });
    cmbEncoding = NewCombo(this, "cmbEncoding", false);
    cmbEncoding->addItems({ QStringLiteral("Base 64"), QStringLiteral("7 Bit") });
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* path = new QHBoxLayout;
    path->addWidget(txtPath, 1);
    path->addWidget(cmdBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Path"), path);
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Type"), cmbType);
    form->addRow(QStringLiteral("Encoding"), cmbEncoding);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ cmdOK, cmdCancel }));
    // Only the width is fixed. The height comes from the size hint, so this has to follow the
    // filling of the layouts.
    resize(460, sizeHint().height());

    connect(cmdBrowse, &QPushButton::clicked, this, &frmAddAttachment::cmdBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddAttachment::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAddAttachment::cmdBrowse_Click()
{
    // The current path is passed as the starting point, so the file dialog opens where the last
    // choice was. Cancelling gives an empty string, and the box then keeps its text.
    const QString file = QFileDialog::getOpenFileName(this, windowTitle(), txtPath->text());
    if (!file.isEmpty())
        txtPath->setText(QDir::toNativeSeparators(file));
}

void frmAddAttachment::cmdOK_Click()
{
    const QString path = txtPath->text();
    // isFile() is false for an empty path and for a folder as well as for a missing file. The
    // dialog stays open afterwards, so the path can be corrected.
    if (!QFileInfo(path).isFile()) {
        MsgBox(QStringLiteral("<<") + path + QStringLiteral(">> doesn't exist"), vbOKOnly,
            QStringLiteral("Error"));
        return;
    }
    if (txtName->text().trimmed().isEmpty()) {
        // Both separators are looked for, since a path may be typed with either. For C:\docs\a.pdf
        // the last one is at index 7, so the name becomes a.pdf; with no separator both searches
        // give -1 and the whole path is taken.
        const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('\\')),
            path.lastIndexOf(QLatin1Char('/')));
        txtName->setText(path.mid(slash + 1));
    }
    if (cmbEncoding->currentIndex() < 0)
        cmbEncoding->setCurrentIndex(0);
    // The message carries its handed-off file only, so the row keeps the fixed kind.
    if (auto* list = parentWidget() ? parentWidget()->findChild<QTreeWidget*>(
                                          QStringLiteral("lvwAttachments"))
                                    : nullptr)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList { txtName->text(), path,
            QStringLiteral("application/octet-stream"), QStringLiteral("Base 64") }));
    accept();
}
