/*
 * Shows the splash and checks its texts and the ways it goes away: a key, a click on either frame,
 * or its timer. The application name and version are set first because the labels are compared
 * with them. As exec() blocks, the action that ends the wait is arranged beforehand, through a
 * timer or a posted event. Afterwards the tests look at visibility, the timer and the dialog's
 * result.
 */
#include "frmSplash.h"
#include "testenv.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("Tavelle Quorvik");
        QCoreApplication::setApplicationVersion("2016.1.0.13");
    }

    void texts()
    {
        frmSplash splash;
        // The third part of the version is not shown: 2016.1.0.13 becomes 2016.1.13.
        QCOMPARE(splash.lblVersion->text(), QString("Version 2016.1.13"));
        QCOMPARE(splash.lblProductName->text(), QString("Tavelle Quorvik 2016"));
        QCOMPARE(splash.lblCompany->text(), QString("Merrowby"));
        QCOMPARE(splash.lblCompanyProduct->text(), QString("Merrowby"));
        QCOMPARE(splash.Timer1->interval(), 3000);
    }

    // What hides the splash: k = a key, 1 / 2 = a click on that frame.
    void hiddenBy_data()
    {
        QTest::addColumn<QChar>("how");
        QTest::newRow("key") << QChar('k');
        QTest::newRow("outer frame") << QChar('1');
        QTest::newRow("inner frame") << QChar('2');
    }
    void hiddenBy()
    {
        QFETCH(QChar, how);
        frmSplash splash;
        bool timerRunning = false;
        // This runs inside the loop of exec(). The timer's state is noted before the key or click,
        // to prove that the three seconds were not over yet.
        QTimer::singleShot(50, &splash, [&] {
            timerRunning = splash.Timer1->isActive();
            if (how == u'k')
                QTest::keyClick(&splash, Qt::Key_Escape);
            else
                QTest::mouseClick(
                    how == u'1' ? splash.Frame1 : splash.Frame2, Qt::LeftButton, {}, QPoint(2, 2));
        });
        splash.exec();
        QVERIFY2(timerRunning, "the splash was still waiting for its timer when it was hidden");
        // A timer left running would fire later on a splash that is already hidden.
        QVERIFY(!splash.Timer1->isActive());
        QVERIFY(splash.isHidden());
    }

    // A key typed while the program starts is handled as the splash shows, before it waits.
    void keyWaitingAtTheShowEndsTheWait()
    {
        frmSplash splash;
        // The event queue takes ownership of the posted event, so it must come from the heap.
        QCoreApplication::postEvent(&splash, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
        bool rescued = false;
        // Without this way out, a splash that missed the key could hold the whole test run.
        QTimer rescue;
        rescue.setSingleShot(true);
        rescue.callOnTimeout([&] {
            rescued = true;
            splash.show(); // a dialog's loop ends as it hides
            splash.done(QDialog::Rejected);
        });
        rescue.start(20000);
        splash.exec();
        QVERIFY2(!rescued, "the splash still waited 20 s after the key had hidden it");
        QVERIFY(splash.isHidden());
        QVERIFY(!splash.Timer1->isActive());
        // The rescue would leave Rejected, so Accepted shows that the key itself ended the dialog.
        QCOMPARE(splash.result(), int(QDialog::Accepted));
    }

    void timerHidesIt()
    {
        frmSplash splash;
        splash.Timer1->setInterval(20);
        // The interval is cut to 20 ms to keep the test short, and a single timeout must be enough
        // to end the wait.
        QSignalSpy fired(splash.Timer1, &QTimer::timeout);
        splash.exec();
        QVERIFY(splash.isHidden());
        QCOMPARE(fired.count(), 1);
    }
};

TAVELLE_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
