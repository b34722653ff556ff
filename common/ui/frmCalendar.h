#pragma once
// The date picker: a month calendar that opens by its box (or a given point) and hands the
// clicked day back in gstrPickedDate (application date format) and its three parts.
// It has no Cancel: closing it without a click leaves the last pick as it was.
#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QString>
#include <optional>

// The date picker's hand-over: its last pick (application date format) and the pick's parts.
extern QString gstrPickedDate;
extern QString gvarPickedDay; // "01" to "31"
extern QString gvarPickedMonth; // "01" to "12"
extern int gvarPickedYear;

class QCalendarWidget;
class QLineEdit;

// The one way to pick a date: shows the registered "frmCalendar" modally, at the mouse
// pointer or with its top left corner at the screen point `at`, and gives the picked day
// in the application date format. Closed without a pick it gives "", and gstrPickedDate
// and its parts keep the previous pick. "frmCalendar" is registered as common_ui loads.
QString PickDate(std::optional<QPoint> at = std::nullopt);
// The same, the picker placed by the box it fills (PickerCornerBy).
QString PickDateBy(const QWidget* box);
// The picked day into the box; closed without a pick, the box keeps its text. True after
// a pick. Without `at` the picker opens by the box.
bool PickDateInto(QLineEdit* box, std::optional<QPoint> at = std::nullopt);

// Where a picker of that size opens by a box: its top left corner under the box's left
// end, above the box where the screen ends below it, and moved left where the screen ends
// to the right, so that it stays whole on the box's screen.
QPoint PickerCornerBy(const QWidget* box, const QSize& picker);

// Places a picker window about to be shown by the box it fills (PickerCornerBy), and keeps
// it there while it gives itself its size as it opens (a list fitted to its rows): by its
// size hint now, by its own size once it has one.
void PlacePickerBy(QWidget* picker, const QWidget* box);

// The picker's rule: the parts always, the text only for one of the two known formats.
void RecordPickedDate(const QDate& day, const QString& appDateFormat);

// The mouse pointer in pixels: on the screen for nullptr, else in that window's client area.
int MouseX(const QWidget* window = nullptr);
int MouseY(const QWidget* window = nullptr);

class frmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);

    QCalendarWidget* Calendar1;

    void Calendar1_Click(const QDate& day);

private:
    void Form_Load();
};
