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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool aside = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
        if (event->type() == QEvent::FocusOut) {
            // A box of a window that has closed loses its focus as the window is destroyed,
            // when the handler's window is half gone: nobody left the box.
            if (!static_cast<QWidget*>(watched)->window()->isVisible()) {
                m_away = false;
                return false;
            }
            // The focus comes back to this box when the popup or the other window goes.
            m_away = aside;
            if (m_type == QEvent::FocusOut && !aside)
                m_handler();
            return false;
        }
        // A window shown for the first time gives its first box the focus as well: that one
        // counts, a return after stepping aside does not.
        const bool returning = m_away;
        m_away = false;
        if (m_type == QEvent::FocusIn && !(returning && aside))
            m_handler();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
    bool m_away = false;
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
