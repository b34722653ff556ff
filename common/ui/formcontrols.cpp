#include "formcontrols.h"

#include "modDateFunctions.h"
#include "modStoredSettings.h"
#include "msgbox.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QToolBar* NewToolbar(
    QWidget* parent, std::initializer_list<ToolbarButton> captions, QList<QAction*>& buttons)
{
    auto* toolbar = new QToolBar(parent);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolbarButton& button : captions) {
        QAction* action = toolbar->addAction(QString::fromLatin1(button.caption));
        action->setProperty("picture", button.picture);
        buttons << action;
    }
    return toolbar;
}

QToolBar* NewToolbar(QWidget* parent, std::initializer_list<ToolbarButton> captions,
    const std::function<void(int)>& click, QList<QAction*>& buttons)
{
    const qsizetype first = buttons.size();
    QToolBar* toolbar = NewToolbar(parent, captions, buttons);
    for (qsizetype i = first; i < buttons.size(); ++i) {
        const int index = int(i) + 1;
        QObject::connect(buttons[i], &QAction::triggered, parent, [click, index] { click(index); });
    }
    return toolbar;
}

QComboBox* NewCombo(QWidget* parent, const char* name, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void SetBackColor(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

bool IsNumberEntry(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    // The saves read the box with Val: "$12" or "1,500" would be stored as 0 and 1.
    const std::optional<double> whole = vb::CDbl(text);
    return whole && *whole == vb::Val(text);
}

bool IsNumberEntry(const QString& text, double minimum, double maximum)
{
    if (!IsNumberEntry(text))
        return false;
    const double value = text.trimmed().isEmpty() ? 0 : vb::Val(text);
    return value >= minimum && value <= maximum;
}

bool IsWholeNumberEntry(const QString& text, qint64 minimum, qint64 maximum)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return minimum <= 0 && 0 <= maximum;
    if (digits.size() > 18 || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return false;
    const qint64 value = digits.toLongLong();
    return value >= minimum && value <= maximum;
}

bool IsDateEntry(const QString& text)
{
    return text.trimmed().isEmpty() || !ParseDateInput(text).isEmpty();
}

bool IsPercentEntry(const QString& text, double minimum, double maximum)
{
    QString number = text.trimmed();
    if (number.endsWith(u'%')) {
        number.chop(1);
        // The sign alone says no number.
        if (number.trimmed().isEmpty())
            return false;
    }
    return IsNumberEntry(number, minimum, maximum);
}

bool IsPhoneEntry(const QString& text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return true;
    int digits = 0;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char16_t c = number[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'+' ? i != 0 : !QStringView(u" -./()").contains(QChar(c)))
            return false;
    }
    return digits >= 3;
}

bool MarkEntry(QLineEdit* box, bool valid, const QString& message)
{
    SetBackColor(box, valid ? QColor(255, 255, 255) : QColor(255, 0, 0));
    if (!valid)
        MsgBox(message, vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
    return valid;
}

bool CheckPercentBox(QLineEdit* box, const QString& caption, double minimum, double maximum)
{
    return MarkEntry(box, IsPercentEntry(box->text(), minimum, maximum),
        QStringLiteral("%1 must be a percent from %2 to %3: \"%4\" is not one.")
            .arg(caption)
            .arg(minimum)
            .arg(maximum)
            .arg(box->text()));
}

bool CheckPhoneBox(QLineEdit* box, const QString& caption)
{
    return MarkEntry(box, IsPhoneEntry(box->text()),
        QStringLiteral("%1 must be a phone number: \"%2\" is not one.").arg(caption, box->text()));
}

bool CheckRequiredBox(QLineEdit* box, const QString& caption)
{
    return MarkEntry(box, !box->text().trimmed().isEmpty(),
        QStringLiteral("%1 must be filled in.").arg(caption));
}

bool CheckNumberBox(QLineEdit* box, const QString& caption)
{
    return MarkEntry(box, IsNumberEntry(box->text()),
        QStringLiteral("%1 must be a number: \"%2\" is not one.").arg(caption, box->text()));
}

bool CheckWholeNumberBox(QLineEdit* box, const QString& caption, qint64 minimum, qint64 maximum)
{
    return MarkEntry(box, IsWholeNumberEntry(box->text(), minimum, maximum),
        QStringLiteral("%1 must be a whole number from %2 to %3: \"%4\" is not one.")
            .arg(caption)
            .arg(minimum)
            .arg(maximum)
            .arg(box->text()));
}

QString NumberEntryMessage(
    const QString& caption, const QString& text, double minimum, double maximum)
{
    if (!IsNumberEntry(text))
        return QStringLiteral("%1 must be a number: \"%2\" is not one.").arg(caption, text);
    return QStringLiteral("%1 must be a number from %2 to %3: \"%4\" is not one.")
        .arg(caption, QString::number(minimum, 'g', 15), QString::number(maximum, 'g', 15), text);
}

bool CheckNumberBox(QLineEdit* box, const QString& caption, double minimum, double maximum)
{
    return MarkEntry(box, IsNumberEntry(box->text(), minimum, maximum),
        NumberEntryMessage(caption, box->text(), minimum, maximum));
}

bool CheckDateBox(QLineEdit* box, const QString& caption)
{
    return MarkEntry(box, IsDateEntry(box->text()),
        QStringLiteral("%1 must be a date: \"%2\" is not one.").arg(caption, box->text()));
}

QString CompanyName()
{
    // The loaded window only: a name is no reason to load the settings.
    if (const QWidget* options = LoadedWindow(QStringLiteral("frmOptions")))
        if (const auto* box = options->findChild<QLineEdit*>(QStringLiteral("txtTitle")))
            return box->text();
    return GetStoredSetting(QStringLiteral("Registry"), QStringLiteral("txtTitle"));
}

QTreeWidget* NewList(QWidget* parent, const char* name, const QStringList& columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setMinimumHeight(70);
    return list;
}

QHBoxLayout* ListWithButtons(QTreeWidget* list, QPushButton* add, QPushButton* remove)
{
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addLayout(buttons);
    return row;
}

void RemoveSelectedRow(QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty())
        delete selected.first();
}
