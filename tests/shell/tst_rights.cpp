/*
 * Checks user rights from the stored rows to the windows they close, against a running data
 * service. Menus lists the entries with a default, UserSecurity holds a user's Y or N for an
 * entry, and ApplyUserRights turns both into disabled actions of the main window. The users
 * window, frmMenus, shows the same rows as ticks and writes them back, and frmAddUser, driven by a
 * modal runner, adds users or changes passwords. The tests share the globals gstrCompanyID and
 * gstrUserID, the message box queue and the rights last applied, so init() gives each test a new
 * company and clears most of the rest.
 */
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmAddUser.h"
#include "frmMenus.h"
#include "frmOverview.h"
#include "globals.h"
#include "installation.h"
#include "mdiMainMenu.h"
#include "modLogin.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "msgbox.h"
#include "requestcut.h"
#include "testenv.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

class TestRights : public QObject {
    Q_OBJECT

private:
    // Runs on across the tests. A test that stops or kills it starts it again on the same data
    // directory, so that the stored rows can still be read and the next init() can create its
    // company.
    DataServiceFixture m_service;

    void Exec(const QString& sql)
    {
        // The reply starts with "OK" on success. The failure text joins statement and reply, since
        // the check reports this line and not the caller's.
        const QString reply = ExecuteOnlineSQL(gstrCompanyID, sql);
        QVERIFY2(reply.startsWith("OK"), qPrintable(sql + " -> " + reply));
    }
    // A small catalogue of its own: a toolbar button, a Reports entry, Preferences, and
    // entries that must never be restricted.
    void FixtureCatalogue()
    {
        // The columns are the id, the menu, the entry under it (a blank for the menu or button
        // itself) and the default. The default counts for a user without a row of that id, so
        // entry 6 is closed unless a right opens it.
        Catalogue({
            "(1, 'Reservations', ' ', 'Y')",
            "(2, 'Customers', ' ', 'Y')",
            "(3, 'Reports', 'Revenue', 'Y')",
            "(4, 'Options', 'Preferences', 'Y')",
            "(5, 'Address Bk', 'Passenger Pickup Locations', 'Y')",
            "(6, 'Options', 'Change Password', 'N')",
        });
    }
    void Catalogue(std::initializer_list<const char*> rows)
    {
        // Emptied first, so the list holds just the given rows and its length can be checked. Each
        // row comes with its own parentheses and goes behind VALUES as it stands.
        Exec("DELETE FROM Menus");
        for (const char* row : rows)
            Exec(QString("INSERT INTO Menus VALUES %1").arg(row));
    }
    QStringList Disabled(QWidget& window)
    {
        QStringList names;
        // Searches all levels below the window, so entries in drop-down menus are found as well as
        // buttons. Names are sorted because the callers compare with a sorted list.
        for (QAction* action : window.findChildren<QAction*>()) {
            const QString name = action->objectName();
            if ((name.startsWith("Toolbar1_") || name.startsWith("mnu")) && !action->isEnabled())
                names.append(name);
        }
        names.sort();
        return names;
    }

private slots:
    void initTestCase()
    {
        installation::SetValue("Installation", "PasswordIterations", 1000);
        QVERIFY(m_service.start());
        gastrMessages.clear();
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
    }

    void init()
    {
        // A new company for each test and each data row: one test drops a whole table, and no
        // other may notice.
        gstrCompanyID = m_service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        msgbox::ClearShown();
        // UserMayOpen answers from a key alone, without a window, so denied entries would
        // otherwise carry over from the test before.
        ClearUserRights();
        // Takes out the runner of the test before. One of them captures that test's local
        // variables by reference, and these are gone once it returns.
        SetModalRunner({});
    }

