/*
 * Builds a window with several kinds of controls, translates it against a database in memory and
 * checks both the texts shown and the rows recorded. The database hangs on the global
 * gdbTranslation, which init() replaces before each test, while the tests that translate set
 * gstrTranslate themselves. A text without a row is shown as kMissingTranslation and recorded with
 * an empty translation, so a second pass over the same window gives a different result from the
 * first.
 */
#include "globals.h"
#include "gridview.h"
#include "modTranslate.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "translateform.h"
#include "translationseed.h"

#include <QtWidgets>

namespace {

// A window with the kinds of controls the walk knows, built in a fixed creation order.
struct SampleWindow {
    // The form is held by value and owns the controls through Qt's parent links, so the pointers
    // below are good only while the SampleWindow exists.
    QWidget form;
    QLabel* label;
    QList<QLabel*> lblArray;
    QTabWidget* tabs;
    QCheckBox* inTab;
    QToolBar* bar;
    QAction* button1;
    QAction* button3;
    QAction* entry2;
    GridView* grid;
    QLineEdit* text;
    SampleWindow()
    {
        form.setObjectName("frmSample");
        form.setWindowTitle("Sample");
        label = new QLabel("Customer's name", &form);
        label->setObjectName("Label1");
        // The three labels share one object name and differ only in their "index" property, which
        // is what ends up in IndexNo.
        for (int i = 0; i < 3; ++i) {
            auto* l = new QLabel(QString("Item %1").arg(i), &form);
            l->setObjectName("lblItem");
            l->setProperty("index", i);
            lblArray << l;
        }
        tabs = new QTabWidget(&form);
        tabs->setObjectName("SSTab1");
        auto* page = new QWidget;
        tabs->addTab(page, "General");
        tabs->addTab(new QWidget, "Notes");
        inTab = new QCheckBox("Active", page);
        inTab->setObjectName("chkActive");
        bar = new QToolBar(&form);
        bar->setObjectName("Toolbar1");
        button1 = bar->addAction("New");
        // The separator counts as a position: New is 1, the separator 2 and Print 3, hence the key
        // Toolbar1(3) used for Print.
        bar->addSeparator();
        button3 = bar->addAction("Print");
        auto* menu = new QMenu(bar);
        menu->addAction("Invoice");
        entry2 = menu->addAction("Statement");
        // setMenu() does not take ownership; the menu is freed with the toolbar, its parent.
        button3->setMenu(menu);
        grid = new GridView(&form);
        grid->setObjectName("grdList");
        text = new QLineEdit("typed", &form);
        text->setObjectName("txtName");
    }
};

int RowCount(const QString& language)
{
    SqliteStatement s(
        gdbTranslation->handle(), "SELECT COUNT(*) FROM Translations WHERE Language = ?");
    s.bind(1, language);
    s.step();
    return int(s.integer(0));
}

// Adds a German row with the column between index and translation left empty. A failing QCOMPARE
// returns from this helper only, so the test is marked as failed but its body runs on.
void AddRow(const QString& form, const QString& field, const QString& index, const QString& text)
{
    SqliteStatement s(
        gdbTranslation->handle(), "INSERT INTO Translations VALUES ('Deutsch', ?, ?, ?, '', ?)");
    s.bind(1, form);
    s.bind(2, field);
    s.bind(3, index);
    s.bind(4, text);
    QCOMPARE(s.step(), SQLITE_DONE);
}

} // namespace

