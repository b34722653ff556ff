/*
 * Checks the registries that create windows and run commands by name. A registered factory is
 * called when its window is first shown or loaded, and the same widget is handed out until it is
 * closed for deletion or unloaded. The registry, the window area and the list of shown prompts
 * outlive a single test, so the tests that open windows unload them again at the end.
 */
#include "commandregistry.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTimer>

class TestWindowRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each row, so the prompts compared in a test are its own.
    void init() { msgbox::ClearShown(); }

    void createdOnceShownAgain_data()
    {
        QTest::addColumn<bool>("inArea");
        QTest::newRow("top level") << false;
        QTest::newRow("child of the main window") << true;
    }
    void createdOnceShownAgain()
    {
        QFETCH(bool, inArea);
        QMdiArea area;
        area.show();
        SetWindowArea(inArea ? &area : nullptr);
        int created = 0;
        RegisterWindow("frmTrips", [&] {
            ++created;
            return new QWidget;
        });
        QWidget* first = ShowWindow("frmTrips");
        QVERIFY(first);
        // The factory sets neither name nor parent. The registry names the widget, and with an
        // area set it puts it into an MDI subwindow.
        QCOMPARE(first->objectName(), "frmTrips");
        QCOMPARE(qobject_cast<QMdiSubWindow*>(first->parentWidget()) != nullptr, inArea);
        first->hide();
        // Hiding does not unload: the same pointer comes back and the factory has run once.
        QCOMPARE(ShowWindow("frmTrips"), first);
        QVERIFY(first->isVisible());
        QCOMPARE(created, 1);
        UnloadAllWindows();
        QVERIFY(!LoadedWindow("frmTrips"));
        // The area is a local variable, so it is withdrawn before it is destroyed, after its
        // windows are unloaded.
        SetWindowArea(nullptr);
    }

    void closedWindowIsCreatedAfresh()
    {
        int created = 0;
        RegisterWindow("frmInvoices", [&] {
            ++created;
            auto* w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
        ShowWindow("frmInvoices")->close();
        // A widget with WA_DeleteOnClose is deleted later, from the event loop. The check must
        // keep that loop running, and a plain QVERIFY here could come too early.
        QTRY_VERIFY(!LoadedWindow("frmInvoices"));
        QVERIFY(ShowWindow("frmInvoices"));
        QCOMPARE(created, 2);
        UnloadWindow("frmInvoices");
    }

    // A modal request waits until the window closes, whatever it is; asked again while it
    // is open, it only comes to the front.
    void modalWaitsForAnyWindow_data()
    {
        QTest::addColumn<bool>("inArea");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("top level") << false << false;
        QTest::newRow("child of the main window") << true << false;
        QTest::newRow("dialog") << false << true;
    }
    void modalWaitsForAnyWindow()
    {
        QFETCH(bool, inArea);
        QFETCH(bool, dialog);
        // Qt prints this warning when exec() is entered again on an open dialog, so the second
        // request must not do that.
        QTest::failOnWarning(QRegularExpression("Recursive"));
        QMdiArea area;
        area.show();
        SetWindowArea(inArea ? &area : nullptr);
        RegisterWindow("frmWaited", [dialog]() -> QWidget* {
            return dialog ? new QDialog : new QWidget;
        });
        bool openWhileWaiting = false;
        QWidget* again = nullptr;
        // Has to be queued before the modal call, which blocks. The timer fires in the event loop
        // that runs during the wait, so this code sees the window open.
        QTimer::singleShot(0, [&] {
            QWidget* window = LoadedWindow("frmWaited");
            openWhileWaiting = window && window->isVisible();
            again = ShowWindow("frmWaited", ShowMode::Modal);
            // Closing is what ends the wait; without it the ShowWindow call below would not
            // return.
            if (window)
                window->close();
        });
        QWidget* shown = ShowWindow("frmWaited", ShowMode::Modal);
        QVERIFY(shown);
        QVERIFY(openWhileWaiting);
        QCOMPARE(again, shown);
        QVERIFY(!shown->isVisible());
        UnloadAllWindows();
        SetWindowArea(nullptr);
    }

    void loadedHiddenOnFirstUse()
    {
        RegisterWindow("frmOptions", [] { return new QWidget; });
        QWidget* options = LoadWindow("frmOptions");
        QVERIFY(options);
        QVERIFY(!options->isVisible());
        QCOMPARE(LoadWindow("frmOptions"), options);
        UnloadWindow("frmOptions");
    }

    // Both kinds of failure give a null or invalid result. ShowWindow and RunCommand also tell the
    // user, while LoadWindow stays silent: three calls, two prompts.
    void unregisteredIsNotAvailable()
    {
        QCOMPARE(ShowWindow("frmNoSuchWindow"), nullptr);
        QVERIFY(!LoadWindow("frmNoSuchWindow"));
        QVERIFY(!RunCommand("NoSuchCommand").isValid());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList(
                { "frmNoSuchWindow is not available.", "NoSuchCommand is not available." }));
    }

    void commandsRunByName()
    {
        QVERIFY(!HasCommand("NextReservationNum"));
        // The command reads its first argument from the list; with none given, value(0) would be
        // invalid and count as 0.
        RegisterCommand("NextReservationNum",
            [](const QVariantList& args) { return QVariant(args.value(0).toInt() + 1); });
        QVERIFY(HasCommand("NextReservationNum"));
        QCOMPARE(RunCommand("NextReservationNum", { 41 }).toInt(), 42);
        QVERIFY(msgbox::Shown().isEmpty());
    }
};

TAVELLE_TEST_MAIN(TestWindowRegistry)
#include "tst_windowregistry.moc"
