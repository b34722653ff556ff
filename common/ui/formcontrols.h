#pragma once
// Small pieces every window builds its controls from, and the live options read by name.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <initializer_list>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QToolBar;
class QWidget;

// A province or state box holds what the stored column takes: "QLD" and "Ont." whole,
// not the two letters of one country's codes.
inline constexpr int kProvinceLength = 20;

// Controls carry their design names as object names, so code and tests find them by name.
QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength = 0);
// Enter in a box is handled by the window itself, never by a default button.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
// An editable list keeps what is typed out of its items.
QComboBox* NewCombo(QWidget* parent, const char* name, bool editable);
QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption);
// A flat list with column headings (the mail windows' attachments and custom headers).
QTreeWidget* NewList(QWidget* parent, const char* name, const QStringList& columns);
// A list with its Add and Remove buttons beside it.
QHBoxLayout* ListWithButtons(QTreeWidget* list, QPushButton* add, QPushButton* remove);
// Removes the list's selected row; nothing without one.
void RemoveSelectedRow(QTreeWidget* list);
// A dialog's row of buttons, right-aligned in the given order.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons);
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption = {});

// A window's "Toolbar1" of text buttons, added to buttons in order. Each keeps the number of
// its picture in the main toolbar's image list as the property "picture".
struct ToolbarButton {
    const char* caption;
    int picture;
};
QToolBar* NewToolbar(
    QWidget* parent, std::initializer_list<ToolbarButton> captions, QList<QAction*>& buttons);
// The same, each button reporting its position from 1 to click.
QToolBar* NewToolbar(QWidget* parent, std::initializer_list<ToolbarButton> captions,
    const std::function<void(int)>& click, QList<QAction*>& buttons);

// The back colour the checks mark a box with (red) and clear it to (white).
void SetBackColor(QWidget* box, const QColor& colour);

// The entry checks of a save. A money, rate or percent box holds a number or nothing
// (which means 0); a date box a date or nothing. A box that holds anything else is marked
// red and the user told (title "Invalid Entry"), so it is never saved as 0 or as no date;
// a box that passes is white again. The caption names the box in the message.
bool CheckNumberBox(QLineEdit* box, const QString& caption);
bool CheckDateBox(QLineEdit* box, const QString& caption);
// A count, year, port or length: digits only (blanks around them allowed), from minimum to
// maximum; nothing stands for 0, so an empty box passes only where 0 is in the range.
bool CheckWholeNumberBox(QLineEdit* box, const QString& caption, qint64 minimum, qint64 maximum);
// A percent from minimum to maximum, typed with or without its "%" sign; nothing stands for 0.
bool CheckPercentBox(QLineEdit* box, const QString& caption, double minimum, double maximum);
// A box that must not be left empty (blanks count as empty).
bool CheckRequiredBox(QLineEdit* box, const QString& caption);
// A phone number as people write it: digits (three at least), blanks, "-", ".", "/", "(",
// ")" and a leading "+"; or nothing. Kept as typed: this only refuses what no one can dial.
bool CheckPhoneBox(QLineEdit* box, const QString& caption);
bool IsPhoneEntry(const QString& text);
// The box marked red and the user told, title "Invalid Entry", when valid is false; white
// again when it is true. For the checks a window makes itself.
bool MarkEntry(QLineEdit* box, bool valid, const QString& message);
// A number from minimum to maximum (a percentage from 0 to 100, a charge that cannot be
// negative, an amount no larger than kLargestAmount); nothing stands for 0 as above.
bool CheckNumberBox(QLineEdit* box, const QString& caption, double minimum, double maximum);
// The largest amount a money box takes: a single-precision figure keeps its cents only up
// to here, and the totals built from it stay readable in their boxes.
inline constexpr double kLargestAmount = 99999.99;
// The same tests without marking or telling.
bool IsPercentEntry(const QString& text, double minimum, double maximum);
bool IsNumberEntry(const QString& text);
bool IsDateEntry(const QString& text);
bool IsWholeNumberEntry(const QString& text, qint64 minimum, qint64 maximum);
bool IsNumberEntry(const QString& text, double minimum, double maximum);
// What the ranged check says of a refused text.
QString NumberEntryMessage(
    const QString& caption, const QString& text, double minimum, double maximum);

// The options window's settings are read through optionboxes.h.
// The company's name as every document and mail of it reads it: the options window's
// txtTitle, else (the options window not loaded) its stored setting.
QString CompanyName();
