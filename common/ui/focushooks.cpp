#include "focushooks.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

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
        if (m_classes.isEmpty()) {
            // Taken at the first focus event, when the box and its window are whole.
            for (QWidget* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
                m_classes.append({ w, w->metaObject() });
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool aside = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
        if (event->type() == QEvent::FocusOut) {
            // A box loses its focus as it or its window is destroyed: nobody left the box,
            // and the handler would run on a window half gone.
            if (BeingDestroyed()) {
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
    // A widget being destroyed is down to its base classes: its class has changed.
    bool BeingDestroyed() const
    {
        return std::any_of(m_classes.begin(), m_classes.end(), [](const auto& c) {
            return c.first && c.first->metaObject() != c.second;
        });
    }

    bool m_away = false;
    // The box and each widget it is in, with the class each had.
    QList<QPair<QPointer<QWidget>, const QMetaObject*>> m_classes;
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
