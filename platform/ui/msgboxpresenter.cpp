#include "msgboxpresenter.h"

#include "dialogplace.h"
#include "launcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace {

struct ButtonSet {
    QList<QPair<QMessageBox::StandardButton, VbMsgBoxResult>> buttons;
};

ButtonSet ButtonsOf(int style)
{
    using B = QMessageBox;
    switch (style & 7) {
    case vbOKCancel:
        return { { { B::Ok, vbOK }, { B::Cancel, vbCancel } } };
    case vbAbortRetryIgnore:
        return { { { B::Abort, vbAbort }, { B::Retry, vbRetry }, { B::Ignore, vbIgnore } } };
    case vbYesNoCancel:
        return { { { B::Yes, vbYes }, { B::No, vbNo }, { B::Cancel, vbCancel } } };
    case vbYesNo:
        return { { { B::Yes, vbYes }, { B::No, vbNo } } };
    case vbRetryCancel:
        return { { { B::Retry, vbRetry }, { B::Cancel, vbCancel } } };
    default:
        return { { { B::Ok, vbOK } } };
    }
}

QMessageBox::Icon IconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The width a box needs for its title to show whole beside the title bar's buttons.
int TitleWidth(const QWidget& box)
{
    constexpr int kTitleButtons = 120;
    const QScreen* screen = box.screen();
    const int room = screen ? screen->availableGeometry().width() - 40 : 1200;
    return std::min(box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleButtons, room);
}

// A box of no window of its program (a companion program started by another, such as the
// dispatch of one job) would open under the window in front, where nobody sees that the
// program waits for it: it stands above the other windows.
void KeepInSight(QDialog& dialog)
{
    if (!dialog.parentWidget())
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

VbMsgBoxResult WidgetPresenter::showMessage(const msgbox::Box& box)
{
    QMessageBox dialog(IconOf(box.buttons), box.title, box.prompt, QMessageBox::NoButton,
        QApplication::activeWindow());
    // A message box sizes itself to its text only, which would cut a longer title.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addItem(
            new QSpacerItem(TitleWidth(dialog), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    const ButtonSet set = ButtonsOf(box.buttons);
    QMessageBox::StandardButtons all;
    for (const auto& b : set.buttons)
        all |= b.first;
    dialog.setStandardButtons(all);
    const int defaultIndex = (box.buttons >> 8) & 3;
    if (defaultIndex < set.buttons.size())
        dialog.setDefaultButton(set.buttons[defaultIndex].first);
    // Closing the box with Escape or the title bar answers as its cancel button.
    const VbMsgBoxResult cancel = msgbox::CancelAnswer(box.buttons);
    for (const auto& b : set.buttons) {
        if (b.second == cancel)
            dialog.setEscapeButton(b.first);
    }
    // The hourglass must not hide the arrow over a question.
    const bool busy = IsBusyCursor();
    if (busy)
        setBusy(false);
    KeepInSight(dialog);
    PlaceInMiddle(dialog);
    const auto clicked = static_cast<QMessageBox::StandardButton>(dialog.exec());
    if (busy)
        setBusy(true);
    for (const auto& b : set.buttons) {
        if (b.first == clicked)
            return b.second;
    }
    return cancel;
}

bool WidgetPresenter::showInput(const msgbox::Box& box, QString& text)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(box.title);
    dialog.setLabelText(box.prompt);
    dialog.setTextValue(text);
    dialog.setMinimumWidth(TitleWidth(dialog));
    KeepInSight(dialog);
    PlaceInMiddle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

void WidgetPresenter::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void InstallWidgetPresenter()
{
    static WidgetPresenter presenter;
    msgbox::SetPresenter(&presenter);
    launcher::SetDocumentOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}
