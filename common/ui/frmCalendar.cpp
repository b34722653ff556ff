#include "frmCalendar.h"

#include "modDateFunctions.h"
#include "windowregistry.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>

QString gstrPickedDate;
QString gvarPickedDay;
QString gvarPickedMonth;
int gvarPickedYear = 0;

namespace {

const QString kCalendar = QStringLiteral("frmCalendar");

// Registered as the library loads, so every window and test that links the picker can open
// it by name; built afresh for each pick, so it opens on today at the pointer. A test
// registers its double over it.
[[maybe_unused]] const bool kCalendarRegistered = [] {
    RegisterWindow(kCalendar, [] {
        auto* picker = new frmCalendar;
        picker->setAttribute(Qt::WA_DeleteOnClose);
        return picker;
    });
    return true;
}();

// Shows the picker, placed by place (nullptr: where it put itself, at the mouse pointer).
QString ShowCalendarAt(const std::function<void(QWidget&)>& place)
{
    // The picker has no Cancel and changes the hand-over only on a click: emptied here, it
    // tells a pick from a close, and the previous pick is put back after a close.
    const QString previous = gstrPickedDate;
    gstrPickedDate.clear();
    if (place) {
        if (QWidget* picker = LoadWindow(kCalendar))
            place(*picker);
    }
    ShowWindow(kCalendar, ShowMode::Modal);
    const QString picked = gstrPickedDate;
    if (picked.isEmpty())
        gstrPickedDate = previous;
    return picked;
}

// Asked of the platform window: the widget's own frame geometry changes only with a move.
QMargins FrameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

bool Framed(const QWidget* window)
{
    return !FrameOf(window).isNull();
}

// Keeps a picker by its box while it opens: through the sizing it gives itself as it is
// shown (a list fitted to its rows), and once more when a desktop frames it only after it
// was shown, since its title bar and border would otherwise stand over the box. A size the
// user gives it later moves nothing.
class KeepPickerByBox : public QObject {
public:
    KeepPickerByBox(QWidget* picker, const QWidget* box) : QObject(picker), m_box(box)
    {
        picker->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* picker = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Resize && m_box && !m_shown)
            picker->move(PickerCornerBy(m_box, static_cast<QResizeEvent*>(event)->size()));
        else if (event->type() == QEvent::Show && !m_shown) {
            const bool framedAtShow = Framed(picker);
            // Once its own show is done (the sizing in its showEvent), only the frame counts.
            QTimer::singleShot(0, this, [this, picker, framedAtShow] {
                m_shown = true;
                if (framedAtShow)
                    deleteLater();
                else
                    awaitFrame(picker, kFrameChecks);
            });
        }
        return false;
    }

private:
    // A desktop frames a shown window within a moment: looked at every few milliseconds.
    static constexpr int kFrameChecks = 40;
    static constexpr int kFrameCheckMs = 25;

    void awaitFrame(QWidget* picker, int checks)
    {
        if (m_box && picker->isVisible() && !Framed(picker) && checks > 0) {
            QTimer::singleShot(
                kFrameCheckMs, this, [this, picker, checks] { awaitFrame(picker, checks - 1); });
            return;
        }
        // Framed, move() places the frame: the whole frame goes by the box.
        if (m_box && picker->isVisible() && Framed(picker)) {
            const QMargins frame = FrameOf(picker);
            const QPoint corner = PickerCornerBy(m_box,
                picker->size().grownBy(frame));
            if (picker->pos() != corner)
                picker->move(corner);
        }
        deleteLater(); // its work is done; a picker kept for the next pick gets a new one
    }

    QPointer<const QWidget> m_box;
    bool m_shown = false;
};

} // namespace

QString PickDate(std::optional<QPoint> at)
{
    if (!at)
        return ShowCalendarAt({});
    return ShowCalendarAt([point = *at](QWidget& picker) { picker.move(point); });
}

QString PickDateBy(const QWidget* box)
{
    return ShowCalendarAt([box](QWidget& picker) { PlacePickerBy(&picker, box); });
}

bool PickDateInto(QLineEdit* box, std::optional<QPoint> at)
{
    const QString picked = at ? PickDate(at) : PickDateBy(box);
    if (picked.isEmpty())
        return false;
    box->setText(picked);
    return true;
}

QPoint PickerCornerBy(const QWidget* box, const QSize& picker)
{
    const QPoint top = box->mapToGlobal(QPoint(0, 0));
    const QScreen* screen = box->screen();
    if (!screen)
        return top + QPoint(0, box->height());
    const QRect area = screen->availableGeometry();
    int y = top.y() + box->height();
    if (y + picker.height() > area.bottom() + 1)
        y = top.y() - picker.height();
    const int x = std::clamp(
        top.x(), area.left(), std::max(area.left(), area.right() + 1 - picker.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - picker.height()));
    return { x, y };
}

void PlacePickerBy(QWidget* picker, const QWidget* box)
{
    const QSize hint = picker->sizeHint();
    picker->move(PickerCornerBy(box, hint.isValid() ? hint : picker->size()));
    new KeepPickerByBox(picker, box);
}

void RecordPickedDate(const QDate& day, const QString& appDateFormat)
{
    gvarPickedDay = QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
    gvarPickedMonth = QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0'));
    gvarPickedYear = day.year();
    const QString year = QString::number(day.year());
    if (appDateFormat == QLatin1String("MM/DD/YYYY"))
        gstrPickedDate
            = gvarPickedMonth + QLatin1Char('/') + gvarPickedDay + QLatin1Char('/') + year;
    else if (appDateFormat == QLatin1String("DD/MM/YYYY"))
        gstrPickedDate
            = gvarPickedDay + QLatin1Char('/') + gvarPickedMonth + QLatin1Char('/') + year;
}

int MouseX(const QWidget* window)
{
    const QPoint global = QCursor::pos();
    return window ? window->mapFromGlobal(global).x() : global.x();
}

int MouseY(const QWidget* window)
{
    const QPoint global = QCursor::pos();
    return window ? window->mapFromGlobal(global).y() : global.y();
}

frmCalendar::frmCalendar(QWidget* parent) : QDialog(parent), Calendar1(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("frmCalendar"));
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Calendar1);
    connect(Calendar1, &QCalendarWidget::clicked, this, &frmCalendar::Calendar1_Click);
    Form_Load();
}

void frmCalendar::Form_Load()
{
    Calendar1->setSelectedDate(Today());
    // Twips at 15 to the pixel, so the pointer position is the window's corner.
    move(MouseX(nullptr), MouseY(nullptr));
}

void frmCalendar::Calendar1_Click(const QDate& day)
{
    RecordPickedDate(day, CurrentDisplayOptions().appDateFormat);
    accept();
}