    void deniedEntries_data()
    {
        QTest::addColumn<QString>("name");
        // Tells which list the pair goes into: true for entries under a menu, false for buttons
        // and whole menus. The result names follow the position: "Toolbar1_1" is button 1,
        // "Toolbar1_14_2" is entry 2 below button 14.
        QTest::addColumn<bool>("item");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("denied");
        QTest::newRow("button") << "Reservations" << false << "N" << QStringList { "Toolbar1_1" };
        // Only a capital "N" denies. "Y", a blank and a small "n" all leave the entry open.
        QTest::newRow("yes") << "Reservations" << false << "Y" << QStringList {};
        QTest::newRow("blank flag") << "Reservations" << false << " " << QStringList {};
        QTest::newRow("lower-case flag") << "Reservations" << false << "n" << QStringList {};
        QTest::newRow("unknown caption") << "Dispatch" << false << "N" << QStringList {};
        // The same caption stands for two places: as a button it is number 9, as an entry it is
        // the second below button 8. The list it comes in decides.
        QTest::newRow("fleet button") << "Fleet" << false << "N" << QStringList { "Toolbar1_9" };
        QTest::newRow("fleet entry") << "Fleet" << true << "N" << QStringList { "Toolbar1_8_2" };
        QTest::newRow("reports entry")
            << "Revenue" << true << "N" << QStringList { "Toolbar1_14_2" };
        QTest::newRow("address book entry")
            << "Passenger Pickup Locations" << true << "N" << QStringList {};
        QTest::newRow("a/p entry") << "Create Payment" << true << "N" << QStringList {};
        QTest::newRow("menu item")
            << "Preferences" << true << "N" << QStringList { "mnuOptionsPreferences" };
        // A known caption in the wrong list denies nothing.
        QTest::newRow("menu item as button") << "Preferences" << false << "N" << QStringList {};
        QTest::newRow("language menu")
            << "Language" << false << "N" << QStringList { "mnuLanguage" };
        QTest::newRow("gps item") << "Track Drivers by GPS" << true << "N"
                                  << QStringList { "mnuGPS" };
    }
    void deniedEntries()
    {
        QFETCH(QString, name);
        QFETCH(bool, item);
        QFETCH(QString, flag);
        QFETCH(QStringList, denied);
        const QList<RightsPair> pairs { { name, flag } };
        // Buttons go in the first argument, entries in the second, and the other one stays empty.
        // The result is sorted so that the order of values() does not matter.
        QStringList got = DeniedEntries(
            item ? QList<RightsPair> {} : pairs, item ? pairs : QList<RightsPair> {})
                              .values();
        got.sort();
        QCOMPARE(got, denied);
    }

