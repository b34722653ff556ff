/*
 * Replaces the visible texts of a window, its grids and the main menu with translations found by
 * form name, control key and index. TranslateForm walks the widget tree and hands each named
 * control to TranslateControl, which builds the key that suits its type; grid headers and the main
 * menu have their own entry points. Lookups pass through Translate, apart from the menu's
 * captions, which arrive as one list.
 */
#include "translateform.h"

#include "globals.h"
#include "gridview.h"
#include "modMessages.h"
#include "modTranslate.h"
#include "sqlitedb.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Callers check this first, because Translate dereferences gdbTranslation without a test.
bool TranslationOn()
{
    return gstrTranslate == QLatin1String("1") && gdbTranslation && gdbTranslation->isOpen();
}

// Gives an empty string when the property is absent, which keeps a control without an index apart
// from one whose index is 0.
QString IndexText(const QObject* o)
{
    const QVariant index = o->property("index");
    return index.isValid() ? QString::number(index.toInt()) : QString();
}

// When the lookup finds nothing, set is not called and the current text stays. The setter runs
// before this returns, so the lambdas may capture loop variables by reference.
template <typename Setter>
void Translate(const QString& language, const QString& form, const QString& key,
    const QString& index, const QString& current, TextKind kind, Setter set)
{
    if (auto text = LookupTranslation(*gdbTranslation, language, form, key, index, current, kind))
        set(*text);
}

void TranslateToolBar(QToolBar* bar, const QString& language, const QString& form)
{
    const QString name = bar->objectName();
    const QList<QAction*> buttons = bar->actions();
    for (int i = 0; i < buttons.size(); ++i) {
        QAction* button = buttons[i];
        if (button->isSeparator())
            continue; // counted, so later buttons keep their design positions
        // Buttons count from 1, with separators included: on a bar named tbr, a button after one
        // button and a separator has the key tbr(3). The second entry of its menu is then
        // tbr(3).(2).
        const QString key = QStringLiteral("%1(%2)").arg(name).arg(i + 1);
        Translate(language, form, key, QString(), button->text(), TextKind::Other,
            [&](const QString& t) { button->setText(t); });
        if (!button->menu())
            continue;
        const QList<QAction*> entries = button->menu()->actions();
        for (int j = 0; j < entries.size(); ++j) {
            QAction* entry = entries[j];
            Translate(language, form, QStringLiteral("%1.(%2)").arg(key).arg(j + 1), QString(),
                entry->text(), TextKind::Other, [&](const QString& t) { entry->setText(t); });
        }
    }
}

void TranslateControl(QWidget* w, const QString& language, const QString& form)
{
    const QString name = w->objectName();
    const QString index = IndexText(w);
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        // Tabs count from 0, unlike toolbar buttons, so the first tab of a widget named tab is
        // tab(0).
        for (int i = 0; i < tabs->count(); ++i)
            Translate(language, form, QStringLiteral("%1(%2)").arg(name).arg(i), index,
                tabs->tabText(i), TextKind::Other,
                [&](const QString& t) { tabs->setTabText(i, t); });
    } else if (auto* bar = qobject_cast<QToolBar*>(w)) {
        TranslateToolBar(bar, language, form);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        Translate(language, form, name, index, label->text(), TextKind::Label,
            [&](const QString& t) { label->setText(t); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        Translate(language, form, name, index, button->text(), TextKind::Label,
            [&](const QString& t) { button->setText(t); });
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        Translate(language, form, name, index, frame->title(), TextKind::Label,
            [&](const QString& t) { frame->setTitle(t); });
    }
}

// Depth first in creation order; the inner widgets of Qt's own controls (tab bars,
// toolbar buttons, menus) are not controls of the window.
void Walk(QWidget* parent, const QString& language, const QString& form)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A child that is a window of its own is left out with everything in it; it has its own
        // form name and needs its own TranslateForm call.
        if (!w || w->isWindow() || qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w))
            continue;
        const QString name = w->objectName();
        // Qt names its internal widgets with a qt_ prefix. They and unnamed containers get no
        // translation themselves but are still walked below, which is how the controls on a tab
        // widget's pages are reached.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            TranslateControl(w, language, form);
        if (!qobject_cast<QToolBar*>(w) && !qobject_cast<QTabBar*>(w))
            Walk(w, language, form);
    }
}

void TranslateHeaders(QWidget* form, GridView* grid, const QString& language)
{
    if (!TranslationOn() || !form || !grid)
        return;
    // Column 0 is left alone, and the key holds the grid's column number: with four columns, keys
    // (1) to (3) are looked up.
    for (int c = 1; c < grid->Cols(); ++c)
        Translate(language, form->objectName(),
            QStringLiteral("%1(%2)").arg(grid->objectName()).arg(c), QString(),
            grid->TextMatrix(0, c), TextKind::Header,
            [&](const QString& t) { grid->setTextMatrix(0, c, t); });
}

} // namespace

void TranslateForm(QWidget* form, const QString& language)
{
    if (!TranslationOn() || !form)
        return;
    const QString name = form->objectName();
    Walk(form, language, name);
    // The window's own title is stored with the form's name as both form and key, under index 0.
    // An objectName that differs from the name in the table therefore leaves the whole window
    // untranslated.
    Translate(language, name, name, QStringLiteral("0"), form->windowTitle(), TextKind::Caption,
        [&](const QString& t) { form->setWindowTitle(t); });
}

void TranslateCustomGridHeaders(QWidget* form, GridView* grid, const QString& language)
{
    TranslateHeaders(form, grid, language);
}

void TranslateFlexGridHeaders(QWidget* form, GridView* grid, const QString& language)
{
    TranslateHeaders(form, grid, language);
}

void TranslateHierFlexGridHeaders(QWidget* form, GridView* grid, const QString& language)
{
    TranslateHeaders(form, grid, language);
}

void TranslateMainMenu(QWidget* mainWindow, const QString& language)
{
    // Checks the switch alone and, unlike TranslationOn, does not ask for an open gdbTranslation.
    if (!mainWindow || gstrTranslate != QLatin1String("1"))
        return;
    const QList<MenuCaption> captions = FetchMainMenuCaptions(language);
    for (const MenuCaption& c : captions) {
        // A caption without an index belongs to a QMenu; one with an index belongs to an item.
        if (c.index.isEmpty()) {
            if (auto* menu = mainWindow->findChild<QMenu*>(c.menu))
                menu->setTitle(c.caption);
            continue;
        }
        // Several items may share one object name, so the index picks the one meant. It is
        // compared as text: an item with index 2 matches "2" but not "02", and an item without the
        // property matches none.
        for (QAction* item : mainWindow->findChildren<QAction*>(c.menu)) {
            if (IndexText(item) == c.index)
                item->setText(c.caption);
        }
    }
}
