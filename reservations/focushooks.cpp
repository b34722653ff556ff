/*
 * Runs a handler when a widget gains or loses the focus, through an event filter the widget owns
 * as its child, so both go together.
 */
#include "focushooks.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace {

class FocusHook : public QObject {
public:
    FocusHook(QObject* parent, QEvent::Type type, std::function<void()> handler)
        : QObject(parent), m_type(type), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != m_type)
            return false;
        // The cast is valid because the hooks are made only for FocusIn and FocusOut, which Qt
        // delivers as QFocusEvent.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            m_handler();
        // False lets the box handle the event too.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};

} // namespace

void OnFocusIn(QWidget* box, std::function<void()> handler)
{
    box->installEventFilter(new FocusHook(box, QEvent::FocusIn, std::move(handler)));
}

void OnFocusOut(QWidget* box, std::function<void()> handler)
{
    box->installEventFilter(new FocusHook(box, QEvent::FocusOut, std::move(handler)));
}