    // Run twice, the second time with captions changed before the rights are applied: the same
    // actions must close, so the match cannot rest on the text on screen.
    void rightsDisableExactlyTheDeniedEntries_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::newRow("English") << false;
        QTest::newRow("French captions") << true;
    }
    void rightsDisableExactlyTheDeniedEntries()
    {
        QFETCH(bool, translated);
        FixtureCatalogue();
        // Rows 1, 3 and 4 close a button, a Reports entry and Preferences. Row 2 is a "Y", and row
        // 5 is an "N" that closes no action. Entry 6 gets no row, so its default "N" closes
        // mnuOptionsPassword.
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 1, 'N')");
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 2, 'Y')");
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 3, 'N')");
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 4, 'N')");
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 5, 'N')");
        mdiMainMenu window;
        if (translated) {
            window.button(1)->setText("Réservations");
            window.entry(14, 2)->setText("Recettes");
            window.findChild<QAction*>("mnuOptionsPreferences")->setText("P&références");
        }
        // Some actions may be disabled in a new window already. They are taken first, so the test
        // sees just what the rights add.
        const QStringList before = Disabled(window);
        // Set before ApplyUserRights, which gets only the window and so needs the user from here.
        gstrUserID = "CLERK";
        ApplyUserRights(&window);
        QStringList expected = before
            + QStringList { "Toolbar1_1", "Toolbar1_14_2", "mnuOptionsPassword",
                  "mnuOptionsPreferences" };
        expected.sort();
        QCOMPARE(Disabled(window), expected);
        QVERIFY(!UserMayOpen(ToolbarKey(1)));
        QVERIFY(!UserMayOpen(DropDownKey(14, 2)));
        QVERIFY(UserMayOpen(ToolbarKey(5)));
        // The start window for "Reservations" needs the button the rights disabled.
        const StartWindow start = StartWindowFor("Reservations");
        QVERIFY(!UserMayOpen(ToolbarKey(start.button)));
        QVERIFY(!window.button(start.button)->isEnabled());
        // The overview's first step opens the same window and is closed the same way.
        frmOverview overview;
        // The overview is never handed the main window or the user; it is built after the rights
        // are applied and must follow them by itself.
        QVERIFY(!overview.cmdCreateReservation->isEnabled());
        QVERIFY(overview.cmdSettle->isEnabled());
    }

    // Without any UserSecurity row the catalogue's defaults decide: five entries are "Y", and only
    // Change Password is closed.
    void userWithoutRowsGetsTheDefaults()
    {
        FixtureCatalogue();
        mdiMainMenu window;
        const QStringList before = Disabled(window);
        gstrUserID = "NEWBIE";
        ApplyUserRights(&window);
        QStringList expected = before + QStringList { "mnuOptionsPassword" };
        expected.sort();
        QCOMPARE(Disabled(window), expected);
    }

    void administratorSeesEverythingMarkedAndLocked()
    {
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        // Set before Form_Load, because the load itself opens the dialog when there is no ADMIN
        // yet. The id is locked there, so only the password is filled in.
        SetModalRunner([](QDialog& dialog) {
            auto* add = qobject_cast<frmAddUser*>(&dialog);
            QVERIFY(add && !add->txtUserID->isEnabled());
            add->txtNewPassword->setText("pw1");
            add->txtConfirmPassword->setText("pw1");
            add->cmdOK->click();
        });
        gstrUserID.clear();
        frmMenus window;
        window.Form_Load();
        // The administrator check of the load created ADMIN; the first user's rights show.
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 239" });
        QCOMPARE(window.Combo1->currentText(), QString("ADMIN"));
        QCOMPARE(window.List1->count(), 6);
        const int admin = window.Combo1->findText("ADMIN");
        QVERIFY(admin >= 0);
        // QComboBox sends activated only for a pick by the user, so the test emits it itself;
        // setting the index from code would not reach a handler of that signal.
        window.Combo1->activated(admin);
        QCOMPARE(window.List1->count(), 6);
        // Ticked throughout, entry 6 included, though its default is "N": for ADMIN neither
        // defaults nor rows count.
        for (int i = 0; i < window.List1->count(); ++i)
            QCOMPARE(window.List1->item(i)->checkState(), Qt::Checked);
        QVERIFY(!window.List1->isEnabled());
        QVERIFY(!window.cmdAccept->isEnabled());
        QVERIFY(!window.cmdDeleteUser->isEnabled());
        // The lock belongs to the user shown, not to the window: picking CLERK opens the buttons
        // again.
        window.Combo1->activated(window.Combo1->findText("CLERK"));
        QVERIFY(window.cmdDeleteUser->isEnabled());
        QVERIFY(window.cmdAccept->isEnabled());
    }

    void acceptWritesOneRowPerEntry()
    {
        FixtureCatalogue();
        // With ADMIN stored, Form_Load has no administrator to create and opens no dialog. The
        // tests below insert the row for the same reason.
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        frmMenus window;
        window.Form_Load();
        window.Combo1->activated(window.Combo1->findText("CLERK"));
        // CLERK has no rows yet, so the ticks show the defaults: "+" for entries 1 to 5, "-" for
        // entry 6.
        QStringList texts;
        for (int i = 0; i < window.List1->count(); ++i)
            texts << window.List1->item(i)->text()
                    + (window.List1->item(i)->checkState() == Qt::Checked ? "+" : "-");
        QCOMPARE(texts,
            QStringList(
                { "Reservations+", "Customers+", "Reports | Revenue+", "Options | Preferences+",
                    "Address Bk | Passenger Pickup Locations+", "Options | Change Password-" }));
        // Runs parallel to List1: the id at position i belongs to the list's row i, counted from
        // 0.
        QCOMPARE(window.menuIds, QList<qint16>({ 1, 2, 3, 4, 5, 6 }));
        window.List1->item(0)->setCheckState(Qt::Unchecked);
        window.cmdAccept->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "message 236: CLERK" });
        QCOMPARE(msgbox::Shown().first().title, QString("message 218"));
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT MenuID, AccessYN FROM UserSecurity WHERE UserID = 'CLERK' ORDER BY MenuID",
            rows);
        // One change still writes all six entries. Row 1 is the one unticked here, row 6 an "N"
        // taken over from the default, row 2 a "Y" nobody touched.
        QCOMPARE(rows.Rows(), 6);
        QCOMPARE(rows(1, 2), QString("N"));
        QCOMPARE(rows(6, 2), QString("N"));
        QCOMPARE(rows(2, 2), QString("Y"));
    }

    void failedAcceptIsNotAnnounced()
    {
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        frmMenus window;
        window.Form_Load();
        window.Combo1->activated(window.Combo1->findText("CLERK"));
        // The table is gone, so the service refuses the save.
        Exec("DROP TABLE UserSecurity");
        msgbox::QueueAnswer(vbOK);
        window.cmdAccept->click();
        // One box and no more: the refusal, without the saved message before or after it.
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(!msgbox::ShownPrompts().first().startsWith("message 236"));
    }

    // The rights saved as one unit: cut off at any request, the user keeps the rows before
    // or has the new ones, never none or a part; for a user deleted meanwhile none are written.
    void acceptIsWholeOrNothing_data()
    {
        // From 0 up, the number of requests the service still answers before it is killed.
        QTest::addColumn<int>("answered"); // -1: the user deleted on another station
        QTest::newRow("user deleted meanwhile") << -1;
        QTest::newRow("killed after 0") << 0;
        QTest::newRow("killed after 1") << 1;
    }
    void acceptIsWholeOrNothing()
    {
        QFETCH(int, answered);
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 1, 'N')");
        frmMenus window;
        window.Form_Load();
        window.Combo1->activated(window.Combo1->findText("CLERK"));
        // The list counts from 0, so item 1 is entry 2, Customers.
        window.List1->item(1)->setCheckState(Qt::Unchecked);
        msgbox::QueueAnswer(vbOK);
        if (answered < 0) {
            Exec("DELETE FROM UserMaster WHERE UserID = 'CLERK'");
            window.cmdAccept->click();
        } else {
            // Lives only for the click, in a block of its own, so it is gone before the service is
            // started again below.
            RequestCut cut(m_service, gstrCompanyID, answered);
            window.cmdAccept->click();
            // Either the cut hit, or the save was through before its turn came, and then it must
            // have been announced.
            QVERIFY(cut.killed() || msgbox::ShownPrompts().value(0).startsWith("message 236"));
        }
        // Started on the old data directory: a fresh one would hold neither the rows before nor
        // the new ones.
        if (!m_service.isRunning())
            QVERIFY(m_service.start(m_service.dataDir()));
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT MenuID & AccessYN FROM UserSecurity WHERE UserID = 'CLERK' ORDER BY MenuID",
            rows);
        QStringList stored;
        for (int r = 1; rows.HasRows() && r <= rows.Rows(); ++r)
            stored << rows(r, 1);
        // Entry 1 as stored, entry 2 unticked here.
        const QStringList saved { "1N", "2N", "3Y", "4Y", "5Y", "6N" };
        // value(0) gives an empty text when no box was shown, so a silent end counts as not
        // announced.
        const bool announced = msgbox::ShownPrompts().value(0).startsWith("message 236");
        if (answered < 0) {
            QVERIFY2(msgbox::ShownPrompts().value(0).contains("deleted on another station"),
                qPrintable(msgbox::ShownPrompts().join(" | ")));
            // Only the UserMaster row was deleted above, so the old right still stands; a save
            // that went ahead would show six rows here.
            QCOMPARE(stored, QStringList { "1N" });
        } else {
            // Unannounced, both states are accepted, as the service may have written the rows and
            // died before it could answer. Announced, only the new rows will do.
            QVERIFY2(
                stored == QStringList { "1N" } || stored == saved, qPrintable(stored.join(",")));
            if (announced)
                QCOMPARE(stored, saved);
        }
    }

    void addUserSelectsTheNewUser()
    {
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        gstrUserID = "ADMIN";
        SetModalRunner([](QDialog& dialog) {
            auto* add = qobject_cast<frmAddUser*>(&dialog);
            QVERIFY(add && add->txtUserID->isEnabled() && add->txtUserID->text().isEmpty());
            // Typed key by key, as a user would, in small letters; the list must show the id in
            // capitals.
            QTest::keyClicks(add->txtUserID, "driver");
            add->txtNewPassword->setText("pw1");
            add->txtConfirmPassword->setText("pw1");
            add->cmdOK->click();
        });
        frmMenus window;
        window.Form_Load();
        window.cmdAddUser->click();
        QCOMPARE(window.Combo1->currentText(), QString("DRIVER"));
        QVERIFY(strNewUser.isEmpty());
        QVERIFY(window.cmdCancel->isEnabled());
        // A new user has no right until one is given, also when the window is cancelled.
        QCOMPARE(window.List1->count(), 6);
        for (int i = 0; i < window.List1->count(); ++i)
            QCOMPARE(window.List1->item(i)->checkState(), Qt::Unchecked);
        // The six "N" rows have to be stored. With no rows at all the defaults would apply, and
        // the new user would have five of the six entries.
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT count(*) FROM UserSecurity WHERE UserID = 'DRIVER' AND AccessYN = 'N'", rows);
        QCOMPARE(rows(1, 1), QString("6"));
    }

    // Ids typed like one that exists are that user, as the login reads them: never a second
    // row, never a new password given through Add User.
    // A changed password is told under the window's own title, not as a warning.
    void aChangedPasswordIsToldUnderTheWindowsTitle()
    {
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'c', ' ', ' ', ' ')");
        gstrUserID = "ADMIN";
        frmAddUser edit;
        // Opens the dialog on a user that exists, so OK changes the password instead of adding a
        // row.
        edit.SetUser("CLERK", true);
        edit.txtNewPassword->setText("third3");
        edit.txtConfirmPassword->setText("third3");
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        edit.cmdOK->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "The password of CLERK was changed." });
        QCOMPARE(msgbox::Shown().first().title, QString("Edit User Login"));
    }

    void lookAlikeAddsMakeNoSecondUser_data()
    {
        QTest::addColumn<QString>("clerk"); // who adds: one with only the User Security right
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        // The same id gets two answers: CLERK is told that ADMIN is not his to change, while ADMIN
        // hears that the user exists already.
        QTest::newRow("ADMIN with a trailing blank")
            << "CLERK" << "ADMIN " << "Only the administrator may change the ADMIN user.";
        QTest::newRow("ADMIN with blanks, by ADMIN") << "ADMIN" << "  ADMIN "
                                                     << "The user ADMIN already exists.";
        QTest::newRow("clerk while CLERK exists") << "ADMIN" << "clerk"
                                                  << "The user CLERK already exists.";
        QTest::newRow("CLERK with a leading blank") << "CLERK" << " CLERK"
                                                    << "The user CLERK already exists.";
    }
    void lookAlikeAddsMakeNoSecondUser()
    {
        QFETCH(QString, clerk);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'a', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'c', ' ', ' ', ' ')");
        gstrUserID = clerk;
        // The lambda refers to this function's locals, which works because the dialog runs inside
        // cmdAddUser's click.
        SetModalRunner([&](QDialog& dialog) {
            auto* add = qobject_cast<frmAddUser*>(&dialog);
            QVERIFY(add);
            QTest::keyClicks(add->txtUserID, typed);
            add->txtNewPassword->setText("pw1");
            add->txtConfirmPassword->setText("pw1");
            add->cmdOK->click();
            // Ends the dialog also when OK was refused; without it the click below might not
            // return.
            dialog.reject();
        });
        frmMenus window;
        window.Form_Load();
        msgbox::QueueAnswer(vbOK);
        window.cmdAddUser->click();
        QVERIFY2(msgbox::ShownPrompts().value(0).startsWith(told),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
        QueryResult rows;
        // The brackets make blanks visible: an id stored as "ADMIN " would read "[ADMIN ]a". The
        // password behind them shows that neither user got "pw1".
        GetOnlineRecords(
            gstrCompanyID, "SELECT '[' & UserID & ']' & Password FROM UserMaster ORDER BY 1", rows);
        QStringList users;
        for (int r = 1; rows.HasRows() && r <= rows.Rows(); ++r)
            users << rows(r, 1);
        QCOMPARE(users, QStringList({ "[ADMIN]a", "[CLERK]c" }));
        QCOMPARE(window.Combo1->count(), 2);
    }

    // Typed with blanks around it, the id logs in as the user it names.
    void loginTrimsTheTypedId()
    {
        // Blanks at both ends go and small letters become capitals, the form in which ids are
        // stored.
        QCOMPARE(NormalizedUserId(" clerk "), QString("CLERK"));
        QCOMPARE(NormalizedUserId("ADMIN "), QString("ADMIN"));
    }

    // With the service stopped the connection is refused: nothing can have been written,
    // and the window says so, not that it may or may not be.
    void rightsSavedWithTheServiceStopped()
    {
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        frmMenus window;
        window.Form_Load();
        window.Combo1->activated(window.Combo1->findText("CLERK"));
        // Stopped only after the list is loaded, so the save is the first request to be refused.
        m_service.stop();
        msgbox::QueueAnswer(vbOK);
        window.cmdAccept->click();
        // Before the check on the text, since a failure there would leave the service stopped for
        // the tests that follow.
        QVERIFY(m_service.start(m_service.dataDir()));
        const QString told = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(!told.contains("may or may not") && told.contains("cannot be reached"),
            qPrintable(told));
    }

    // The list offers only what the main window shows: no right for a hidden command.
    void rightsListOffersOnlyShownCommands()
    {
        Catalogue({
            "(1, 'Reservations', ' ', 'Y')",
            "(2, 'Options', 'Preferences', 'Y')",
            "(3, 'Options', 'Run Configuration Wizard', 'Y')",
            "(4, 'Options', 'Launch Remote Support', 'Y')",
            "(5, 'Database', 'Database Backup', 'Y')",
            "(6, 'Database', 'Database Restore', 'Y')",
            "(7, 'Database', 'Purge Historical Data', 'Y')",
            "(8, 'Database', 'Modify Next Invoice Number', 'Y')",
            "(9, 'Support', 'Send Support Files', 'Y')",
            "(10, 'Address Bk', 'Passenger Pickup Locations', 'Y')",
        });
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        // A right of a hidden command, and one of a menu the catalogue no longer has.
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 3, 'N')");
        // No catalogue row has the id 99. Unlike the row of hidden entry 3, this one does not
        // outlive the save.
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 99, 'N')");
        mdiMainMenu main;
        frmMenus window;
        window.Form_Load();
        window.Combo1->activated(window.Combo1->findText("CLERK"));
        QStringList texts;
        for (int i = 0; i < window.List1->count(); ++i)
            texts << window.List1->item(i)->text();
        QCOMPARE(texts,
            QStringList(
                { "Reservations", "Options | Preferences", "Database | Modify Next Invoice Number",
                    "Address Bk | Passenger Pickup Locations" }));
        // The ids keep their gaps: position 2 in the list is menu 8, so a save has to go through
        // menuIds and not count rows.
        QCOMPARE(window.menuIds, QList<qint16>({ 1, 2, 8, 10 }));
        // Accepted, a hidden command's stored right is left as it was.
        window.cmdAccept->click();
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT MenuID, AccessYN FROM UserSecurity WHERE UserID = 'CLERK' ORDER BY MenuID",
            rows);
        QStringList stored;
        for (int row = 1; row <= rows.Rows(); ++row)
            stored << rows(row, 1) + rows(row, 2);
        // The four listed entries are written with their defaults and 3 keeps its "N". Hidden
        // entries without a row, such as 4 or 9, get none.
        QCOMPARE(stored, QStringList({ "1Y", "2Y", "3N", "8Y", "10Y" }));
    }

    void deleteUserAsksAndRemovesTheRows()
    {
        FixtureCatalogue();
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserSecurity VALUES ('CLERK', 1, 'N')");
        frmMenus window;
        window.Form_Load();
        window.Combo1->activated(window.Combo1->findText("CLERK"));
        // First a No, which must leave both users in the list. The second round needs two answers,
        // one for the question and one for the report.
        msgbox::QueueAnswer(vbNo);
        window.cmdDeleteUser->click();
        QCOMPARE(window.Combo1->count(), 2);
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        window.cmdDeleteUser->click();
        // The prompts of both clicks add up, as nothing clears them in between: the question
        // twice, then one report.
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "message 26", "message 26", "message 237 CLERK message 238" }));
        QCOMPARE(window.Combo1->count(), 1);
        QueryResult rows;
        GetOnlineRecords(
            gstrCompanyID, "SELECT count(*) FROM UserSecurity WHERE UserID = 'CLERK'", rows);
        // The rights go with the user. Rows left behind would apply again to a later user of the
        // same id.
        QCOMPARE(rows(1, 1), QString("0"));
    }
};

// As the class is defined in this source file, its moc output has to be included below.
TAVELLE_TEST_MAIN(TestRights)
#include "tst_rights.moc"
