#include "inboxerwindows.h"

#include "frmDefine.h"
#include "frmGetMail.h"
#include "frmIXProgress.h"
#include "frmInboxerScheduler.h"
#include "frmMappings.h"
#include "frmPOPSetup.h"
#include "frmTestMapping.h"
#include "mdiInboxerSetup.h"
#include "modInboxerStart.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

// A closed step is made afresh at its next opening, so it reads what the others saved.
template <typename Window>
QWidget* Fresh()
{
    auto* window = new Window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

} // namespace

void RegisterInboxerWindows()
{
    RegisterWindow(QLatin1String(kSetupWindowName), [] { return new mdiInboxerSetup; });
    RegisterWindow(QLatin1String(kDownloadWindowName), [] { return new frmGetMail; });
    RegisterWindow(QStringLiteral("frmIXProgress"), [] { return new frmIXProgress; });
    RegisterWindow(QStringLiteral("frmDefine"), &Fresh<frmDefine>);
    RegisterWindow(QStringLiteral("frmMappings"), &Fresh<frmMappings>);
    RegisterWindow(QStringLiteral("frmTestMapping"), &Fresh<frmTestMapping>);
    RegisterWindow(QLatin1String(kScheduleWindowName), &Fresh<frmInboxerScheduler>);
    RegisterWindow(QStringLiteral("frmPOPSetup"), &Fresh<frmPOPSetup>);
}

void ShowSetupStep(const QString& name)
{
    QWidget* window = ShowWindow(name);
    if (!window)
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->move(0, 0);
        return;
    }
    // A window of its own opens over the middle of the set-up, below the set-up's title bar,
    // so both stay in reach.
    QWidget* setup = LoadedWindow(QLatin1String(kSetupWindowName));
    if (setup && setup->isVisible()) {
        const QRect inside = setup->geometry();
        QRect placed(QPoint(), window->frameGeometry().size());
        placed.moveCenter(inside.center());
        placed.moveTop(std::max(placed.top(), inside.top()));
        window->move(placed.topLeft());
    } else {
        window->move(0, 0);
    }
    FitWindow(window);
}

void TellSetupSaved(const QString& text)
{
    if (auto* setup = qobject_cast<QMainWindow*>(LoadedWindow(QLatin1String(kSetupWindowName))))
        setup->statusBar()->showMessage(text);
}
