#include "commandregistry.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

class TestWindowRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QCOMPARE(first->objectName(), "frmTrips");
        QCOMPARE(qobject_cast<QMdiSubWindow*>(first->parentWidget()) != nullptr, inArea);
        first->hide();
        QCOMPARE(ShowWindow("frmTrips"), first);
        QVERIFY(first->isVisible());
        QCOMPARE(created, 1);
        UnloadAllWindows();
        QVERIFY(!LoadedWindow("frmTrips"));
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
        QTRY_VERIFY(!LoadedWindow("frmInvoices"));
        QVERIFY(ShowWindow("frmInvoices"));
        QCOMPARE(created, 2);
        UnloadWindow("frmInvoices");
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
        RegisterCommand("NextReservationNum",
            [](const QVariantList& args) { return QVariant(args.value(0).toInt() + 1); });
        QVERIFY(HasCommand("NextReservationNum"));
        QCOMPARE(RunCommand("NextReservationNum", { 41 }).toInt(), 42);
        QVERIFY(msgbox::Shown().isEmpty());
    }
};

TAVELLE_TEST_MAIN(TestWindowRegistry)
#include "tst_windowregistry.moc"
