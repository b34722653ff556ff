/*
 * Checks the editor for the e-mail text that goes with an invoice, and the functions that write,
 * read and parse its file, EmailMessage.htm. The message travels as nine boxes: greeting, body and
 * seven signature lines. The file is removed before each test, so the editor starts from defaults
 * built from messages and stored settings unless the test writes one first. The company and the
 * settings are shared by all tests, and the invoices' saved comment is checked here too.
 */
#include "companyfixture.h"
#include "frmTextMessage.h"
#include "modEmailMessage.h"
#include "modInvoiceList.h"
#include "modStoredSettings.h"
#include "msgbox.h"
#include "officescripts.h"
#include "programfolder.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A missing file and an empty one both give no bytes, so an empty result means that nothing was
// saved.
QByteArray FileBytes()
{
    QFile file(programfolder::Path("EmailMessage.htm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTextMessage : public QObject {
    Q_OBJECT
private:
    DataServiceFixture m_service;

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        // The defaults are built from these: 65 is the greeting, and 66 and 67 become the two
        // lines of the body.
        SetMessages({ { 65, "Dear %1," }, { 66, "Your invoice is attached." },
            { 67, "Thank you." } });
        // The five stored settings fill the first five signature boxes in this order; the last two
        // have no default.
        SaveStoredSetting("Registry", "txtTitle", "Limo Co");
        SaveStoredSetting("Registry", "txtAddress", "1 Main St");
        SaveStoredSetting("Registry", "txtCity", "Halifax, NS, B3H 1A1, Canada");
        SaveStoredSetting("Registry", "txtPhone", "902-555-0100");
        SaveStoredSetting("Registry", "txtEmail", "office@example.com");
    }
    void init() { QFile::remove(programfolder::Path("EmailMessage.htm")); }

    // Without a file the editor offers the defaults; Close asks whether to save them.
    void firstOpeningSavesTheDefaults()
    {
        frmTextMessage editor;
        QVERIFY(editor.cmdClose->isEnabled());
        QCOMPARE(editor.Text1->text(), QString("Dear %1,"));
        QCOMPARE(editor.Text2->toPlainText(), QString("Your invoice is attached.\nThank you."));
        QCOMPARE(editor.signature[0]->text(), QString("Limo Co"));
        QCOMPARE(editor.signature[2]->text(), QString("Halifax, NS, B3H 1A1, Canada"));
        QCOMPARE(editor.signature[4]->text(), QString("office@example.com"));
        editor.show();
        msgbox::ClearShown();
        // With no answer queued the question counts as cancelled, so the window stays open and no
        // file appears.
        editor.reject(); // the question unanswered: Cancel stays
        QVERIFY(editor.isVisible());
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(FileBytes().isEmpty());

        editor.signature[5]->setText("Caf\u00e9 Limo"); // written in UTF-8
        editor.cmdSave->click();
        QVERIFY(!editor.isVisible());
        // Shows the layout that the reader depends on: greeting, a line with one blank, body, a
        // row of dashes, another blank line, the first signature line in bold, then the other six.
        // The unused last signature box still takes up its empty line.
        QCOMPARE(FileBytes(),
            QByteArray("<Pre>\r\nDear %1,\r\n \r\nYour invoice is attached.\r\nThank you.\r\n"
                       "--------------------\r\n \r\n<b>Limo Co</b>\r\n1 Main St\r\n"
                       "Halifax, NS, B3H 1A1, Canada\r\n902-555-0100\r\noffice@example.com\r\n"
                       "Caf\xc3\xa9 Limo\r\n\r\n</pre>\r\n"));
    }

    // Close always closes: No leaves without writing, Yes writes first; an unchanged
    // stored message closes without a question.
    void closeAsksBeforeLeavingAChange()
    {
        {
            frmTextMessage editor;
            editor.show();
            // The answer has to be queued before the click, because the question is asked while
            // the click is running. Even untouched defaults bring it up as long as no file exists.
            msgbox::QueueAnswer(vbNo);
            editor.cmdClose->click();
            QVERIFY(!editor.isVisible());
            QVERIFY(FileBytes().isEmpty());
        }
        {
            frmTextMessage editor;
            editor.show();
            editor.Text1->setText("Hi %1");
            msgbox::QueueAnswer(vbYes);
            editor.cmdClose->click();
            QVERIFY(!editor.isVisible());
            QVERIFY(FileBytes().startsWith("<Pre>\r\nHi %1\r\n"));
        }
        {
            // The file now holds what the second editor saved, so closing it unchanged asks
            // nothing. The same editor is then shown again and changed, and No leaves the stored
            // greeting as it was.
            frmTextMessage editor;
            editor.show();
            msgbox::ClearShown();
            editor.cmdClose->click();
            QVERIFY(!editor.isVisible());
            QVERIFY(msgbox::Shown().isEmpty());
            editor.show();
            editor.Text1->setText("Changed %1");
            msgbox::QueueAnswer(vbNo);
            editor.cmdClose->click();
            QVERIFY(!editor.isVisible());
            QVERIFY(FileBytes().startsWith("<Pre>\r\nHi %1\r\n"));
        }
    }

    // What was saved reads back into the same boxes, and saving them again changes no byte.
    void savedFileReadsBackByteForByte()
    {
        const EmailMessageBoxes typed { "Hello %1", "Line one\r\n\r\nLine three", "Bold Co",
            "a", "b", "c", "d", "e", "f" };
        QVERIFY(WriteEmailMessage(typed));
        const QByteArray first = FileBytes();
        frmTextMessage editor;
        QVERIFY(editor.cmdClose->isEnabled());
        EmailMessageBoxes read = editor.Boxes();
        // Reading gives the body a line end it did not have when typed, so two characters are
        // taken off before comparing. Saving must not let that line end grow, which the byte
        // comparison below proves.
        QCOMPARE(read[1], QString("Line one\r\n\r\nLine three\r\n"));
        read[1].chop(2);
        QCOMPARE(read, typed);
        editor.cmdSave->click();
        QCOMPARE(FileBytes(), first);
        // Brings the default texts back into the boxes only; the file changes on Save and not
        // before.
        editor.cmdDefault->click();
        QCOMPARE(editor.Text1->text(), QString("Dear %1,"));
        QCOMPARE(FileBytes(), first);
    }

    // What the office types in any script is saved, and opens again, as typed.
    void everyScriptIsKeptThroughTheEditor_data() { AddOfficeScriptRows(); }
    void everyScriptIsKeptThroughTheEditor()
    {
        QFETCH(QString, text);
        {
            frmTextMessage editor;
            editor.show();
            editor.Text1->setText(text + " %1");
            editor.Text2->setPlainText(text);
            editor.signature[0]->setText(text);
            editor.cmdSave->click();
            QVERIFY(!editor.isVisible());
        }
        QVERIFY(FileBytes().contains("<Pre>\r\n" + (text + " %1").toUtf8() + "\r\n"));
        // Once each in the greeting, the body and the first signature line.
        QCOMPARE(FileBytes().count(text.toUtf8()), 3);
        frmTextMessage again;
        QCOMPARE(again.Text1->text(), text + " %1");
        QCOMPARE(again.Text2->toPlainText().trimmed(), text);
        QCOMPARE(again.signature[0]->text(), text);
        // Index 2 is the first signature line, here read without the editor and already free of
        // its bold tags.
        QCOMPARE(ReadEmailMessage()[2], text);
    }

    // A message saved by an older version, in Windows-1252, opens as it was written.
    void olderWindows1252FileOpensAsWritten()
    {
        QFile file(programfolder::Path("EmailMessage.htm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes 96, E9 and 80 stand for a dash, an accented e and the euro sign in
        // Windows-1252. Placed like this they are not valid UTF-8, so reading the file as UTF-8
        // would lose them.
        file.write("<Pre>\r\nDear %1 \x96 Caf\xe9\r\n \r\nMerci \x80 5\r\n--------------------\r\n"
                   " \r\n<b>Limo Co</b>\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n</pre>\r\n");
        file.close();
        frmTextMessage editor;
        QCOMPARE(editor.Text1->text(), QString("Dear %1 – Café"));
        QCOMPARE(editor.Text2->toPlainText().trimmed(), QString("Merci € 5"));
    }

    // The invoices' comment, kept for the next run, comes back in any script as typed.
    void invoiceCommentKeepsEveryScript_data() { AddOfficeScriptRows(); }
    void invoiceCommentKeepsEveryScript()
    {
        QFETCH(QString, text);
        // The text is saved on two lines and only the first may come back, so a reader that
        // returned the whole file would fail.
        QVERIFY(SaveInvoiceComment(text + "\n" + text));
        QCOMPARE(testenv::ReadFile(programfolder::Path("InvoiceComments.sav")),
            (text + "\r\n" + text + "\r\n").toUtf8());
        QCOMPARE(LastInvoiceComment(), std::optional<QString>(text));
    }

    void readingOddFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("boxes");
        // The first row of dashes ends the body. The next line, "B", is skipped as the blank one,
        // and the second row of dashes is taken for the bold line: its 20 characters lose 7 for
        // the tags, which leaves 13. The following six lines fill the remaining boxes and the rest
        // is dropped.
        QTest::newRow("a separator inside the message")
            << "<Pre>\r\nHi\r\n \r\nA\r\n--------------------\r\nB\r\n--------------------\r\n"
               " \r\n<b>Co</b>\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n</pre>\r\n"
            << QStringList { "Hi", "A\r\n", "-------------", " ", "<b>Co</b>", "1", "2",
                   "3", "4" };
        // Without a separator the body runs to the end of the text and all signature boxes stay
        // empty.
        QTest::newRow("cut short, no separator")
            << "<Pre>\r\nHi\r\n \r\nA\r\nB"
            << QStringList { "Hi", "A\r\nB\r\n", "", "", "", "", "", "", "" };
        // The line has 3 characters, fewer than the 7 that both tags take up, so the box has to
        // come out empty. The body is empty as well, since the dashes follow at once.
        QTest::newRow("bold line shorter than its tags")
            << "<Pre>\r\nHi\r\n \r\n--------------------\r\n \r\n<b>\r\n"
            << QStringList { "Hi", "", "", "", "", "", "", "", "" };
    }
    void readingOddFiles()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, boxes);
        const EmailMessageBoxes read = ParseEmailMessage(text);
        QCOMPARE(QStringList(read.begin(), read.end()), boxes);
    }
};

TAVELLE_TEST_MAIN(TestTextMessage)
#include "tst_textmessage.moc"
