#include "frmAlert.h"
#include "launcher.h"
#include "modAlertFile.h"
#include "modDateFunctions.h"
#include "programfolder.h"
#include "testenv.h"
#include "windowcheck.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// The alert pop-up: its command line and the rows it leaves in Belcants.db.
class TestBelcant : public QObject {
    Q_OBJECT

    QDateTime m_now { QDate(2026, 3, 14), QTime(9, 26, 53) };
    // No player really starts in this test.
    launcher::Recording m_launches;

    void at(const QDateTime& when)
    {
        m_now = when;
        SetClock([this] { return m_now; });
    }
    static QString rowsText()
    {
        QStringList rows;
        for (const AlertRow& row : ReadAlertRows(AlertFilePath()))
            rows << QString::number(row.reservation) + " " + row.status + " "
                    + row.created.toString("MM/dd/yyyy HH:mm:ss");
        return rows.join("; ");
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(AlertFilePath());
        at(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("reservation"); // -1: none
        QTest::newRow("three parts") << "Pickup late|Car 4 is stuck|1234" << "Pickup late"
                                     << "Car 4 is stuck" << 1234.0;
        QTest::newRow("letters after digits") << "T|M|1234abc" << "T" << "M" << 1234.0;
        QTest::newRow("blanks kept in texts") << " T | M |77" << " T " << " M " << 77.0;
        QTest::newRow("two parts") << "T|M" << "T" << "M" << -1.0;
        QTest::newRow("empty") << "" << "" << "" << -1.0;
    }
    void commandLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(double, reservation);
        const AlertCommand command = ParseAlertCommand(line);
        QCOMPARE(command.title, title);
        QCOMPARE(command.message, message);
        QCOMPARE(command.reservation.value_or(-1), reservation);
    }

    void startSecondStartDismissAndClose()
    {
        m_launches.clear();
        // A fresh folder has no alert file: the first start makes it.
        QVERIFY(!QFile::exists(AlertFilePath()));
        frmAlert first("Pickup <b>late</b>|Car 4 is stuck|1234");
        QCOMPARE(first.lblAlertTitle->text(), "Pickup <b>late</b>");
        QCOMPARE(first.lblAlertTitle->textFormat(), Qt::PlainText);
        QCOMPARE(first.lblAlertMessage->text(), "Car 4 is stuck");
        QCOMPARE(first.lblAlertMessage->textFormat(), Qt::PlainText);
        QCOMPARE(rowsText(), "1234 P 03/14/2026 09:26:53");
        // The sound, once, from the program folder (aplay is in tools/install-deps).
        if (first.soundStarted()) {
            QCOMPARE(m_launches.launches().size(), 1);
            QCOMPARE(m_launches.launches().first().arguments.last(),
                programfolder::Path("notify.wav"));
        }
        QVERIFY(QFile::exists(programfolder::Path("notify.wav")));

        at(m_now.addSecs(40));
        frmAlert second("Pickup late|Again|1234");
        frmAlert other("Other|Alert|99");
        QCOMPARE(rowsText(), "99 P 03/14/2026 09:27:33; 1234 P 03/14/2026 09:27:33");

        first.show();
        at(m_now.addSecs(20));
        first.cmdDismiss->click();
        QVERIFY(!first.isVisible());
        QCOMPARE(rowsText(), "99 P 03/14/2026 09:27:33; 1234 D 03/14/2026 09:27:53");

        second.cmdClose->click();
        QCOMPARE(rowsText(), "99 P 03/14/2026 09:27:33");
        other.cmdDismiss->click();
        QCOMPARE(rowsText(), "99 D 03/14/2026 09:27:53");
    }

    void closeLeavesNoRowAndAnIncompleteAlertNone()
    {
        {
            frmAlert alert("T|M|1234");
            alert.cmdClose->click();
        }
        frmAlert incomplete("T|M");
        QCOMPARE(incomplete.lblAlertMessage->text(), "M");
        incomplete.cmdDismiss->click();
        QCOMPARE(rowsText(), "");
    }

    void windowFitsAndShowsItsTexts()
    {
        frmAlert alert("Pickup late|Car 4 is stuck in traffic on the ring road, about "
                       "twenty minutes behind.|1234");
        alert.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alert));
        QVERIFY(alert.width() <= 1280 && alert.height() <= 800);
        for (QPushButton* button : { alert.cmdClose, alert.cmdDismiss })
            QVERIFY(button->width() >= button->sizeHint().width());
        // In the middle of the screen, where the dispatcher looks, with no close box: the
        // alert ends through its two buttons.
        QVERIFY(!(alert.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(alert.windowFlags() & Qt::WindowSystemMenuHint));
        const QPoint middle = alert.screen()->availableGeometry().center();
        QVERIFY2((alert.geometry().center() - middle).manhattanLength() < 60,
            qPrintable(QString("at %1,%2").arg(alert.x()).arg(alert.y())));
        if (const QByteArray dir = qgetenv("TAVELLE_SCREENS"); !dir.isEmpty()) {
            QVERIFY(WaitUntilPlaced(&alert));
            DrawNow(&alert);
            alert.screen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + "/belcant-800.png");
        }
        alert.cmdClose->click();
    }
};

TAVELLE_TEST_MAIN(TestBelcant)
#include "tst_belcant.moc"
