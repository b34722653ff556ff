/*
 * Runs the percent, phone and required-entry checks on good and bad texts. The two predicates take
 * a plain text and are fed from tables, one run per row, while the box functions take a QLineEdit
 * and the name to use in the prompt. A refusal by a box function shows in three places: the return
 * value, the box's base colour and the list of shown prompts.
 */
#include "formcontrols.h"
#include "msgbox.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPalette>

class TestEntryChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a prompt from one run
    // cannot turn up in the whole-list comparison of another.
    void init() { msgbox::ClearShown(); }

    void percents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a number") << "12.5" << true;
        QTest::newRow("with its sign") << "12.5%" << true;
        QTest::newRow("sign after a blank") << " 12.5 % " << true;
        QTest::newRow("nothing is 0") << "" << true;
        QTest::newRow("the whole") << "100%" << true;
        QTest::newRow("below nothing") << "-5" << false;
        // With "100%" accepted above, this fixes the upper bound as inclusive, and the fraction
        // counts: 100.5 is not cut to 100.
        QTest::newRow("more than the whole") << "100.5" << false;
        QTest::newRow("two signs") << "12%%" << false;
        QTest::newRow("the sign alone") << "%" << false;
        QTest::newRow("a word") << "ten" << false;
        QTest::newRow("the sign first") << "%12" << false;
    }
    void percents()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsPercentEntry(text, 0, 100), valid);
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("national") << "0412345678" << true;
        QTest::newRow("international") << "+61 412 345 678" << true;
        QTest::newRow("with separators") << "(416) 555-1234" << true;
        QTest::newRow("dotted") << "416.555.1234" << true;
        // An empty box passes here, so a form that needs a number has to ask for it separately, as
        // CheckRequiredBox does for names.
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("a letter inside") << "04x1" << false;
        QTest::newRow("plus inside") << "61+412" << false;
        QTest::newRow("too few digits") << "04" << false;
        QTest::newRow("a word") << "mobile" << false;
    }
    void phoneNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsPhoneEntry(text), valid);
    }

    // A refused box is marked and named; a box that passes is white again.
    void boxesAreMarkedAndNamed()
    {
        QLineEdit box("-5");
        QVERIFY(!CheckPercentBox(&box, "Commission %", 0, 100));
        QCOMPARE(box.palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "Commission % must be a percent from 0 to 100: \"-5\" is not one." });
        // QCOMPARE leaves the function on failure, so first() is reached only when the list holds
        // its one prompt.
        QCOMPARE(msgbox::Shown().first().title, QString("Invalid Entry"));
        box.setText("12.5%");
        QVERIFY(CheckPercentBox(&box, "Commission %", 0, 100));
        QCOMPARE(box.palette().color(QPalette::Base), QColor(255, 255, 255));

        // init() does not run in the middle of a function; without this call the Commission prompt
        // would still head the list compared below.
        msgbox::ClearShown();
        // Two blanks count as not filled in, so a test for an empty text alone would not do.
        QLineEdit name("  ");
        QVERIFY(!CheckRequiredBox(&name, "First Name or Last Name"));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "First Name or Last Name must be filled in." });
        name.setText("Ann");
        QVERIFY(CheckRequiredBox(&name, "First Name or Last Name"));
        QCOMPARE(name.palette().color(QPalette::Base), QColor(255, 255, 255));
    }
};

TAVELLE_TEST_MAIN(TestEntryChecks)
#include "tst_entrychecks.moc"
