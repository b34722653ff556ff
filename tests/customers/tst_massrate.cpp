#include "companyfixture.h"
#include "frmMassRegionRateUpdate.h"
#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "testenv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

class TestMassRate : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    QStringList Regions()
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT Region, RegionRate, AirportFee FROM Locations ORDER BY Region", rows);
        QStringList lines;
        for (int row = 1; row <= rows.Rows() && !rows(row, 1).isEmpty(); ++row)
            lines << rows(row, 1) + "|" + rows(row, 2) + "|" + rows(row, 3);
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        QVERIFY(!MessageText(234).isEmpty());
    }

    void init()
    {
        msgbox::ClearShown();
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Locations");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Locations VALUES ('1 - Default', 10, 20)");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Locations VALUES ('North', 50, 4)");
    }

    void entry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("factor rounded") << "0.876"
                                        << ".88" << true;
        QTest::newRow("rounded up") << "1.236"
                                    << "1.24" << true;
        QTest::newRow("raise") << "1.1"
                               << "1.10" << true;
        QTest::newRow("zero once rounded") << "0.004"
                                           << ".00" << false;
        QTest::newRow("negative amount") << "-5"
                                         << "-5.00" << true;
        QTest::newRow("not a number") << "abc"
                                      << "abc" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void entry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        QCOMPARE(MassRateEntryText(typed), shown);
        QCOMPARE(IsMassRateEntry(shown), accepted);
    }

    void statement_data()
    {
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("question");
        const QString before = MessageText(234);
        const QString after = MessageText(235);
        QTest::newRow("factor on both")
            << true << ".88" << true << true
            << "UPDATE Locations SET RegionRate = RegionRate * 0.88, AirportFee = AirportFee * 0.88"
            << before + " 88%.  " + after;
        QTest::newRow("factor on the rate")
            << true << "1.10" << true << false
            << "UPDATE Locations SET RegionRate = RegionRate * 1.1" << before + " 110%.  " + after;
        QTest::newRow("amount on the fee")
            << false << "-5.00" << false << true
            << "UPDATE Locations SET AirportFee = AirportFee + -5" << before + " $-5.00.  " + after;
        QTest::newRow("nothing ticked")
            << false << "2.00" << false << false << QString() << before + " $2.00.  " + after;
    }
    void statement()
    {
        QFETCH(bool, percentage);
        QFETCH(QString, entry);
        QFETCH(bool, hourly);
        QFETCH(bool, flat);
        QFETCH(QString, sql);
        QFETCH(QString, question);
        QCOMPARE(MassRateUpdateSQL(percentage, entry, hourly, flat), sql);
        QCOMPARE(MassRateConfirmText(percentage, entry), question);
    }

    void factorOnBothReachesEveryRegion()
    {
        frmMassRegionRateUpdate window;
        window.show();
        window.Text1->setText("0.876");
        window.chkHourlyRate->setChecked(true);
        window.chkFlatRate->setChecked(true);
        msgbox::QueueAnswer(vbYes);
        window.cmdOK_Click();
        QCOMPARE(window.Text1->text(), QString(".88"));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { MessageText(234) + " 88%.  " + MessageText(235) });
        QCOMPARE(msgbox::Shown().first().title, MessageText(202));
        QCOMPARE(Regions(), (QStringList { "1 - Default|8.8|17.6", "North|44|3.52" }));
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void amountOnTheFeeOnly()
    {
        frmMassRegionRateUpdate window;
        window.show();
        window.Option2->setChecked(true);
        window.Text1->setText("-5");
        window.chkFlatRate->setChecked(true);
        msgbox::QueueAnswer(vbYes);
        window.cmdOK_Click();
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { MessageText(234) + " $-5.00.  " + MessageText(235) });
        // Fees may go below 0.
        QCOMPARE(Regions(), (QStringList { "1 - Default|10|15", "North|50|-1" }));
    }

    void refusedOrDeclinedChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("answerNo");
        QTest::addColumn<bool>("error");
        QTest::newRow("zero once rounded") << "0.004" << true << false << true;
        QTest::newRow("not a number") << "abc" << true << false << true;
        QTest::newRow("nothing ticked") << "1.1" << false << false << false;
        QTest::newRow("answered No") << "1.1" << true << true << false;
    }
    void refusedOrDeclinedChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ticked);
        QFETCH(bool, answerNo);
        QFETCH(bool, error);
        frmMassRegionRateUpdate window;
        window.show();
        window.Text1->setText(typed);
        window.chkHourlyRate->setChecked(ticked);
        if (answerNo)
            msgbox::QueueAnswer(vbNo);
        window.cmdOK_Click();
        QCOMPARE(window.lblError->isVisible(), error);
        QCOMPARE(msgbox::Shown().size(), answerNo ? 1 : 0);
        if (answerNo)
            QCOMPARE(
                msgbox::ShownPrompts().first(), MessageText(234) + " 110%.  " + MessageText(235));
        QVERIFY(window.isVisible());
        QCOMPARE(window.Text1->text(), MassRateEntryText(typed));
        QCOMPARE(Regions(), (QStringList { "1 - Default|10|20", "North|50|4" }));
    }

    void leavingTheBoxFormatsTheEntry()
    {
        frmMassRegionRateUpdate window;
        window.Text1->setText("1.236");
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(window.Text1, &out);
        QCOMPARE(window.Text1->text(), QString("1.24"));
    }
};

TAVELLE_TEST_MAIN(TestMassRate)
#include "tst_massrate.moc"
