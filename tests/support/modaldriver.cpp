#include "modaldriver.h"

#include "httpclient.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Measured in time, not in ticks: on a loaded machine a tick comes late, and the window
// may load its rows for seconds before its dialog opens.
constexpr qint64 kModalWaitMs = 30000;

// The test function and data row running now; a driver armed in one never acts in another.
QByteArray CurrentTest()
{
    const char* function = QTest::currentTestFunction();
    const char* tag = QTest::currentDataTag();
    return QByteArray(function ? function : "") + '(' + (tag ? tag : "") + ')';
}

QByteArray NameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QByteArray(widget->metaObject()->className())
                                          : widget->objectName().toUtf8();
}

// Calls step every interval until it reports done. Past the deadline the test fails with
// what it waited for, and a modal window that comes later is closed, so that the test ends
// instead of waiting in that window's loop. A test that ends first stops the poll.
void Poll(int intervalMs, std::function<bool()> step, std::function<QByteArray()> waitedFor,
    const std::source_location& where)
{
    auto* poll = new QTimer;
    const QByteArray armedIn = CurrentTest();
    QElapsedTimer waited;
    waited.start();
    auto expired = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        // Some tests arm a driver for a window that should close by itself before its loop.
        if (CurrentTest() != armedIn) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        if (*expired) {
            QWidget* late = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QDialog*>(late); dialog && dialog->isVisible())
                dialog->reject();
            else if (late && late->isVisible())
                late->close();
            return;
        }
        if (step()) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        if (waited.elapsed() < kModalWaitMs)
            return;
        *expired = true;
        const QByteArray message = "waited " + QByteArray::number(kModalWaitMs / 1000)
            + " s for " + waitedFor();
        QTest::qFail(message.constData(), where.file_name(), int(where.line()));
    });
    poll->start(intervalMs);
}

} // namespace

void AcceptModalNamed(const char* objectName, std::source_location where)
{
    const QByteArray name(objectName);
    Poll(
        20,
        [name] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String(name))
                return false;
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return true;
        },
        [name] { return "the modal window " + name + " to show"; }, where);
}

void OnNextModal(std::function<void(QDialog*)> action, std::source_location where)
{
    Poll(
        10,
        [action] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A window still loading its rows waits in a request; the user cannot act then
            // either.
            if (!dialog || httpclient::IsBusy())
                return false;
            QPointer<QDialog> guard(dialog);
            action(dialog);
            if (guard && guard->isVisible())
                guard->reject();
            return true;
        },
        [] {
            const QWidget* shown = QApplication::activeModalWidget();
            return shown ? "the modal window " + NameOf(shown)
                    + " to finish its request, to run the test's action on it"
                         : QByteArray("a modal dialog to open, to run the test's action on it");
        },
        where);
}
