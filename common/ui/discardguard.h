#pragma once
// Asks before Escape or the title bar's close throws away what was typed into an editor.
// What the editor's boxes show once it is shown (its show handler has returned) counts as
// saved; MarkSaved() takes the present contents as saved again, after a save that leaves
// the window open. Only a difference after the user typed, chose
// from a list or clicked a button counts, so what the window fills in by itself asks
// nothing. A Cancel button, or a close the window makes in code, closes without asking.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class DiscardGuard : public QObject {
public:
    // Watches the editor; owned by it.
    explicit DiscardGuard(QWidget* editor);

    // The present contents count as saved; with part, only its controls (the others keep
    // their marked state and whether the user touched the window).
    void Mark(const QWidget* part = nullptr);
    // Mark() of the editor's guard; nothing for an editor without one.
    static void MarkSaved(QWidget* editor, const QWidget* part = nullptr);
    // Whether the user worked in the window and a box, list, check box or editable grid
    // cell differs from the marked state.
    bool Changed() const;
    // True when nothing was typed or the user agreed to lose it.
    bool MayDiscard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, QString> State() const;

    QWidget* m_editor;
    QHash<QObject*, QString> m_marked;
    bool m_touched = false;
};

// "Discard what was typed …?": the question both ways of leaving an editor ask.
QString DiscardQuestion(const QString& windowTitle);
