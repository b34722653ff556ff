#include "frmSplash.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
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
        QTimer::singleShot(50, &splash, [&] {
            QVERIFY(splash.Timer1->isActive());
            if (how == u'k')
                QTest::keyClick(&splash, Qt::Key_Escape);
            else
                QTest::mouseClick(
                    how == u'1' ? splash.Frame1 : splash.Frame2, Qt::LeftButton, {}, QPoint(2, 2));
        });
        QElapsedTimer clock;
        clock.start();
        splash.exec();
        QVERIFY(clock.elapsed() < 2500);
        QVERIFY(!splash.Timer1->isActive());
        QVERIFY(splash.isHidden());
    }

    void timerHidesIt()
    {
        frmSplash splash;
        splash.Timer1->setInterval(20);
        QElapsedTimer clock;
        clock.start();
        splash.exec();
        QVERIFY(splash.isHidden());
        QVERIFY(clock.elapsed() < 2500);
    }
};

TAVELLE_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
