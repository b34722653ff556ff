#pragma once
// A clerk for window tests whose action opens modal windows in turn (a list, then its
// terminal, then a question): each modal window that opens while the clerk lives gets the
// action named by its object name, run from the event loop and never while a request of the
// data service client waits for its reply; what the action left open is closed, an unnamed
// window at once.
//
//     ModalClerk clerk;
//     clerk.acts["frmChargeInput"] = [](QDialog* d) { ...->cmdAccept->click(); };
//     window->ProcessPaymentAction("CASHPURCH");
#include "httpclient.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

class ModalClerk : public QObject {
public:
    std::map<QString, std::function<void(QDialog*)>> acts;
    ModalClerk()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start(5);
    }

private:
    void look()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || httpclient::IsBusy())
            return;
        for (const QPointer<QDialog>& seen : m_seen)
            if (seen == dialog)
                return;
        m_seen << dialog;
        const auto act = acts.find(dialog->objectName());
        play(act == acts.end() ? std::function<void(QDialog*)>() : act->second, dialog);
    }
    void play(std::function<void(QDialog*)> act, QPointer<QDialog> dialog)
    {
        QTimer::singleShot(1, this, [this, act, dialog] {
            if (!dialog)
                return;
            if (httpclient::IsBusy()) {
                play(act, dialog);
                return;
            }
            if (act)
                act(dialog);
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
    }
    QTimer m_poll;
    QList<QPointer<QDialog>> m_seen;
};
