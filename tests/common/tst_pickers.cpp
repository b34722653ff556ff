#include "frmCalendar.h"
#include "frmConfirmConverted.h"
#include "frmSelectVendor.h"
#include "modDateFunctions.h"
#include "modaldriver.h"
#include "testenv.h"
#include "windowcheck.h"
#include "windowregistry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <functional>

namespace {

// Stands in for the vendor picker: hands back what the test set, or Cancel.
class VendorPickerDouble : public QDialog {
public:
    static inline QString answer;
    static inline QString seenType;
    std::function<void()> whileShown;
    int exec() override
    {
        if (whileShown)
            whileShown();
        seenType = gstrPickType;
        gstrPickedVendor = answer;
        return answer.isEmpty() ? Rejected : Accepted;
    }
};

// Sizes itself as it is shown, as the account list does.
class SelfSizedList : public QDialog {
protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        resize(320, 400);
    }
};

// A box of a window at the row's place on the screen, shown.
bool ShowBoxAt(QLineEdit& box, QPoint at)
{
    box.setGeometry(QRect(at, QSize(70, 22)));
    box.show();
    return QTest::qWaitForWindowExposed(&box);
}

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickedDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("day first") << "DD/MM/YYYY"
                                   << "07/03/2016";
        QTest::newRow("month first") << "MM/DD/YYYY"
                                     << "03/07/2016";
        // Any other format leaves the text of the last pick.
        QTest::newRow("unknown format") << "YYYY-MM-DD"
                                        << "earlier";
    }
    void pickedDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        gstrPickedDate = "earlier";
        RecordPickedDate(QDate(2016, 3, 7), format);
        QCOMPARE(gstrPickedDate, text);
        QCOMPARE(gvarPickedDay, QString("07"));
        QCOMPARE(gvarPickedMonth, QString("03"));
        QCOMPARE(gvarPickedYear, 2016);
    }

    void calendarClickUsesTheLiveFormatAndCloses()
    {
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", false }; });
        SetClock([] { return QDateTime(QDate(2016, 3, 1), QTime(9, 0)); });
        frmCalendar calendar;
        QCOMPARE(calendar.Calendar1->selectedDate(), QDate(2016, 3, 1));
        calendar.show();
        calendar.Calendar1_Click(QDate(2016, 12, 25));
        QCOMPARE(gstrPickedDate, QString("25/12/2016"));
        QVERIFY(!calendar.isVisible());
        QCOMPARE(calendar.result(), int(QDialog::Accepted));

        // Closed without a click: the last pick stays.
        frmCalendar again;
        again.show();
        again.close();
        QCOMPARE(gstrPickedDate, QString("25/12/2016"));
        SetDisplayOptionsProvider({});
        SetClock({});
    }

    // The one date pick: the real picker, registered by the pick itself.
    void pickDateKeepsTheBoxWhenClosed_data()
    {
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("lastPick");
        QTest::newRow("picked") << true << "12/25/2016"
                                << "12/25/2016";
        QTest::newRow("closed") << false << "03/05/2016"
                                << "01/01/2016";
    }
    void pickDateKeepsTheBoxWhenClosed()
    {
        QFETCH(bool, click);
        QFETCH(QString, box);
        QFETCH(QString, lastPick);
        gstrPickedDate = "01/01/2016";
        QLineEdit date("03/05/2016");
        QPoint shownAt;
        OnNextModal([&](QDialog* dialog) {
            auto* calendar = qobject_cast<frmCalendar*>(dialog);
            QVERIFY(calendar);
            shownAt = calendar->pos();
            if (click)
                calendar->Calendar1_Click(QDate(2016, 12, 25));
        });
        QCOMPARE(PickDateInto(&date, QPoint(40, 60)), click);
        QCOMPARE(date.text(), box);
        QCOMPARE(gstrPickedDate, lastPick);
        QCOMPARE(shownAt, QPoint(40, 60));
    }

    // A box anywhere on the office's screen: the picker opens next to it, whole on the screen.
    void pickerOpensByItsBox_data() { AddPickerPlaceRows(); }
    void pickerOpensByItsBox()
    {
        QFETCH(QPoint, boxAt);
        QFETCH(bool, below);
        QLineEdit box("03/05/2016");
        QVERIFY(ShowBoxAt(box, boxAt));
        QRect shown;
        OnNextModal([&](QDialog* dialog) {
            QVERIFY(qobject_cast<frmCalendar*>(dialog));
            shown = QRect(dialog->pos(), dialog->sizeHint());
        });
        QVERIFY(!PickDateInto(&box));
        const QRect boxRect(box.mapToGlobal(QPoint(0, 0)), box.size());
        QVERIFY2(box.screen()->availableGeometry().contains(shown),
            qPrintable(QString("%1,%2 %3x%4")
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(shown.width())
                           .arg(shown.height())));
        if (below)
            QCOMPARE(shown.top(), boxRect.bottom() + 1);
        else
            QCOMPARE(shown.bottom() + 1, boxRect.top());
        // Beside the box's own column, not at the screen's corner.
        QVERIFY(shown.left() <= boxRect.left() && shown.right() >= boxRect.left());
    }

    // A list that gives itself its size as it opens (as the account list fits its rows)
    // still opens by its box; a size given it once open moves it no more.
    void listSizedAsItOpensStaysByItsBox_data() { AddPickerPlaceRows(); }
    void listSizedAsItOpensStaysByItsBox()
    {
        QFETCH(QPoint, boxAt);
        QFETCH(bool, below);
        QLineEdit box("ACME");
        QVERIFY(ShowBoxAt(box, boxAt));
        SelfSizedList list;
        PlacePickerBy(&list, &box);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.size(), QSize(320, 400));
        // Placed as every picker is: its corner (pos) and its size.
        const QString fault = PickerNotByItsBox(&box, QRect(list.pos(), list.size()), below);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QPoint placed = list.pos();
        QCoreApplication::processEvents();
        list.resize(200, 150);
        QCOMPARE(list.pos(), placed);
    }

    // On a desktop that frames a window only once it is shown, the calendar's whole frame
    // goes by its box: its title bar never stands over the box below it, nor its border
    // over the box above it. Offscreen every window is framed as it is shown.
    void framedCalendarClearsItsBox_data() { AddPickerPlaceRows(); }
    void framedCalendarClearsItsBox()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a display with a window manager (Xvfb and openbox)");
        QFETCH(QPoint, boxAt);
        QFETCH(bool, below);
        QLineEdit box("03/05/2016");
        QVERIFY(ShowBoxAt(box, boxAt));
        QVERIFY(WaitUntilPlaced(&box));
        QString fault = "not shown";
        OnNextModal([&](QDialog* dialog) {
            QVERIFY(WaitUntilPlaced(dialog));
            const auto placed = [&] {
                fault = PickerNotByItsBox(&box,
                    QRect(dialog->pos(), dialog->size().grownBy(dialog->windowHandle()->frameMargins())),
                    below);
                return fault.isEmpty();
            };
            (void)QTest::qWaitFor(placed, 3000);
        });
        QVERIFY(!PickDateInto(&box));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void pickVendorIntoBoxes()
    {
        RegisterWindow("frmSelectVendor", [] { return new VendorPickerDouble; });
        QComboBox driver;
        driver.setEditable(true);
        driver.setEditText("Ann Lee");
        QLineEdit vehicle("Sedan");

        VendorPickerDouble::answer.clear();
        gstrPickedVendor = "an earlier pick";
        QVERIFY(!PickVendorInto("E", &driver));
        QCOMPARE(driver.currentText(), QString("Ann Lee"));
        QCOMPARE(VendorPickerDouble::seenType, QString("E"));
        QCOMPARE(gstrPickedVendor, QString());

        VendorPickerDouble::answer = "Jo Smith";
        QVERIFY(PickVendorInto("E", &driver));
        QCOMPARE(driver.currentText(), QString("Jo Smith"));
        VendorPickerDouble::answer = "Limousine";
        QVERIFY(PickVendorInto("VEH", &vehicle));
        QCOMPARE(vehicle.text(), QString("Limousine"));
        QCOMPARE(VendorPickerDouble::seenType, QString("VEH"));
    }

    // The desktop may activate another window as the picker closes: the window that asked
    // comes back to the front with its box in focus.
    void pickVendorBringsTheAskingWindowBack()
    {
        QWidget other;
        other.setWindowTitle("Other");
        other.resize(200, 100);
        other.show();
        QWidget details;
        details.resize(300, 100);
        auto* payee = new QComboBox(&details);
        payee->setEditable(true);
        details.show();
        details.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&details));
        UnloadWindow("frmSelectVendor");
        RegisterWindow("frmSelectVendor", [&other] {
            auto* picker = new VendorPickerDouble;
            picker->whileShown = [&other] {
                other.activateWindow();
                (void)QTest::qWaitForWindowActive(&other); // the test checks the window after
            };
            return picker;
        });
        VendorPickerDouble::answer = "Jo Smith";
        QVERIFY(PickVendorInto(QString(), payee));
        VendorPickerDouble::answer.clear();
        UnloadWindow("frmSelectVendor");
        RegisterWindow("frmSelectVendor", [] { return new VendorPickerDouble; });
        QVERIFY(QTest::qWaitForWindowActive(&details));
        QVERIFY(payee->hasFocus());
    }

    void searchMatches_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("shown");
        const QStringList smith { "Acme", "John", "Smith", "English", "" };
        QTest::newRow("any case") << smith << "smi" << true;
        QTest::newRow("across columns") << smith << "JOHNSM" << true;
        QTest::newRow("no match") << smith << "lee" << false;
        QTest::newRow("empty search shows all") << smith << "" << true;
    }
    void searchMatches()
    {
        QFETCH(QStringList, columns);
        QFETCH(QString, search);
        QFETCH(bool, shown);
        QCOMPARE(SelectVendorRowMatches(columns, search), shown);
    }

    void listQueries()
    {
        QVERIFY(SelectVendorQuery("VEH").startsWith("SELECT Description as [Vehicle - Int], "
                                                    "ImageURL as [Vehicle - Ext], "));
        QVERIFY(SelectVendorQuery("VEH").endsWith("FROM VehicleMaster ORDER BY Description"));
        QVERIFY(SelectVendorQuery("E").contains("SearchType = 'E'"));
        QVERIFY(!SelectVendorQuery("").contains("WHERE"));
    }

    void waitBoxShowsItsDesignText()
    {
        frmConfirmConverted wait;
        QCOMPARE(wait.Label1->text(),
            QString("Loading reservation details to settle completed trip..."));
        QVERIFY(!wait.isModal());
    }
};

TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestPickers)
#include "tst_pickers.moc"