class TestTranslate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Every ":memory:" connection has a database of its own, so rows that one test records
        // can't be found by the next.
        gdbTranslation = std::make_shared<SqliteDb>();
        QVERIFY(gdbTranslation->open(":memory:"));
        QVERIFY(SeedTranslationDatabase(gdbTranslation->handle()));
    }

    void flag_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("flag");
        QTest::newRow("English") << "English"
                                 << "0";
        // The comparison is case-sensitive: only the exact spelling "English" switches translation
        // off.
        QTest::newRow("lower case") << "english"
                                    << "1";
        QTest::newRow("other") << "Deutsch"
                               << "1";
    }
    void flag()
    {
        QFETCH(QString, language);
        QFETCH(QString, flag);
        QCOMPARE(TranslationFlag(language), flag);
    }

    void translatesEveryKindFromFixtureLanguage()
    {
        gstrTranslate = "1";
        AddRow("frmSample", "Label1", "", "Name des Kunden");
        AddRow("frmSample", "lblItem", "2", "Posten 2");
        // Tabs and grid columns are keyed from 0, toolbar buttons and menu entries from 1. So
        // SSTab1(1) is the second tab, Notes, while Toolbar1(3).(2) is the second entry in the
        // menu of the third toolbar item.
        AddRow("frmSample", "SSTab1(1)", "", "Notizen");
        AddRow("frmSample", "chkActive", "", "Aktiv");
        AddRow("frmSample", "Toolbar1(3)", "", "Drucken");
        AddRow("frmSample", "Toolbar1(3).(2)", "", "Auszug");
        AddRow("frmSample", "grdList(2)", "", "Konto");
        // The window title is keyed by the form's own name as the field, with index 0 instead of
        // the empty index of a single control.
        AddRow("frmSample", "frmSample", "0", "Beispiel");
        SampleWindow w;
        w.grid->gridModel()->setCols(3);
        w.grid->gridModel()->setRows(2);
        w.grid->setTextMatrix(0, 0, "#");
        w.grid->setTextMatrix(0, 2, "Account");
        TranslateForm(&w.form, "Deutsch");
        TranslateCustomGridHeaders(&w.form, w.grid, "Deutsch");
        QCOMPARE(w.label->text(), QString("Name des Kunden"));
        QCOMPARE(w.lblArray[2]->text(), QString("Posten 2"));
        // Only index 2 of the label array has a row, so its neighbours must not borrow that text.
        QCOMPARE(w.lblArray[0]->text(), kMissingTranslation);
        QCOMPARE(w.tabs->tabText(1), QString("Notizen"));
        QCOMPARE(w.inTab->text(), QString("Aktiv"));
        QCOMPARE(w.button3->text(), QString("Drucken"));
        QCOMPARE(w.entry2->text(), QString("Auszug"));
        QCOMPARE(w.button1->text(), kMissingTranslation);
        QCOMPARE(w.grid->TextMatrix(0, 2), QString("Konto"));
        // No row was added for this header cell, yet it keeps its "#" instead of getting the
        // missing mark.
        QCOMPARE(w.grid->TextMatrix(0, 0), QString("#"));
        QCOMPARE(w.form.windowTitle(), QString("Beispiel"));
        QCOMPARE(w.text->text(), QString("typed"));
    }

    void missingTextIsRecordedOnce()
    {
        gstrTranslate = "1";
        {
            SampleWindow w;
            TranslateForm(&w.form, "Deutsch");
            QCOMPARE(w.label->text(), kMissingTranslation);
        }
        // Taken after the first window is gone; the second pass below must find these rows and add
        // none.
        const int recorded = RowCount("Deutsch");
        SqliteStatement s(gdbTranslation->handle(),
            "SELECT EnglishText, IndexNo FROM Translations WHERE Language = 'Deutsch' AND "
            "SourceField = ?");
        s.bind(1, QString("Label1"));
        QCOMPARE(s.step(), SQLITE_ROW);
        QCOMPARE(s.text(0), QString("Customers name")); // apostrophes taken out
        QCOMPARE(s.text(1), QString(""));
        SqliteStatement a(gdbTranslation->handle(),
            "SELECT IndexNo FROM Translations WHERE Language = 'Deutsch' AND SourceField = "
            "'lblItem' ORDER BY IndexNo");
        QStringList indexes;
        while (a.step() == SQLITE_ROW)
            indexes << a.text(0);
        QCOMPARE(indexes, (QStringList { "0", "1", "2" }));

        SampleWindow again;
        TranslateForm(&again.form, "Deutsch");
        QCOMPARE(RowCount("Deutsch"), recorded);
        // The row now exists with an empty translation, so the label shows that empty text and no
        // longer the missing mark.
        QCOMPARE(again.label->text(), QString(""));
    }

    void englishSendsNoQuery()
    {
        gstrTranslate = TranslationFlag("English");
        // The count shows that nothing was recorded, and the label's unchanged apostrophe that its
        // text was left as it was.
        const int before = RowCount("English");
        SampleWindow w;
        TranslateForm(&w.form, "English");
        QCOMPARE(w.label->text(), QString("Customer's name"));
        QCOMPARE(RowCount("English"), before);
    }

    void lowerCaseEnglishRecordsUnderThatName()
    {
        gstrTranslate = TranslationFlag("english");
        SampleWindow w;
        TranslateForm(&w.form, "english");
        QCOMPARE(w.label->text(), kMissingTranslation);
        QCOMPARE(w.form.windowTitle(), kMissingTranslation);
        // With the flag at "1" the lower-case name is treated as a foreign language, with rows of
        // its own.
        QVERIFY(RowCount("english") > 0);
    }

    void gridWithOneColumnIsLeftAlone()
    {
        gstrTranslate = "1";
        SampleWindow w;
        // With a single column no header is looked up, and so no missing text is recorded.
        w.grid->gridModel()->setCols(1);
        const int before = RowCount("Deutsch");
        TranslateFlexGridHeaders(&w.form, w.grid, "Deutsch");
        QCOMPARE(RowCount("Deutsch"), before);
    }
};

TAVELLE_TEST_MAIN(TestTranslate)
#include "tst_translate.moc"
