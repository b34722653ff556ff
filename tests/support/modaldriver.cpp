#include "modaldriver.h"

#include "httpclient.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

void AcceptModalNamed(const char* objectName)
{
    QTimer::singleShot(20, [objectName] {
        if (QWidget* dialog = QApplication::activeModalWidget();
            dialog && dialog->objectName() == QLatin1String(objectName))
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        else
            AcceptModalNamed(objectName);
    });
}

void OnNextModal(std::function<void(QDialog*)> action)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, action] {
        // A window still loading its rows waits in a request; the user cannot act then either.
        if (httpclient::IsBusy())
            return;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 300)
            return;
        poll->deleteLater();
        if (!dialog)
            return;
        QPointer<QDialog> guard(dialog);
        action(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll->start(10);
}
