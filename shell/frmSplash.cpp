/*
 * Shows a start-up window that closes itself and hands control back to its caller. The constructor
 * builds the labels and arms a one-shot timer; exec starts that timer, shows the window and waits
 * in its own event loop. Timer, key press and frame click all end in hideSplash, whose accept
 * emits finished and so stops the loop.
 */
#include "frmSplash.h"

#include "globals.h"
#include "mdiMainMenu.h"
#include "translateform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
    auto* layout = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame2 = new QFrame(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* inner = new QVBoxLayout(Frame1);
    auto* content = new QVBoxLayout(Frame2);
    inner->addWidget(Frame2);
    auto label = [&](const char* name, int size) {
        auto* l = new QLabel(Frame2);
        l->setObjectName(QString::fromLatin1(name));
        QFont font = l->font();
        font.setPointSize(size);
        l->setFont(font);
        content->addWidget(l);
        return l;
    };
    lblProductName = label("lblProductName", 22);
    lblVersion = label("lblVersion", 11);
    lblCompanyProduct = label("lblCompanyProduct", 11);
    lblCompany = label("lblCompany", 9);
    layout->addWidget(Frame1);
    // The frames cover the dialog and receive the clicks, so the dialog watches both through
    // eventFilter.
    Frame1->installEventFilter(this);
    Frame2->installEventFilter(this);

    const QStringList version = ProgramVersion().split(u'.');
    lblVersion->setText(QStringLiteral("Version ") + version.value(0, QStringLiteral("0")) + u'.'
        + version.value(1, QStringLiteral("0")) + u'.' + version.value(3, QStringLiteral("0")));
    lblProductName->setText(
        QCoreApplication::applicationName() + u' ' + version.value(0, QStringLiteral("0")));
    lblCompany->setText(QStringLiteral("Merrowby"));
    lblCompanyProduct->setText(QStringLiteral("Merrowby"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::hideSplash);
}

int frmSplash::exec()
{
    Timer1->start();
    // Not QDialog::exec: a splash screen handles the waiting events while it is being shown,
    // so a key typed during the start hides it before a dialog's loop would begin, and that
    // loop would then wait for ever with the timer stopped.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before show, yet a quit sent to a loop that has not started is lost, hence the
    // visibility test before the wait.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    TranslateForm(this, gstrLanguage);
    return result();
}

void frmSplash::keyPressEvent(QKeyEvent*)
{
    hideSplash();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Frame1 || watched == Frame2) && event->type() == QEvent::MouseButtonPress)
        hideSplash();
    return QDialog::eventFilter(watched, event);
}

void frmSplash::hideSplash()
{
    // Stopping the timer first keeps a late timeout from accepting the dialog a second time.
    Timer1->stop();
    accept();
}
