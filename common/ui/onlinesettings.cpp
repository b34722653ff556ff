/*
 * Gathers the values of a window's tagged controls into a list of settings. Collect walks the
 * widget tree, picks a reader by each control's "tag" property and appends tag, object name and
 * value to one shared output list. Controls with other tags or none are left out, but their
 * children are still visited.
 */
#include "onlinesettings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// A control of none of these classes is read through its "text" property; without one the result
// is empty.
QString TextOf(const QObject* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    return control->property("text").toString();
}

// A check box has three values, 1 for checked, 0 for unchecked and 2 for partially checked, which
// isChecked() alone could not tell apart. Other buttons give 1 or 0, and a control that is no
// button gives 0.
QString CheckStateOf(const QObject* control)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        switch (box->checkState()) {
        case Qt::Unchecked:
            return QStringLiteral("0");
        case Qt::PartiallyChecked:
            return QStringLiteral("2");
        case Qt::Checked:
            return QStringLiteral("1");
        }
    }
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return button && button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void Collect(const QObject* parent, const QAbstractButton* reference, QList<OnlineSetting>& out)
{
    for (const QObject* child : parent->children()) {
        // Layouts and other non-widget children carry no setting.
        if (!child->isWidgetType())
            continue;
        const QString tag = child->property("tag").toString();
        OnlineSetting setting { tag, child->objectName(), {} };
        bool marked = true;
        if (tag == QLatin1String("RegistryText")) {
            setting.value = TextOf(child);
        } else if (tag == QLatin1String("RegistryCheckbox")) {
            setting.value = CheckStateOf(child);
        } else if (tag == QLatin1String("RegistryOption")) {
            const auto* button = qobject_cast<const QAbstractButton*>(child);
            // Two unchecked buttons also match and give "True". Without a reference every option
            // button gives "False".
            const bool same = button && reference && button->isChecked() == reference->isChecked();
            setting.value = same ? QStringLiteral("True") : QStringLiteral("False");
        } else {
            marked = false;
        }
        if (marked)
            out.append(setting);
        // Runs for unmarked widgets too, since frames and tab pages hold marked controls; a
        // parent's setting precedes those of its children.
        Collect(child, reference, out);
    }
}

} // namespace

QList<OnlineSetting> CollectOnlineSettings(QWidget* window, const QAbstractButton* reference)
{
    QList<OnlineSetting> settings;
    if (window)
        Collect(window, reference, settings);
    return settings;
}
