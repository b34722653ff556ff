/*
 * Turns a button list into a toolbar whose actions share one callback, told apart by the number
 * each captured.
 */
#include "payablestoolbar.h"

#include <QAction>
#include <QToolBar>

QToolBar* NewToolbar(QWidget* parent, std::initializer_list<ToolbarButton> buttons,
    const std::function<void(int)>& click, QList<QAction*>& actions)
{
    auto* toolbar = new QToolBar(parent);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    for (const ToolbarButton& b : buttons) {
        QAction* action = toolbar->addAction(QString::fromLatin1(b.caption));
        action->setProperty("picture", b.picture);
        // Counts what the list already holds: passed in with 2 actions, the first button here
        // reports 3.
        const int index = int(actions.size()) + 1;
        QObject::connect(action, &QAction::triggered, parent, [click, index] { click(index); });
        actions << action;
    }
    return toolbar;
}
