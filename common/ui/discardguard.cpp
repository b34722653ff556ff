#include "discardguard.h"

#include "msgbox.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

QString ModelText(const QAbstractItemModel* model)
{
    QString text;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            text += model->index(r, c).data().toString() + QLatin1Char('\t');
    return text;
}

} // namespace

DiscardGuard::DiscardGuard(QWidget* editor) : QObject(editor), m_editor(editor)
{
    editor->installEventFilter(this);
    // What the window fills in itself is no typed work: only a change after the user typed,
    // chose or clicked counts.
    const auto touched = [this] { m_touched = true; };
    for (QLineEdit* box : editor->findChildren<QLineEdit*>())
        connect(box, &QLineEdit::textEdited, this, touched);
    for (QComboBox* list : editor->findChildren<QComboBox*>())
        connect(list, &QComboBox::activated, this, touched);
    for (QAbstractButton* button : editor->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, touched);
    for (QPlainTextEdit* text : editor->findChildren<QPlainTextEdit*>())
        connect(text, &QPlainTextEdit::textChanged, this, [this, text] {
            if (text->hasFocus())
                m_touched = true;
        });
    for (QAbstractItemView* view : editor->findChildren<QAbstractItemView*>())
        if (view->itemDelegate())
            connect(view->itemDelegate(), &QAbstractItemDelegate::commitData, this, touched);
    Mark();
}

QHash<QObject*, QString> DiscardGuard::State() const
{
    QHash<QObject*, QString> state;
    for (QWidget* w : m_editor->findChildren<QWidget*>()) {
        if (auto* box = qobject_cast<QLineEdit*>(w))
            state.insert(w, box->text());
        else if (auto* list = qobject_cast<QComboBox*>(w))
            state.insert(w, list->currentText());
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            state.insert(w, button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            state.insert(w, plain->toPlainText());
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            state.insert(w, rich->toPlainText());
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            state.insert(w, spin->text());
        else if (auto* view = qobject_cast<QAbstractItemView*>(w);
                 view && view->model() && view->editTriggers() != QAbstractItemView::NoEditTriggers)
            state.insert(w, ModelText(view->model()));
    }
    return state;
}

void DiscardGuard::Mark(const QWidget* part)
{
    if (!part) {
        m_marked = State();
        m_touched = false;
        return;
    }
    const QHash<QObject*, QString> now = State();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (part->isAncestorOf(static_cast<const QWidget*>(it.key())))
            m_marked.insert(it.key(), it.value());
}

void DiscardGuard::MarkSaved(QWidget* editor, const QWidget* part)
{
    for (QObject* child : editor->children())
        if (auto* guard = dynamic_cast<DiscardGuard*>(child))
            guard->Mark(part);
}

bool DiscardGuard::Changed() const
{
    if (!m_touched)
        return false;
    const QHash<QObject*, QString> now = State();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_marked.contains(it.key()) && m_marked.value(it.key()) != it.value())
            return true;
    return false;
}

QString DiscardQuestion(const QString& windowTitle)
{
    return QStringLiteral("Close \"%1\" without saving? What was typed here has not been saved "
                          "and will be lost.")
        .arg(windowTitle);
}

bool DiscardGuard::MayDiscard()
{
    if (!Changed())
        return true;
    return MsgBox(DiscardQuestion(m_editor->windowTitle()), vbYesNo | vbQuestion | vbDefaultButton2,
               m_editor->windowTitle())
        == vbYes;
}

bool DiscardGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::ShowToParent:
            // Sent once the window's own show handling has returned, requests and all: what
            // it filled in counts as saved. (A timer at Show ran inside the first request's
            // wait, before the boxes were filled.)
            Mark();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && !MayDiscard())
                return true;
            break;
        case QEvent::Close:
            // The title bar's close; a close in code (Cancel, after a save) does not ask.
            if (event->spontaneous() && !MayDiscard()) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
