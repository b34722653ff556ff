#include "windowcheck.h"

#include "testenv.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

QString Plain(QString text)
{
    return text.remove(QRegularExpression("&(?!&)"));
}

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

} // namespace

QStringList CutCaptions(QWidget* window)
{
    QStringList cut;
    const auto visible = [window](const QWidget* w) {
        return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0;
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!visible(label) || label->text().isEmpty() || label->wordWrap()
            || Qt::mightBeRichText(label->text()) || !label->pixmap().isNull())
            continue;
        // A text of several lines needs the width of its widest line.
        int needed = 0;
        for (const QString& line : Plain(label->text()).split(QLatin1Char('\n')))
            needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
        if (needed > label->contentsRect().width())
            cut << NameOf(label) + ": " + label->text();
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!visible(button) || button->text().isEmpty())
            continue;
        // A check box needs its box beside the text; a push button only room for the text.
        const bool check = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        const int needed = check
            ? button->sizeHint().width()
            : button->fontMetrics().horizontalAdvance(Plain(button->text())) + 4;
        if (needed > button->width() + 1)
            cut << NameOf(button) + ": " + button->text();
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (visible(group) && !group->title().isEmpty()
            && group->fontMetrics().horizontalAdvance(Plain(group->title())) + 16 > group->width())
            cut << NameOf(group) + ": " + group->title();
    }
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!visible(bar))
            continue;
        int needed = 0;
        for (int i = 0; i < bar->count(); ++i) {
            needed += bar->tabRect(i).width();
            if (bar->fontMetrics().horizontalAdvance(Plain(bar->tabText(i))) + 12
                > bar->tabRect(i).width())
                cut << NameOf(bar->parentWidget()) + " tab: " + bar->tabText(i);
        }
        // Tabs wider than their bar are reached only through scroll arrows.
        if (needed > bar->width())
            cut << NameOf(bar->parentWidget()) + ": tabs need " + QString::number(needed);
    }
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!visible(header) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
            QFont bold = header->font();
            bold.setBold(true);
            if (QFontMetrics(bold).horizontalAdvance(text) + 6 > header->sectionSize(c))
                cut << NameOf(header->parentWidget()) + " heading: " + text;
        }
    }
    if (window->isWindow()) {
        const int titleRoom = window->width() - 120; // the title bar's buttons
        if (window->fontMetrics().horizontalAdvance(window->windowTitle()) > titleRoom)
            cut << "title: " + window->windowTitle();
    }
    return cut;
}

QStringList UnlabelledBoxes(QWidget* window)
{
    QStringList unlabelled;
    for (QFormLayout* form : window->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            if (!field)
                field = form->itemAt(row, QFormLayout::SpanningRole);
            QWidget* box = field ? field->widget() : nullptr;
            if (!box || !box->isVisibleTo(window)
                || !(qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box)
                    || qobject_cast<QAbstractSpinBox*>(box) || qobject_cast<QTextEdit*>(box)
                    || qobject_cast<QPlainTextEdit*>(box)))
                continue;
            QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            const auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            // A box of the same kind just below goes on with the one above (an address's
            // second line).
            QLayoutItem* aboveItem
                = row > 0 ? form->itemAt(row - 1, QFormLayout::FieldRole) : nullptr;
            const QWidget* above = aboveItem ? aboveItem->widget() : nullptr;
            const bool continues = above && above->metaObject() == box->metaObject()
                && !unlabelled.contains(NameOf(above));
            if ((!label || Plain(label->text()).trimmed().isEmpty()) && !continues)
                unlabelled << NameOf(box);
        }
    }
    return unlabelled;
}

bool WaitUntilPlaced(QWidget* window, int timeoutMs)
{
    // A label that got its text as the window opened is placed by a posted layout request.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QGuiApplication::platformName() != u"xcb")
        return true;
    // Asked of the platform window: the widget's frame geometry is only updated by a move.
    // The program's window fit places a window again once it is framed
    // (kWindowFitPending of common/ui/windowfit.h): only then is it where it stays.
    return QTest::qWaitFor(
        [window] {
            return window->windowHandle() && !window->windowHandle()->frameMargins().isNull()
                && !window->property("tavelleWindowFitPending").toBool();
        },
        timeoutMs);
}

void DrawNow(QWidget* window)
{
    // What the test changed takes its place first: layouts, a grid's delayed layout of its
    // rows (a zero timer) and the updates it scheduled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // A grid paints its cells in its viewport, which a repaint of the window alone can leave
    // as it was.
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
        if (area->isVisible())
            area->viewport()->repaint();
    window->repaint();
    QCoreApplication::processEvents();
}

void UseOfficeScreen(const QSize& size)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != u"offscreen")
        return;
    const QString config = testenv::Dir() + "/screen.json";
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(QString(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1,
            "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(size.width())
                       .arg(size.height())
                       .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

QString PickerNotByItsBox(const QWidget* box, const QRect& shown, bool below)
{
    const QRect boxRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    const bool whole = box->screen()->availableGeometry().contains(shown);
    const bool inColumn = shown.left() <= boxRect.left() && shown.right() >= boxRect.left();
    const bool touches
        = below ? shown.top() == boxRect.bottom() + 1 : shown.bottom() + 1 == boxRect.top();
    if (whole && inColumn && touches)
        return {};
    return QString("picker at %1,%2 %3x%4 for the box at %5,%6 %7x%8")
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height())
        .arg(boxRect.x())
        .arg(boxRect.y())
        .arg(boxRect.width())
        .arg(boxRect.height());
}

void MoveBoxTo(QWidget* box, const QPoint& at)
{
    QWidget* window = box->window();
    window->move(window->pos() + at - box->mapToGlobal(QPoint(0, 0)));
}

void AddPickerPlaceRows()
{
    QTest::addColumn<QPoint>("boxAt");
    QTest::addColumn<bool>("below");
    QTest::newRow("mid-screen") << QPoint(300, 200) << true;
    QTest::newRow("near the bottom") << QPoint(300, 770) << false;
    QTest::newRow("near the right edge") << QPoint(1200, 200) << true;
}
