/*
 * Clicks through the Pellmark Setup window and checks what each click leaves in three places: the
 * window's own boxes and buttons, the UserDefinedCodes rows of a test company, and a crontab table
 * that a fake crontab script keeps in a plain file. Exec and Row reach the rows and PellmarkLines
 * reads the table, so the checks go around the window. Rows, table and environment variables
 * outlive a test, so tests clear what they depend on before they open a window. A window takes its
 * state from the rows when it is created, which is why rows are prepared first.
 */
#include "boxscreen.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "directwrite.h"
#include "frmScheduler.h"
#include "globals.h"
#include "installation.h"
#include "modGetSystemInfo.h"
#include "modPellmarkSetup.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "testenv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// Qt Test runs the slots in the order they are declared, on the one company that initTestCase
// starts, and calls init again before each data row.
class TestScheduler : public QObject {
    Q_OBJECT

    DataServiceFixture m_service;
    // Path of the fake crontab's table. PellmarkLines opens it directly, so the lines can still be
    // counted while FAKE_CRONTAB_FAIL makes the scheduler's own reading fail.
    QString m_table;

    void Exec(const QString& sql)
    {
        // A failed QVERIFY leaves Exec alone, not the test that called it: the failure is recorded
        // and the calling slot goes on.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID, sql).startsWith("OK"));
    }
    QString Row(const QString& system, const QString& code)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT Description1 FROM UserDefinedCodes WHERE System = '%1' AND Code = '%2'")
                .arg(system, code),
            rows);
        // A missing row and a row with an empty text look the same here; QCOMPARE also takes a
        // null and an empty QString as equal. Tests of refused starts use this to show that
        // nothing was stored.
        return rows(1, 1);
    }
    QStringList PellmarkLines() const
    {
        QFile file(m_table);
        QStringList lines;
        // A table that does not exist gives an empty list, the same as one without a Pellmark
        // line, so tests may remove the file and go on.
        if (file.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
                if (taskscheduler::IsTaskLine(line, "Pellmark"))
                    lines << line;
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        // The scheduler runs this script in place of the system's crontab. The script finds its
        // table through FAKE_CRONTAB_FILE, which child processes inherit, so both must be set
        // before a test clicks Start.
        installation::SetValue(
            "Installation", "Crontab", testenv::SourcePath("tests/platform/fakecrontab"));
        m_table = testenv::Dir() + "/crontab.txt";
        qputenv("FAKE_CRONTAB_FILE", m_table.toUtf8());
        // Messages are looked up by fixed number. The list is long enough for indexes 0 to 299,
        // and the three filled in are the status texts these tests compare.
        gastrMessages = QStringList(300, QString());
        gastrMessages[265] = "Settings saved.";
        gastrMessages[266] = "Reminder started.";
        gastrMessages[267] = "Reminder stopped.";
    }
    void init()
    {
        // A test that stops at a failed check may leave the variable set, so it is cleared here
        // and not at the end of a test. Emptying the shown boxes lets each test count its prompts
        // from 0.
        qunsetenv("FAKE_CRONTAB_FAIL");
        msgbox::ClearShown();
    }

    // The text is brought into the range 0 to 24: 25 comes back as 24, -1 as 0, and a text that is
    // no number as 0.
    void reminderFrequency_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("in range") << "6"
                                  << "6";
        QTest::newRow("limit") << "24"
                               << "24";
        QTest::newRow("above") << "25"
                               << "24";
        QTest::newRow("below") << "-1"
                               << "0";
        QTest::newRow("letters") << "twelve"
                                 << "0";
    }
    void reminderFrequency()
    {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QCOMPARE(ReminderFrequencyText(typed), left);
    }

    // With no DI rows the window shows its defaults, an empty address and a frequency of 12. The
    // RG rows are not cleared, so the empty status also relies on no earlier slot having started
    // the reminder.
    void loadWithoutDispatchRows()
    {
        Exec("DELETE FROM UserDefinedCodes WHERE System = 'DI'");
        frmScheduler window;
        QCOMPARE(window.windowTitle(), QString("Pellmark Setup"));
        QCOMPARE(window.txtDefaultEmail->text(), QString());
        QCOMPARE(window.txtReminderFrequency->text(), QString("12"));
        // isHidden tells that the box itself was hidden. isVisible would be false for any box
        // here, because the window is never shown.
        QVERIFY(window.txtReminderFrequency->isHidden());
        QVERIFY(!window.chkReceiveDriverAck->isChecked());
        QVERIFY(window.cmdStart->isEnabled() && window.cmdStop->isEnabled());
        QCOMPARE(window.lblSchedulerStatus->text(), QString());
    }

    void loadSkipsAStateThatIsNoNumber()
    {
        Exec("DELETE FROM UserDefinedCodes WHERE System = 'DI'");
        Exec("INSERT INTO UserDefinedCodes VALUES ('DI', 'SchedRecip', 'night@cars.test', '')");
        Exec("INSERT INTO UserDefinedCodes VALUES ('DI', 'SchedDelay', '6', '')");
        // A checked box is stored as 1. The x cannot be read as a number, and must leave the box
        // unchecked without keeping the address and the frequency from loading.
        Exec("INSERT INTO UserDefinedCodes VALUES ('DI', 'SchedRecEmail', 'x', '')");
        frmScheduler window;
        QCOMPARE(window.txtDefaultEmail->text(), QString("night@cars.test"));
        QCOMPARE(window.txtReminderFrequency->text(), QString("6"));
        QVERIFY(!window.chkReceiveDriverAck->isChecked());
    }

    void startAndStop()
    {
        QFile::remove(m_table);
        Exec("DELETE FROM UserDefinedCodes WHERE System = 'DI'");
        // The second window opens on the rows and the crontab line left by the first, so a start
        // that added a line without replacing the old one would fail the size check below.
        for (int run = 0; run < 2; ++run) {
            frmScheduler window;
            window.txtDefaultEmail->setText("dispatch@cars.test");
            window.chkReceiveDriverAck->setChecked(true);
            QTest::mouseClick(window.cmdStart, Qt::LeftButton);
            QVERIFY(!window.cmdStart->isEnabled());
            QVERIFY(window.cmdStop->isEnabled());
            QCOMPARE(window.lblSchedulerStatus->text(), QString("Reminder started."));
            QCOMPARE(window.txtPellmarkPC->text(), GetMachineName());
        }
        QCOMPARE(Row("DI", "SchedRecip"), QString("dispatch@cars.test"));
        // Nobody typed a frequency: 12 is the default the window showed, and Start saves it with
        // the other settings.
        QCOMPARE(Row("DI", "SchedDelay"), QString("12"));
        QCOMPARE(Row("DI", "SchedRecEmail"), QString("1"));
        QCOMPARE(Row("RG", "Pellmark_Status"), QString("ON"));
        QCOMPARE(Row("RG", "Pellmark_PC"), GetMachineName());
        const QStringList lines = PellmarkLines();
        QCOMPARE(lines.size(), 1); // started twice, one task
        // The command is the program's path and nothing else, with no arguments. It has to be
        // absolute because cron does not run a job from the program's folder or with the user's
        // full search path.
        QCOMPARE(taskscheduler::CommandWords(lines.first()),
            QStringList { programfolder::Executable("pellmark") });
        QVERIFY(QFileInfo(taskscheduler::CommandWords(lines.first()).first()).isAbsolute());
        QVERIFY(lines.first().startsWith("0 0 * * * "));

        // A new window can stop what another one started, because the rows name this computer as
        // the one it runs on. Stopping sets the stored frequency to 0 and empties the computer's
        // name.
        frmScheduler window;
        QTest::mouseClick(window.cmdStop, Qt::LeftButton);
        QVERIFY(PellmarkLines().isEmpty());
        QCOMPARE(Row("DI", "SchedDelay"), QString("0"));
        QCOMPARE(Row("RG", "Pellmark_Status"), QString("OFF"));
        QCOMPARE(Row("RG", "Pellmark_PC"), QString(""));
        QCOMPARE(window.txtReminderFrequency->text(), QString("0"));
        QVERIFY(window.cmdStart->isEnabled());
        QVERIFY(!window.cmdStop->isEnabled());
        QCOMPARE(window.lblSchedulerStatus->text(), QString("Reminder stopped."));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // The daily reminder runs at the time chosen, typed as the office writes times; a text
    // that is no time starts nothing and is kept for correction.
    void reminderTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cron"); // "" when refused
        // Cron puts the minute before the hour, so 07:30 becomes 30 7, and 7:45 pm becomes 45 19
        // since 12 is added to the hour. The blank at the end closes the fifth field, so a longer
        // field cannot match by its beginning.
        QTest::newRow("24 hours") << "07:30" << "30 7 * * * ";
        QTest::newRow("evening, AM/PM") << " 7:45 pm" << "45 19 * * * ";
        QTest::newRow("midnight, AM/PM") << "12:00 AM" << "0 0 * * * ";
        QTest::newRow("no hour of the day") << "25:00" << "";
        QTest::newRow("no time") << "soon" << "";
    }
    void reminderTime()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cron);
        QFile::remove(m_table);
        // Without a stored time the window opens at 00:00. The time chosen by the previous data
        // row would otherwise still be there.
        Exec("DELETE FROM UserDefinedCodes WHERE Code = 'Pellmark_Time'");
        frmScheduler window;
        QCOMPARE(window.txtReminderTime->text(), QString("00:00"));
        window.txtReminderTime->setText(typed);
        QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        const QStringList lines = PellmarkLines();
        if (cron.isEmpty()) {
            QVERIFY(lines.isEmpty());
            QCOMPARE(window.txtReminderTime->text(), typed);
            QVERIFY(msgbox::ShownPrompts().value(0).startsWith("The Daily Reminder Time must be"));
            QCOMPARE(Row("RG", "Pellmark_Time"), QString());
            return;
        }
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(cron), qPrintable(lines.first()));
        QVERIFY(msgbox::Shown().isEmpty());
        // Shown again as it was chosen.
        frmScheduler again;
        // The spelling may change between typing and showing, so both texts are parsed and the
        // times compared, not the texts.
        QCOMPARE(ReminderTimeOf(again.txtReminderTime->text()), ReminderTimeOf(typed));
        // Stopping here leaves the next data row a company on which the reminder is off.
        QTest::mouseClick(again.cmdStop, Qt::LeftButton);
    }

    // The jobs without a driver go to the default address: one that is no e-mail address is
    // refused by Save and by Start, naming it, and nothing is saved or scheduled.
    void defaultDriverAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refused"); // "" when saved
        QTest::newRow("an address") << "night@cars.test" << "";
        QTest::newRow("two addresses") << "night@cars.test; Day <day@cars.test>" << "";
        QTest::newRow("none") << "" << "";
        QTest::newRow("not an email") << "not an email" << "not an email";
        // Both a semicolon and a comma separate addresses. The refused column holds just the part
        // that fails, here dispatch, not the whole text.
        QTest::newRow("second of two") << "night@cars.test, dispatch" << "dispatch";
    }
    void defaultDriverAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refused);
        QFile::remove(m_table);
        Exec("DELETE FROM UserDefinedCodes WHERE System = 'DI'");
        frmScheduler window;
        window.txtDefaultEmail->setText(typed);
        QTest::mouseClick(window.cmdSave, Qt::LeftButton);
        if (refused.isEmpty()) {
            QVERIFY(msgbox::Shown().isEmpty());
            // An accepted text is stored exactly as typed, names and separators included.
            QCOMPARE(Row("DI", "SchedRecip"), typed);
            return;
        }
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        // The quotation marks are part of the check: a message quoting the whole text would not
        // contain "dispatch" with a mark on both sides.
        QVERIFY2(msgbox::ShownPrompts().first().contains(
                     "The Default Driver Address must be an e-mail address")
                && msgbox::ShownPrompts().first().contains("\"" + refused + "\""),
            qPrintable(msgbox::ShownPrompts().first()));
        QCOMPARE(Row("DI", "SchedRecip"), QString());
        QCOMPARE(window.txtDefaultEmail->text(), typed);
        QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        // The count runs on from the box Save showed, so 2 means that Start refused the address
        // once more by itself.
        QCOMPARE(msgbox::ShownPrompts().size(), 2);
        QVERIFY(PellmarkLines().isEmpty());
        QCOMPARE(Row("DI", "SchedRecip"), QString());
    }

    // Rows and crontab must agree after a failure: a refused start may not leave the status ON,
    // and a refused stop may not turn it OFF while the line still stands.
    void failingSchedulerChangesNothing()
    {
        QFile::remove(m_table);
        Exec("DELETE FROM UserDefinedCodes WHERE System IN ('RG', 'DI')");
        qputenv("FAKE_CRONTAB_FAIL", "write");
        frmScheduler window;
        msgbox::QueueAnswer(vbOK);
        QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains("not allowed"));
        QVERIFY(window.cmdStart->isEnabled());
        QVERIFY(window.lblSchedulerStatus->text() != "Reminder started.");
        QCOMPARE(Row("RG", "Pellmark_Status"), QString());
        QVERIFY(PellmarkLines().isEmpty());

        qunsetenv("FAKE_CRONTAB_FAIL");
        // The same window must be able to start once the cause is gone, so the refusal may not
        // have left its button disabled.
        QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        QCOMPARE(Row("RG", "Pellmark_Status"), QString("ON"));
        // Now reading the table fails. Stop must leave the frequency at 12, in the row and in the
        // box, where a stop that worked would write 0.
        qputenv("FAKE_CRONTAB_FAIL", "read");
        msgbox::QueueAnswer(vbOK);
        QTest::mouseClick(window.cmdStop, Qt::LeftButton);
        QCOMPARE(msgbox::ShownPrompts().size(), 2);
        QVERIFY(msgbox::ShownPrompts().last().contains("permission denied"));
        QCOMPARE(Row("RG", "Pellmark_Status"), QString("ON"));
        QCOMPARE(Row("DI", "SchedDelay"), QString("12"));
        QCOMPARE(window.txtReminderFrequency->text(), QString("12"));
        QCOMPARE(PellmarkLines().size(), 1);
    }

    // The reminder started on another computer of the office: a window opened here shows
    // where it runs and offers neither Start nor Stop; one opened before, its Start refused
    // and told, starts no second reminder; a record made first elsewhere refuses this one's.
    void aReminderRunningOnAnotherComputerIsShownAndNotStartedAgain()
    {
        QFile::remove(m_table);
        Exec("DELETE FROM UserDefinedCodes WHERE System IN ('RG', 'DI')");
        // Opened while no row says that the reminder runs, so its Start stays enabled although the
        // rows change behind it.
        frmScheduler before;
        before.txtDefaultEmail->setText("dispatch@cars.test");
        QVERIFY(before.cmdStart->isEnabled());
        // The other computer's start, as its window records it.
        Exec("INSERT INTO UserDefinedCodes VALUES ('RG', 'Pellmark_Status', 'ON', '')");
        Exec("INSERT INTO UserDefinedCodes VALUES ('RG', 'Pellmark_PC', 'FRONTDESK2', '')");
        {
            frmScheduler window;
            QCOMPARE(window.txtPellmarkPC->text(), QString("FRONTDESK2"));
            QCOMPARE(window.lblSchedulerStatus->text(),
                QString("The reminder runs on FRONTDESK2; to stop it, stop it there."));
            QVERIFY(!window.cmdStart->isEnabled());
            QVERIFY(!window.cmdStop->isEnabled());
            SaveWindowScreen(&window, "pellmarksetup-runselsewhere");
        }
        // Forgets the boxes shown so far, so the count of 1 below belongs to the click on the
        // older window.
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        QTest::mouseClick(before.cmdStart, Qt::LeftButton);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts().first().startsWith(
                     "The reminder was not started: it already runs on FRONTDESK2"),
            qPrintable(msgbox::ShownPrompts().first()));
        SaveBoxScreen(&before, "pellmarksetup-startrefused");
        QVERIFY(PellmarkLines().isEmpty());
        QCOMPARE(Row("RG", "Pellmark_PC"), QString("FRONTDESK2"));
        // The refusal also brings the older window up to date: its Start is now disabled.
        QVERIFY(!before.cmdStart->isEnabled());
        // The claim is made directly, without a window, to show that its answer tells a record
        // made elsewhere apart from a plain write.
        const WriteTold claimed = ClaimPellmarkReminder(GetMachineName());
        QVERIFY(claimed.changedElsewhere());
        QCOMPARE(Row("RG", "Pellmark_PC"), QString("FRONTDESK2"));
        // Stopped there: this computer may start it.
        Exec("UPDATE UserDefinedCodes SET Description1 = 'OFF' WHERE Code = 'Pellmark_Status'");
        // Pellmark_PC still names FRONTDESK2 here. The status decides whether a claim is free, not
        // the name left beside it.
        QVERIFY(ClaimPellmarkReminder(GetMachineName()).written());
        QCOMPARE(Row("RG", "Pellmark_PC"), GetMachineName());
    }

    // The settings refused by the service: the reminder runs, but that it runs here is not
    // recorded for the other stations, and the clerk is told so, not only of the settings.
    void anUnrecordedStartIsTold()
    {
        QFile::remove(m_table);
        Exec("DELETE FROM UserDefinedCodes WHERE System IN ('RG', 'DI')");
        frmScheduler window;
        window.txtDefaultEmail->setText("dispatch@cars.test");
        {
            // The rows were deleted above, so saving has to insert them, and inserts are what is
            // refused. The block ends the refusal before Stop is clicked.
            RefusedWrites refused(m_service, "INSERT", "UserDefinedCodes", "codes are locked");
            // Two answers for two boxes: one about the settings, then one about the start that was
            // not recorded.
            msgbox::QueueAnswer(vbOK);
            msgbox::QueueAnswer(vbOK);
            QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        }
        const QStringList told = msgbox::ShownPrompts();
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.last().startsWith("The reminder was started on this computer, but the other "
                                        "stations may not show it: The setting Pellmark_Status "
                                        "was not saved")
                && told.last().contains("codes are locked"),
            qPrintable(told.join(" | ")));
        QCOMPARE(PellmarkLines().size(), 1);
        QCOMPARE(Row("RG", "Pellmark_Status"), QString());
        // Stop works in the window that made the start even though no row says ON, so the clerk
        // can still take the task back.
        QTest::mouseClick(window.cmdStop, Qt::LeftButton);
        QVERIFY(PellmarkLines().isEmpty());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in a source file; without
// it the class's meta-object code would be missing at link time.
TAVELLE_TEST_MAIN(TestScheduler)
#include "tst_scheduler.moc"
