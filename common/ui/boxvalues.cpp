#include "boxvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

BoxValues FormBoxValues(const QWidget* form)
{
    BoxValues values;
    for (QLineEdit* box : form->findChildren<QLineEdit*>())
        if (!box->objectName().isEmpty() && !qobject_cast<QComboBox*>(box->parentWidget()))
            values.insert(box, box->text());
    for (QCheckBox* box : form->findChildren<QCheckBox*>())
        if (!box->objectName().isEmpty())
            values.insert(box, QString::number(int(box->checkState())));
    for (QComboBox* box : form->findChildren<QComboBox*>())
        if (!box->objectName().isEmpty())
            values.insert(box, box->currentText());
    return values;
}

QList<QWidget*> ChangedBoxes(const BoxValues& typed, const BoxValues& loaded)
{
    QList<QWidget*> changed;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (it.value() != loaded.value(it.key()))
            changed << it.key();
    return changed;
}

void SetBoxValue(QWidget* box, const QString& value)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(value);
    else if (auto* check = qobject_cast<QCheckBox*>(box))
        check->setCheckState(Qt::CheckState(value.toInt()));
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->setCurrentText(value);
}
