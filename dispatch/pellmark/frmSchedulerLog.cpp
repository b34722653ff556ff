#include "frmSchedulerLog.h"

#include "formcontrols.h"
#include "frmPellmarkMain.h"
#include "programfolder.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The log only grows; what is shown is its end, where the last runs are.
constexpr qint64 kShownLogBytes = 4 * 1024 * 1024;

} // namespace

frmSchedulerLog::frmSchedulerLog(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSchedulerLog"));
    setWindowTitle(QStringLiteral("Dispatch Log"));
    lblPath = NewLabel(this, "lblPath");
    lblPath->setWordWrap(true);
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdRefresh = NewButton(this, "cmdRefresh", QStringLiteral("&Refresh"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPath);
    layout->addWidget(txtLog, 1);
    layout->addLayout(ButtonRow({ cmdRefresh, cmdClose }));
    resize(900, 560);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSchedulerLog::LoadLog);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

bool frmSchedulerLog::LoadLog()
{
    const QString path = programfolder::Path(kSchedulerLog);
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile log(path);
    if (!log.exists()) {
        lblPath->setText(QStringLiteral("There is no dispatch log yet: Pellmark writes %1 "
                                        "with its first mail.")
                             .arg(shownPath));
        txtLog->clear();
        return false;
    }
    if (!log.open(QIODevice::ReadOnly)) {
        lblPath->setText(QStringLiteral("The dispatch log %1 cannot be read: %2")
                             .arg(shownPath, log.errorString()));
        txtLog->clear();
        return false;
    }
    const qint64 size = log.size();
    QString note = shownPath;
    if (size > kShownLogBytes) {
        log.seek(size - kShownLogBytes);
        log.readLine(); // from the start of a line
        note += QStringLiteral(" (its last %1 MB; earlier lines are in the file)")
                    .arg(kShownLogBytes / (1024 * 1024));
    }
    lblPath->setText(note);
    txtLog->setPlainText(
        textfile::Decode(log.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    txtLog->moveCursor(QTextCursor::End);
    txtLog->verticalScrollBar()->setValue(txtLog->verticalScrollBar()->maximum());
    return true;
}

void ShowSchedulerLog(QWidget* parent)
{
    auto* window = parent ? parent->findChild<frmSchedulerLog*>() : nullptr;
    if (!window) {
        window = new frmSchedulerLog(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Over the set-up window it was asked from, not in a corner of the screen.
        if (parent)
            window->move(parent->geometry().center() - window->rect().center());
    }
    window->LoadLog();
    window->show();
    window->raise();
    window->activateWindow();
}
