/*
 * Writes small tip files into the program folder and checks how the tip window reads them, which
 * tip it opens with, and how it moves and remembers its place. The window opens with the tip after
 * the stored one and wraps round at both ends. The file and two settings are shared by the tests,
 * so the settings are reset before each test and a test that opens tips writes its own file first.
 * The last test reads the file built into the program instead.
 */
#include "frmTip.h"
#include "mdiMainMenu.h"
#include "msgbox.h"
#include "programfolder.h"
#include "programkeys.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kSection = QStringLiteral("Settings");

QString TipsFile()
{
    return programfolder::Path(QStringLiteral("TipoftheDay.txt"));
}

// The file is opened without text mode, so the line ends reach the disk exactly as the test gives
// them. Truncating removes what a longer earlier file would leave behind.
void WriteTips(const QByteArray& text)
{
    QFile file(TipsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The default "missing" cannot be mistaken for a tip number or for True or False.
QString Setting(const QString& key)
{
    return GetSetting(kSettingsTitle, kSection, key, QStringLiteral("missing"));
}

} // namespace

class TestTip : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // No way to remove a setting: an empty one reads as missing does.
        SaveSetting(kSettingsTitle, kSection, QStringLiteral("Last Tip"), QString());
        SaveSetting(kSettingsTitle, kSection, QStringLiteral("Show Tips at Startup"),
            QStringLiteral("True"));
        // Messages recorded by an earlier test would spoil the check that a missing file shows
        // none.
        msgbox::ClearShown();
    }

    // Steps: n = Next Tip, p = Previous Tip.
    void tips_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lastTip");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");

        // The blank line and the line of spaces between the first two tips must not count, so this
        // text holds three tips.
        const QByteArray three = "One;First\r\n\r\n   \r\nTwo;Second\r\nThree;Third\r\n";
        QTest::newRow("no last tip shows tip 1") << three << ""
                                                 << ""
                                                 << "One"
                                                 << "First"
                                                 << "1 of 3";
        QTest::newRow("single tip") << QByteArray("Only;Alone\r\n") << ""
                                    << ""
                                    << "Only"
                                    << "Alone"
                                    << "1 of 1";
        // The stored number is the tip shown last. After tip 3 of 3 comes tip 1 again.
        QTest::newRow("last tip wraps to 1") << three << "3"
                                             << ""
                                             << "One"
                                             << "First"
                                             << "1 of 3";
        // Opens on tip 1, since 3 was the last one shown, and one step back goes round to tip 3.
        QTest::newRow("previous on 1 shows last") << three << "3"
                                                  << "p"
                                                  << "Three"
                                                  << "Third"
                                                  << "3 of 3";
        // A stored 2 opens tip 3, and the step forward goes round to tip 1.
        QTest::newRow("next on last shows 1") << three << "2"
                                              << "n"
                                              << "One"
                                              << "First"
                                              << "1 of 3";
        // The file holds a backslash and the letter n, two characters, which the window shows as a
        // real line break.
        QTest::newRow("line break") << QByteArray("A;x\r\nB;top\\nbottom\r\n") << "1"
                                    << ""
                                    << "B"
                                    << "top\nbottom"
                                    << "2 of 2";
        QTest::newRow("third field not shown") << QByteArray("A;x\r\nCap;Text;Extra\r\n") << "1"
                                               << ""
                                               << "Cap"
                                               << "Text"
                                               << "2 of 2";
        // Spaces around the separator belong to the caption and the text and are kept.
        QTest::newRow("untrimmed") << QByteArray("A;x\r\n  Cap ; text \r\n") << "1"
                                   << ""
                                   << "  Cap "
                                   << " text "
                                   << "2 of 2";
        QTest::newRow("lf only and no last line end") << QByteArray("A;x\nB;y") << "1"
                                                      << ""
                                                      << "B"
                                                      << "y"
                                                      << "2 of 2";
        QTest::newRow("not a number counts as none") << three << "abc"
                                                  << ""
                                                  << "One"
                                                  << "First"
                                                  << "1 of 3";
    }
    void tips()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, lastTip);
        QFETCH(QString, steps);
        WriteTips(file);
        // An empty column needs no call, as init() has already blanked the setting.
        if (!lastTip.isEmpty())
            SaveSetting(kSettingsTitle, kSection, QStringLiteral("Last Tip"), lastTip);
        frmTip tip;
        QVERIFY(tip.loaded());
        for (const QChar step : steps)
            (step == u'n' ? tip.cmdNext : tip.cmdPrev)->click();
        // QTEST compares with the column of that name in the current row.
        QTEST(tip.lblTipCaption->text(), "caption");
        QTEST(tip.txtTipContent->toPlainText(), "text");
        QTEST(tip.lblCount->text(), "count");
    }

    void corruptEntries_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("count");
        // Here no tip is left once the blank lines are skipped, so there is nothing to count.
        QTest::newRow("blank lines only") << QByteArray("\r\n   \r\n\r\n") << "";
        QTest::newRow("tip without separator keeps the count")
            << QByteArray("A;x\r\nno separator\r\n") << "";
    }
    void corruptEntries()
    {
        QFETCH(QByteArray, file);
        WriteTips(file);
        // In the two-line file this opens tip 2, the one without a separator.
        SaveSetting(kSettingsTitle, kSection, QStringLiteral("Last Tip"), "1");
        frmTip tip;
        QVERIFY(tip.loaded());
        QCOMPARE(tip.lblTipCaption->text(), QString("Invalid Entry"));
        // The message names the full path of the file, so it is built from the same helper that
        // wrote the file.
        QCOMPARE(tip.txtTipContent->toPlainText(),
            "Something is corrupt in your " + TipsFile() + " data file.");
        QTEST(tip.lblCount->text(), "count");
        // Only the row with two entries can step on. Next goes round from the corrupt tip 2 to tip
        // 1.
        if (tip.tips.size() == 2) {
            // The next tip is sound again, and the count follows.
            tip.cmdNext->click();
            QCOMPARE(tip.lblTipCaption->text(), QString("A"));
            QCOMPARE(tip.lblCount->text(), QString("1 of 2"));
        }
    }

    void lastTipStoredWhenClosed()
    {
        WriteTips("One;1\r\nTwo;2\r\nThree;3\r\n");
        SaveSetting(kSettingsTitle, kSection, QStringLiteral("Last Tip"), "1");
        {
            // Created on the heap because its Close button deletes the window; an object on the
            // stack would be destroyed twice.
            auto* tip = new frmTip;
            tip->cmdNext->click();
            // The stored 1 opens tip 2 and the click moves on to tip 3, which shows that
            // currentTip counts from 1.
            QCOMPARE(tip->currentTip, 3);
            tip->cmdClose->click(); // deletes itself
        }
        QCOMPARE(Setting("Last Tip"), QString("3"));
        frmTip again;
        QCOMPARE(again.lblTipCaption->text(), QString("One"));
        // Closing the window without the button stores the place as well.
        again.close();
        QCOMPARE(Setting("Last Tip"), QString("1"));
    }

    void checkBoxSavesAtOnce()
    {
        WriteTips("One;1\r\n");
        frmTip tip;
        // The box says the opposite of the setting: True at startup means that it is not ticked.
        QVERIFY(!tip.chkDontShowAgain->isChecked());
        tip.chkDontShowAgain->click();
        QCOMPARE(Setting("Show Tips at Startup"), QString("False"));
        tip.chkDontShowAgain->click();
        QCOMPARE(Setting("Show Tips at Startup"), QString("True"));
        // A stored "0" has to be understood as False too, so the box comes up ticked.
        SaveSetting(
            kSettingsTitle, kSection, QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
        frmTip other;
        QVERIFY(other.chkDontShowAgain->isChecked());
    }

    void missingFileOpensNothing()
    {
        QFile::remove(TipsFile());
        frmTip tip;
        QVERIFY(!tip.loaded());
        // Reading again must fail in the same way as the constructor did.
        QVERIFY(!tip.LoadTips(QString()));
        // The window's name has to be registered before ShowWindow() can be asked for it.
        // Otherwise a null result could just mean an unknown name.
        RegisterShellWindows();
        QCOMPARE(ShowWindow(QStringLiteral("frmTip"), ShowMode::Modal), nullptr);
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void shippedFileIsSound()
    {
        QFile shipped(QStringLiteral(":/programfolder/TipoftheDay.txt"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        int tips = 0;
        while (!shipped.atEnd()) {
            const QByteArray line = shipped.readLine();
            // readLine() keeps the line end, so this also demands one after the last tip.
            QVERIFY2(line.endsWith("\r\n"), line.constData());
            // Just one separator per line: without it the tip is shown as corrupt, and text after
            // a second one would not be shown.
            QVERIFY2(line.count(';') == 1, line.constData());
            ++tips;
        }
        QVERIFY(tips >= 5);
    }
};

TAVELLE_TEST_MAIN(TestTip)
#include "tst_tip.moc"
