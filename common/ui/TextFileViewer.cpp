#include "TextFileViewer.h"

#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TextFileViewer::TextFileViewer(const QString& path, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_path(path)
{
    setObjectName(QStringLiteral("TextFileViewer"));
    setWindowTitle(QFileInfo(path).fileName());
    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setReadOnly(true);
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtText);
    resize(800, 600);

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QString content = textfile::Decode(file.readAll());
        content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        txtText->setPlainText(content);
    } else {
        txtText->setPlainText(tr("Cannot find the file %1.").arg(path));
    }
}

QString TextFileViewer::text() const
{
    return txtText->toPlainText();
}

TextFileViewer* TextFileViewer::Open(const QString& path, QWidget* owner)
{
    auto* viewer = new TextFileViewer(path, owner);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // A log of a few lines reads better in a window of its own size than over the screen.
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    viewer->txtText->setFocus();
    return viewer;
}
