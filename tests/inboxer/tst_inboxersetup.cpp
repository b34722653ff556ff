/*
 * Drives the windows of the Inboxer set-up as an office would: the headings editor, the mappings,
 * the mapping test, the mailbox account, the schedule and the download of a customer's mapping
 * file. Widgets are clicked directly, and the result is read back from the settings file, the
 * company's data service, the crontab file or the recorded message boxes. Before each test and
 * each data row the settings file is replaced by the shipped one, opened as gdbInboxer, and the
 * recorded messages are cleared. A fake crontab command and a local FTP server stand in for the
 * real ones.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "frmDefine.h"
#include "frmInboxerScheduler.h"
#include "frmMappings.h"
#include "frmPOPSetup.h"
#include "frmTestMapping.h"
#include "ftpserverfixture.h"
#include "inboxerglobals.h"
#include "inboxerwindows.h"
#include "installation.h"
#include "mdiInboxerSetup.h"
#include "modCreditCardPayment.h"
#include "modInboxerSettings.h"
#include "modInboxerSetup.h"
#include "modInboxerStart.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "passwordcipher.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

namespace {

QString SettingsFile()
{
    return programfolder::Path("Inboxer.db");
}

QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Number and heading are joined into one text per row, so a single comparison covers content,
// order and numbering.
QStringList Headings()
{
    return ReadSettingsColumn(*gdbInboxer, "SELECT ID || '=' || EmailField FROM ClientHeadings ORDER BY ID");
}

// Gives "number|heading" for one column, or an empty string when no row is found. The UTF-8 bytes
// are a temporary that lives until the whole expression ends, so the pointer is good for the call;
// kept in a variable beyond it, it would dangle.
QString Mapping(const char* column)
{
    return ReadSettingsColumn(*gdbInboxer,
        QString("SELECT SequenceNumber || '|' || EmailField FROM Mapping WHERE TQColName = '%1'")
            .arg(column)
            .toUtf8()
            .constData())
        .value(0);
}

// Field names stand in column 1, below the heading in row 0. Sorting moves the rows, so look a row
// up again after it; -1 means that the field is not in the grid.
int GridRowOf(const Tessalin* grid, const QString& field)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == field)
            return r;
    return -1;
}

} // namespace

// The settings file and the crontab file start fresh in each test, but the company's database is
// set up once for the whole run. mappingTest expects it to hold no reservation at first, so a test
// that adds one must not run before it.
class TestInboxerSetup : public QObject {
    Q_OBJECT

    DataServiceFixture service;
    // Path of the file in which the fake crontab keeps its table; the tests read it to see the
    // jobs.
    QString crontab;

    void exec(const char* sql) { QVERIFY2(gdbInboxer->exec(sql), qPrintable(gdbInboxer->errorText())); }

private slots:
    void initTestCase()
    {
        // The tests find and open windows by name, so the names have to be registered before
        // anything else.
        RegisterInboxerWindows();
        QVERIFY(StartCompany(service));
        SetRegistryValue("HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle", "txtLocationDB", gstrCompanyID);
        // Points the program to a script, so that the crontab of whoever runs the tests is left
        // alone.
        installation::SetValue("Installation", "Crontab", testenv::SourcePath("tests/platform/fakecrontab"));
        crontab = testenv::Dir() + "/crontab.txt";
        qputenv("FAKE_CRONTAB_FILE", crontab.toUtf8());
    }
    void init()
    {
        // QFile::copy fails if the target exists, so the old file goes first.
        QFile::remove(SettingsFile());
        QVERIFY(QFile::copy(":/programfolder/Inboxer.db", SettingsFile()));
        // A file copied out of the Qt resources is read-only, and SAVE could not write to it.
        QFile::setPermissions(SettingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        gstrInboxerPath = SettingsFile();
        gdbInboxer = std::make_shared<SqliteDb>();
        QVERIFY(gdbInboxer->open(SettingsFile()));
        msgbox::ClearShown();
        QFile::remove(crontab);
        // A test that fails half-way leaves its function before it can unset this, and later
        // writes to the crontab would then be refused too.
        qunsetenv("FAKE_CRONTAB_FAIL");
    }
    void cleanup()
    {
        // The windows go first, while the database they work on is still open.
        UnloadAllWindows();
        gdbInboxer.reset();
    }

    // "S" opens the set-up with the headings editor; the steps come back to the top-left
    // corner, the mailbox window to the screen's; the download item is never seen.
    void setupWindow()
    {
        // The start opens the settings file by itself, so the connection made by init is dropped
        // before it.
        gdbInboxer.reset();
        QVERIFY(!StartInboxer({ "S" }));
        auto* setup = qobject_cast<mdiInboxerSetup*>(LoadedWindow(kSetupWindowName));
        QVERIFY(setup);
        QCOMPARE(setup->windowTitle(), QString("TAVELLE QUORVIK - Inboxer Setup"));
        QVERIFY(!setup->mnuTasksDownload->isVisible());
        // The headings editor may come up only once the event loop runs, so this waits for it.
        QTRY_VERIFY(LoadedWindow("frmDefine"));
        QWidget* frame = LoadedWindow("frmDefine")->parentWidget();
        QVERIFY(qobject_cast<QMdiSubWindow*>(frame));
        // Moved away first, so that the position checked next can only come from the menu item.
        // The same frame is checked, which shows that the open window is used again.
        frame->move(40, 30);
        setup->mnuTasksDefine->trigger();
        QCOMPARE(frame->pos(), QPoint(0, 0));
        setup->mnuTasksSchedule->trigger();
        QVERIFY(qobject_cast<QMdiSubWindow*>(LoadedWindow(kScheduleWindowName)->parentWidget()));
        setup->mnuTasksPOP3->trigger();
        QWidget* mailbox = LoadedWindow("frmPOPSetup");
        // Unlike the other steps, which sit in frames inside the set-up, this one is a window of
        // its own.
        QVERIFY(mailbox && mailbox->isWindow());
        // Over the set-up's middle, below its title bar; the set-up leaves room on its screen.
        const QRect inside = setup->geometry();
        const QRect placed = mailbox->frameGeometry();
        // The second argument leaves out the edge: the centre has to lie strictly inside the
        // set-up.
        QVERIFY2(placed.top() >= inside.top() && inside.contains(placed.center(), true),
            qPrintable(QString("at %1,%2 over %3,%4").arg(placed.x()).arg(placed.y()).arg(inside.x()).arg(inside.y())));
        const QRect screen = setup->screen()->availableGeometry();
        QVERIFY(screen.contains(setup->frameGeometry()));
        QVERIFY(setup->height() <= screen.height() - 100);
    }

    // Each step's SAVE is told on the set-up's status line.
    void eachSaveIsTold_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("told");
        // The 2 is the number of headings saved, those the test puts into the file.
        QTest::newRow("fields") << "frmDefine" << "The email fields have been saved (2).";
        QTest::newRow("mappings") << "frmMappings" << "The field mappings have been saved.";
        QTest::newRow("mailbox") << "frmPOPSetup" << "The POP3 account has been saved.";
    }
    void eachSaveIsTold()
    {
        QFETCH(QString, step);
        QFETCH(QString, told);
        // The headings have to go in while the connection from init is still there; after the
        // reset there is none until the start opens the file.
        exec("INSERT INTO ClientHeadings VALUES (1, 'A:'), (2, 'B:')");
        gdbInboxer.reset();
        QVERIFY(!StartInboxer({ "S" }));
        auto* setup = qobject_cast<mdiInboxerSetup*>(LoadedWindow(kSetupWindowName));
        QVERIFY(setup);
        QTRY_VERIFY(LoadedWindow("frmDefine"));
        ShowSetupStep(step);
        QWidget* window = LoadedWindow(step);
        QVERIFY(window);
        // The line is empty before the click, so the text found after it comes from this SAVE.
        QVERIFY(setup->statusBar()->currentMessage().isEmpty());
        // The button is named differently in the mailbox window, and findChild minds the letter
        // case; a wrong name gives null.
        QPushButton* save = window->findChild<QPushButton*>(step == "frmPOPSetup" ? "cmdSAVE" : "cmdSave");
        QVERIFY(save);
        save->click();
        QCOMPARE(setup->statusBar()->currentMessage(), told);
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void headingsEditor()
    {
        exec("INSERT INTO ClientHeadings VALUES (1, 'A:'), (2, 'B:'), (3, 'C:'), (4, 'D:'), (5, 'E:')");
        frmDefine window;
        QCOMPARE(ListTexts(window.lstClientFields), (QStringList { "A:", "B:", "C:", "D:", "E:" }));

        // Blanks alone add nothing and stay in the box.
        window.txtADD->setText("   ");
        window.cmdADD->click();
        QCOMPARE(window.lstClientFields->count(), 5);
        QCOMPARE(window.txtADD->text(), QString("   "));

        // After the selected entry, or at the end; the new entry is the selected one.
        window.lstClientFields->setCurrentRow(1);
        window.txtADD->setText("B2:");
        window.cmdADD->click();
        QCOMPARE(window.lstClientFields->item(2)->text(), QString("B2:"));
        QCOMPARE(window.lstClientFields->currentRow(), 2);
        QVERIFY(window.txtADD->text().isEmpty());
        // Clearing the selection alone leaves the current row in place, so both are cleared to
        // reach the case with nothing chosen. With six entries in the list, the new one gets index
        // 6.
        window.lstClientFields->clearSelection();
        window.lstClientFields->setCurrentRow(-1);
        window.txtADD->setText("Guest's Name:");
        window.cmdADD->click();
        QCOMPARE(window.lstClientFields->item(6)->text(), QString("Guest's Name:"));
        QCOMPARE(window.lstClientFields->currentRow(), 6);

        // Moves beyond the ends do nothing; DELETE leaves nothing selected.
        window.cmdDOWN->click();
        QCOMPARE(window.lstClientFields->currentRow(), 6);
        // "Guest's Name:" changes places with "E:", so the list now ends with "D:", "Guest's
        // Name:", "E:".
        window.cmdUP->click();
        QCOMPARE(window.lstClientFields->item(5)->text(), QString("Guest's Name:"));
        window.lstClientFields->setCurrentRow(0);
        window.cmdUP->click();
        QCOMPARE(window.lstClientFields->item(0)->text(), QString("A:"));
        window.cmdDOWN->click();
        QCOMPARE(ListTexts(window.lstClientFields).mid(0, 2), (QStringList { "B:", "A:" }));
        // After the swap of the first two, index 2 is "B2:", which is removed. The second DELETE
        // finds nothing selected and must not take a neighbour, so six entries stay.
        window.lstClientFields->setCurrentRow(2);
        window.cmdDELETE->click();
        QVERIFY(window.lstClientFields->selectedItems().isEmpty());
        window.cmdDELETE->click();
        QCOMPARE(window.lstClientFields->count(), 6);

        window.cmdSave->click();
        // The numbers follow the order on screen and run from 1 without a gap, whatever they were
        // before.
        QCOMPARE(Headings(), (QStringList { "1=B:", "2=A:", "3=C:", "4=D:", "5=Guest's Name:", "6=E:" }));
        // SAVE replaces the stored list as a whole; an emptied list therefore leaves an empty
        // table.
        window.lstClientFields->clear();
        window.cmdSave->click();
        QVERIFY(Headings().isEmpty());
    }

    void mappingEditor()
    {
        exec("INSERT INTO ClientHeadings VALUES (1, 'A:'), (2, 'B:'), (3, 'C:'), (4, 'D:'), (5, 'E:')");
        frmMappings window;
        QCOMPARE(window.cboDateFormat->currentText(), QString("MM DD YYYY"));
        QCOMPARE(window.txtSubjectFilter->text(), QString("Online Reservation Submitted"));
        QCOMPARE(window.CustomGrid1->TextMatrix(0, 1), QString("Tavelle Quorvik Field"));
        // The entry that clears a mapping comes after the headings, so with five of them it has
        // index 5.
        QCOMPARE(ListTexts(window.lstClientFields).last(), QString("<UNMAP>"));
        const int company = GridRowOf(window.CustomGrid1, "Company");
        const int first = GridRowOf(window.CustomGrid1, "First Name");
        const int last = GridRowOf(window.CustomGrid1, "Last Name");
        QVERIFY(company > 0 && first > 0 && last > 0);

        // A double-click maps one heading; the arrow joins the chosen ones.
        window.CustomGrid1->setRow(company);
        window.lstClientFields->setCurrentRow(2);
        window.lstClientFields_DblClick();
        window.CustomGrid1->setRow(first);
        window.lstClientFields->clearSelection();
        window.lstClientFields->item(1)->setSelected(true);
        window.lstClientFields->item(4)->setSelected(true);
        window.cmdSelect->click();
        window.CustomGrid1->setRow(last);
        window.lstClientFields->clearSelection();
        window.lstClientFields->setCurrentRow(3);
        window.cmdSelect->click();
        // Column 2 holds ten times the heading's place in the list: "C:" is third and gets 30,
        // "D:" gets 40. A joined field takes the number of its last part: "B:" and "E:" get 50.
        QCOMPARE(window.CustomGrid1->TextMatrix(company, 2), QString("30"));
        // Each part of a joined field ends with a bar, the last one too, because the parser counts
        // only what stands before a bar. A single heading, as in the Last Name row, has none.
        QCOMPARE(window.CustomGrid1->TextMatrix(first, 3), QString("B: | E: | "));
        QCOMPARE(window.CustomGrid1->TextMatrix(first, 2), QString("50"));
        QCOMPARE(window.CustomGrid1->TextMatrix(last, 3), QString("D:"));

        // The apostrophe has to survive the SQL, and the blank at the end is stored as typed.
        window.txtSubjectFilter->setText("Guest's order ");
        window.cmdSave->click();
        QCOMPARE(Mapping("txtCompany"), QString("30|C:"));
        QCOMPARE(Mapping("txtFirstName"), QString("50|B: | E: | "));
        QCOMPARE(Mapping("txtLastName"), QString("40|D:"));
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "Subject"), std::optional<QString>("Guest's order "));
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "DateFormat"), std::optional<QString>("MM DD YYYY"));

        // <UNMAP> clears the row; the sort shows the stored values again.
        window.CustomGrid1->setRow(GridRowOf(window.CustomGrid1, "Company"));
        window.lstClientFields->setCurrentRow(5);
        window.lstClientFields_DblClick();
        QCOMPARE(window.CustomGrid1->TextMatrix(GridRowOf(window.CustomGrid1, "Company"), 2), QString("0"));
        // The sort loads the grid from the file. The unmapping above was never saved, so Company
        // shows 30 again.
        window.chkSortSeq->click();
        QCOMPARE(window.CustomGrid1->TextMatrix(GridRowOf(window.CustomGrid1, "Company"), 2), QString("30"));
        // Mapped rows in mail order at the end of the sorted grid.
        QCOMPARE(window.CustomGrid1->TextMatrix(window.CustomGrid1->Rows() - 1, 1), QString("First Name"));
    }

    // A pasted sample cut with the saved mapping; the test reservation on request.
    void mappingTest()
    {
        exec("INSERT INTO ClientHeadings VALUES (1, 'Name:'), (2, 'Date:'), (3, 'Time:'), (4, 'Account:')");
        exec("UPDATE Mapping SET EmailField = 'Name:', SequenceNumber = 10 WHERE TQColName = 'txtLastName'");
        exec("UPDATE Mapping SET EmailField = 'Date:', SequenceNumber = 20 WHERE TQColName = 'EventDate'");
        exec("UPDATE Mapping SET EmailField = 'Time:', SequenceNumber = 30 WHERE TQColName = 'txtPickupTime1'");
        exec("UPDATE Mapping SET EmailField = 'Account:', SequenceNumber = 40 WHERE TQColName = 'AccountID'");
        QueryResult before;
        {
            auto* window = qobject_cast<frmTestMapping*>(ShowWindow("frmTestMapping"));
            QVERIFY(window);
            QVERIFY(window->txtMessage->toPlainText().isEmpty());
            // One heading row and the four mapped fields.
            QCOMPARE(window->CustomGrid1->Rows(), 5);
            QCOMPARE(window->CustomGrid1->TextMatrix(0, 2), QString("Value"));
            // The sample has no "Account:" line on purpose: the grid then shows an empty value,
            // and the reservation made later holds "N/A" in its place.
            window->txtMessage->setPlainText("Name: O'Hara\nDate: March 5 2027\nTime: 9:30 pm\n");
            window->cmdRun->click();
            // The values as the reservation would hold them: one apostrophe, a 24-hour time.
            QCOMPARE(window->CustomGrid1->TextMatrix(1, 2), QString("O'Hara"));
            QCOMPARE(window->CustomGrid1->TextMatrix(2, 2), QString("3/5/2027"));
            QCOMPARE(window->CustomGrid1->TextMatrix(3, 2), QString("21:30"));
            QCOMPARE(window->CustomGrid1->TextMatrix(4, 2), QString());
            // With the box unticked a run only shows the values; nothing is written.
            GetOnlineRecords(gstrCompanyID, "SELECT COUNT(*) FROM Reservations", before);
            QCOMPARE(before(1, 1), QString("0"));

            // Ticked, the next run also inserts the reservation. The pointer is not used after
            // close, since the window may be deleted then.
            window->chkCreateReservation->setChecked(true);
            window->cmdRun->click();
            window->cmdSAVE->click();
            window->close();
        }
        // The test reservation is made as the download makes one, and said so with its number.
        QCOMPARE(msgbox::Shown().size(), 1);
        QueryResult rows;
        // Format gives the date with leading zeros, so 3/5/2027 is compared as 03/05/2027 however
        // the database stores it.
        GetOnlineRecords(gstrCompanyID,
            "SELECT txtLastName, Format(EventDate, 'mm/dd/yyyy'), txtPickupTime1, AccountID, "
            "UserDefinedRef11, UserDefinedRef6, DriverID FROM Reservations",
            rows);
        QCOMPARE(rows.Rows(), 1);
        QCOMPARE((QStringList { rows(1, 1), rows(1, 2), rows(1, 3), rows(1, 4), rows(1, 5), rows(1, 6), rows(1, 7) }),
            (QStringList { "O'Hara", "03/05/2027", "21:30", "N/A", "Order Created", "Y", "" }));
        QVERIFY(msgbox::Shown().first().prompt.startsWith("Test reservation "));
        msgbox::ClearShown();

        // The sample comes back with one line break more.
        QTRY_VERIFY(!LoadedWindow("frmTestMapping"));
        auto* again = qobject_cast<frmTestMapping*>(ShowWindow("frmTestMapping"));
        QVERIFY(again);
        QCOMPARE(again->txtMessage->toPlainText(), QString("Name: O'Hara\nDate: March 5 2027\nTime: 9:30 pm\n\n"));

        // A mapped column outside Reservations inserts nothing and says why.
        exec("UPDATE Mapping SET TQColName = 'Registry' WHERE TQColName = 'txtLastName'");
        again->chkCreateReservation->setChecked(true);
        // The window was opened before the column name was changed, yet the run meets the new
        // name.
        again->cmdRun->click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("Error 3265: "));
        GetOnlineRecords(gstrCompanyID, "SELECT COUNT(*) FROM Reservations", rows);
        // The one reservation is the earlier one, so the failed run left no row behind.
        QCOMPARE(rows(1, 1), QString("1"));
    }

    // The five keys round trip; the stored password is not the typed one.
    void mailboxSettings()
    {
        {
            frmPOPSetup window;
            QCOMPARE(window.cboOutlookAccount->count(), 1);
            QCOMPARE(window.cboOutlookAccount->currentText(), QString("(None)"));
            QCOMPARE(window.txtPort->text(), QString("110"));
            window.txtServer->setText("mail.o'brien.example");
            window.txtUsername->setText("office");
            window.txtPassword->setText("pa'ss");
            // A cleared port is stored as an empty text, not as 110. Pop3PortOf turns an empty
            // text into 110.
            window.txtPort->clear();
            window.chkSSL->setChecked(true);
            window.cmdSAVE->click();
        }
        const QString stored = ReadInboxerSetting(*gdbInboxer, "POPPassword").value_or("");
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains("pa'ss"));
        // The stored text can be turned back into the password, apostrophe included, as the
        // mailbox window needs for filling its box.
        QCOMPARE(Decipher(stored), QString("pa'ss"));
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "POPPort"), std::optional<QString>(""));
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "POPUseSSL"), std::optional<QString>("1"));

        // A second window has to load its boxes from the file, which proves that the values were
        // stored and not just kept in the first one.
        frmPOPSetup again;
        QCOMPARE(again.txtServer->text(), QString("mail.o'brien.example"));
        QCOMPARE(again.txtUsername->text(), QString("office"));
        QCOMPARE(again.txtPassword->text(), QString("pa'ss"));
        QCOMPARE(again.txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(again.chkSSL->isChecked());
        again.txtServer->setText("other");
        // CANCEL drops what was typed; the server saved before stays in the file.
        again.cmdCANCEL->click();
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "POPServer"), std::optional<QString>("mail.o'brien.example"));
    }

    // hourLeft and minuteLeft are what the boxes hold afterwards. Only blanks around the text go;
    // a value out of range is not pulled to the nearest allowed one, and "7" gets no leading zero.
    void scheduleBoxes_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("hourLeft");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("minuteLeft");
        QTest::newRow("letters stay for Save to refuse") << "ab"
                                                         << "ab"
                                                         << "x"
                                                         << "x";
        QTest::newRow("below 0 stays for Save to refuse") << "-3" << "-3" << "-1" << "-1";
        QTest::newRow("too large stays for Save to refuse") << "30" << "30" << "75" << "75";
        QTest::newRow("as typed") << "7" << "7" << "5" << "5";
        QTest::newRow("blanks dropped") << " 24 " << "24" << " 59" << "59";
    }
    void scheduleBoxes()
    {
        QFETCH(QString, hour);
        QFETCH(QString, hourLeft);
        QFETCH(QString, minute);
        QFETCH(QString, minuteLeft);
        QCOMPARE(ScheduleHourOf(hour), hourLeft);
        QCOMPARE(ScheduleMinuteOf(minute), minuteLeft);
    }

    // An hour the day has not is refused by Save, the box named and marked, the text kept,
    // and nothing stored.
    void saveRefusesAnImpossibleTime_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("named");
        // Hours run from 0 to 23 and minutes from 0 to 59, so 24 and 60 are the first values
        // refused. The minute row has a good hour, so that the message has to name the second box.
        QTest::newRow("25") << "25" << "07" << "The hour of the download time";
        QTest::newRow("24") << "24" << "07" << "The hour of the download time";
        QTest::newRow("-1") << "-1" << "07" << "The hour of the download time";
        QTest::newRow("minute 60") << "23" << "60" << "The minute of the download time";
    }
    void saveRefusesAnImpossibleTime()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, named);
        // Read before the click, so the check below holds whatever time the shipped file contains.
        const auto storedHour = ReadInboxerSetting(*gdbInboxer, "ScheduleTimeHR");
        frmInboxerScheduler window;
        window.Text1->setText(hour);
        window.Text2->setText(minute);
        window.cmdSave->click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown().first().prompt.startsWith(named), qPrintable(msgbox::Shown().first().prompt));
        // The success line must stay empty when nothing was saved.
        QVERIFY(window.lblSchedulerStatus->text().isEmpty());
        QCOMPARE(window.Text1->text(), hour);
        QCOMPARE(window.Text2->text(), minute);
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "ScheduleTimeHR"), storedHour);
        // Mended, it saves.
        window.Text1->setText("23");
        window.Text2->setText("07");
        window.cmdSave->click();
        QCOMPARE(window.lblSchedulerStatus->text(), QString("Setting has been saved"));
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "ScheduleTimeHR"), std::optional<QString>("23"));
    }

    void schedule()
    {
        {
            frmInboxerScheduler window;
            QCOMPARE(window.Text1->text(), QString("12"));
            QCOMPARE(window.Text2->text(), QString("00"));
            QVERIFY(window.optDaily->isChecked());
            QVERIFY(window.cboDayOfWeek->isHidden());
            QCOMPARE(window.cboDayOfWeek->currentText(), QString("Sunday"));
            window.Text1->setText("7");
            window.Text2->setText("5");
            window.optWeekly->setChecked(true);
            QVERIFY(!window.cboDayOfWeek->isHidden());
            window.cboDayOfWeek->setCurrentIndex(3);
            // Start disables its own button, and a disabled button ignores click(). It is enabled
            // again to start twice: the second start has to replace the job, and the table still
            // has one line.
            window.cmdStart->click();
            window.cmdStart->setEnabled(true);
            window.cmdStart->click();
            QCOMPARE(window.lblSchedulerStatus->text(), QString("Download Scheduler Has Been Started"));
        }
        QFile table(crontab);
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLocal8Bit(table.readAll()).split('\n', Qt::SkipEmptyParts);
        table.close();
        QCOMPARE(lines.size(), 1);
        // A crontab line begins with minute, hour, day of month, month and weekday. 7 and 5 in the
        // boxes give "5 7"; index 3 in a list that begins with Sunday is Wednesday, which cron
        // also numbers 3.
        QVERIFY2(lines.first().startsWith("5 7 * * 3 "), qPrintable(lines.first()));
        QVERIFY(lines.first().endsWith("inboxer' # tavelle-task:Tavelle_Quorvik_Inboxer"));
        // Start stores the choices as well: SAVE was never clicked in this window.
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "Daily"), std::optional<QString>("False"));
        QCOMPARE(ReadInboxerSetting(*gdbInboxer, "DayOfWeek"), std::optional<QString>("Wednesday"));

        // Reopened, the stored day is scheduled; hour 24 is refused and changes no job.
        frmInboxerScheduler again;
        QCOMPARE(again.cboDayOfWeek->currentText(), QString("Wednesday"));
        QVERIFY(again.optWeekly->isChecked());
        again.Text1->setText("24");
        again.cmdStart->click();
        // The message comes from the refused hour alone. The table is compared with the lines read
        // earlier, so the Wednesday job has to be unchanged.
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(again.lblSchedulerStatus->text().isEmpty());
        QVERIFY(table.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(table.readAll()).split('\n', Qt::SkipEmptyParts), lines);
        table.close();

        // A refused crontab is told, not shown as started; Stop removes the job.
        qputenv("FAKE_CRONTAB_FAIL", "write");
        again.Text1->setText("8");
        again.cmdStart->click();
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY(msgbox::Shown().last().prompt.contains("not allowed"));
        QVERIFY(again.lblSchedulerStatus->text().isEmpty());
        // Has to be unset before Stop, which writes the table too. The refused start left the
        // Wednesday job in place, and that is the job Stop removes.
        qunsetenv("FAKE_CRONTAB_FAIL");
        again.cmdStop->click();
        QCOMPARE(again.lblSchedulerStatus->text(), QString("Download Scheduler Has Been Stopped"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QVERIFY(table.readAll().trimmed().isEmpty());
    }

    // The sentence over the time boxes says what the chosen frequency does, as it changes.
    void scheduleSentenceFollowsTheChoice_data()
    {
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("says");
        QTest::newRow("daily") << false << "Monday" << "downloaded DAILY at";
        QTest::newRow("weekly") << true << "Thursday" << "downloaded WEEKLY, every Thursday, at";
        // The sentence has to name the day the job would really run on, so an unknown day reads
        // Sunday.
        QTest::newRow("a day not in the list is Sunday, as scheduled")
            << true << "Funday" << "downloaded WEEKLY, every Sunday, at";
    }
    void scheduleSentenceFollowsTheChoice()
    {
        QFETCH(bool, weekly);
        QFETCH(QString, day);
        QFETCH(QString, says);
        frmInboxerScheduler window;
        QVERIFY(window.Label1->text().contains("downloaded DAILY at"));
        // Weekly is chosen first in each row. The daily row then switches back, so it also checks
        // that the sentence changes back; in the weekly rows the last call finds optDaily
        // unchecked already and changes nothing.
        window.optWeekly->setChecked(true);
        window.cboDayOfWeek->setEditText(day);
        window.optDaily->setChecked(!weekly);
        QVERIFY2(window.Label1->text().contains(says), qPrintable(window.Label1->text()));
        QVERIFY(window.Label1->text().endsWith("time of day (use MILITARY TIME):"));
    }

    // The customer's file replaces Inboxer.db only when it arrived whole and is one.
    void mappingFileDownload_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a served code, blanks around it") << "  Acme-01 " << true;
        QTest::newRow("a code the server lacks") << "Other" << false;
        QTest::newRow("a file that is no settings file") << "Broken" << false;
        // A code with a path in it must not reach a file outside the folder for mapping files,
        // even though Acme-01 itself exists there.
        QTest::newRow("a code that leaves the folder") << "../Acme-01" << false;
        // An empty answer counts as cancelled and is the one row without a second message.
        QTest::newRow("cancelled") << "" << false;
    }
    void mappingFileDownload()
    {
        QFETCH(QString, code);
        QFETCH(bool, replaced);
        FtpServerFixture ftp;
        QVERIFY(ftp.start());
        const FtpAccount maker = ftp.reader();
        installation::SetValue("Installation", "UpdateFtpHost", maker.host);
        installation::SetValue("Installation", "UpdateFtpUser", maker.user);
        // The password is stored scrambled with the program's mail key, not as plain text.
        installation::SetValue("Installation", "UpdateFtpPassword", ScrambleText(maker.password, MailScrambleKey()));
        const QString folder = "Kp/Downloads/Inboxer/Client Mapping Files/";
        {
            // The customer's file: the shipped one with its headings.
            QVERIFY(QFile::copy(":/programfolder/Inboxer.db", ftp.path(folder + "Acme-01.mdb")));
            // The copy comes from the Qt resources and is read-only until this call, so the insert
            // below would fail without it. The block then closes the customer's database before it
            // is served.
            QFile::setPermissions(ftp.path(folder + "Acme-01.mdb"), QFile::ReadOwner | QFile::WriteOwner);
            SqliteDb customer;
            QVERIFY(customer.open(ftp.path(folder + "Acme-01.mdb")));
            QVERIFY(customer.exec("INSERT INTO ClientHeadings VALUES (1, 'Customer:')"));
        }
        QVERIFY(testenv::WriteFile(ftp.path(folder + "Broken.mdb"), "not a database"));
        // This heading marks the office's own file. Reading "Mine:" or "Customer:" back at the end
        // shows which file is in place.
        exec("INSERT INTO ClientHeadings VALUES (1, 'Mine:')");
        mdiInboxerSetup setup;
        // The answer is queued before the trigger, because the menu item asks for the code while
        // trigger() is still running.
        msgbox::QueueInput(code);

        setup.mnuDownloadMapFile->trigger();

        // After a download that came to nothing the program has to go on with its open settings
        // file.
        if (!replaced)
            QVERIFY(gdbInboxer && gdbInboxer->isOpen());
        // Opens the file afresh, so the headings come from what is on disk and not from the
        // connection used before.
        gdbInboxer = std::make_shared<SqliteDb>();
        QVERIFY(gdbInboxer->open(SettingsFile()));
        QCOMPARE(Headings(), QStringList { replaced ? "1=Customer:" : "1=Mine:" });
        const QStringList prompts = msgbox::ShownPrompts();
        // One prompt asks for the code and a second tells the outcome.
        QCOMPARE(prompts.size(), code.isEmpty() ? 1 : 2);
        if (replaced)
            QVERIFY(prompts.last().startsWith("Download Completed."));
        else if (!code.isEmpty())
            QVERIFY(!prompts.last().startsWith("Download Completed."));
        // Whatever the outcome, no helper file named after Inboxer.db may stay in the program
        // folder.
        QCOMPARE(QDir(programfolder::Path()).entryList({ "Inboxer.db.*" }), QStringList());
    }
};

TAVELLE_TEST_MAIN(TestInboxerSetup)
#include "tst_inboxersetup.moc"
