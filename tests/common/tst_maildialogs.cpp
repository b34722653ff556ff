#include "TextFileViewer.h"
#include "ansi.h"
#include "frmAddAttachment.h"
#include "frmAddCustomHeader.h"
#include "modMailLog.h"
#include "msgbox.h"
#include "officescripts.h"
#include "programfolder.h"
#include "testenv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A sender window as the dialogs see it: its two lists, found by name.
struct Sender {
    QWidget window;
    QTreeWidget* attachments = new QTreeWidget(&window);
    QTreeWidget* headers = new QTreeWidget(&window);
    Sender()
    {
        attachments->setObjectName("lvwAttachments");
        headers->setObjectName("lvwCustomHeaders");
    }
};

QStringList Row(QTreeWidget* list, int row)
{
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column)
        cells << list->topLevelItem(row)->text(column);
    return cells;
}

QByteArray FileBytes(const QString& name)
{
    QFile file(programfolder::Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestMailDialogs : public QObject {
    Q_OBJECT
private:
    QString m_file;

private slots:
    void initTestCase()
    {
        m_file = programfolder::Path("Statement 7.pdf");
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    void init() { msgbox::ClearShown(); }

    void attachmentRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("listed");
        QTest::newRow("named") << "Statement" << "Statement";
        QTest::newRow("blank: the file name") << "" << "Statement 7.pdf";
        QTest::newRow("blanks count as blank") << "   " << "Statement 7.pdf";
    }
    void attachmentRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, listed);
        Sender sender;
        sender.attachments->setColumnCount(4);
        for (int time = 0; time < 2; ++time) {
            frmAddAttachment dialog(&sender.window);
            QCOMPARE(dialog.cmbType->currentText(), QString("application/octet-stream"));
            QCOMPARE(dialog.cmbEncoding->currentText(), QString("Base 64"));
            dialog.txtPath->setText(m_file);
            dialog.txtName->setText(name);
            dialog.cmbType->setCurrentIndex(2);
            dialog.cmdOK->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // The same file twice gives two rows; the row keeps the fixed type and encoding.
        QCOMPARE(sender.attachments->topLevelItemCount(), 2);
        QCOMPARE(Row(sender.attachments, 1),
            QStringList({ listed, m_file, "application/octet-stream", "Base 64" }));
    }

    void missingFileKeepsTheDialogOpen()
    {
        Sender sender;
        frmAddAttachment dialog(&sender.window);
        dialog.show();
        const QString gone = programfolder::Path("gone.pdf");
        dialog.txtPath->setText(gone);
        dialog.cmdOK->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "<<" + gone + ">> doesn't exist" });
        QCOMPARE(msgbox::Shown()[0].title, QString("Error"));
        QCOMPARE(sender.attachments->topLevelItemCount(), 0);
    }

    void headerRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("added");
        QTest::newRow("name and value") << " X-Account" << " A 1 " << true;
        QTest::newRow("empty value") << "X-Note" << "" << true;
        QTest::newRow("blank name refused") << "" << "v" << false;
        QTest::newRow("blanks refused") << "   " << "v" << false;
    }
    void headerRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, added);
        Sender sender;
        sender.headers->setColumnCount(2);
        frmAddCustomHeader dialog(&sender.window);
        dialog.show();
        dialog.txtName->setText(name);
        dialog.txtValue->setText(value);
        dialog.cmdOK->click();
        QCOMPARE(dialog.isVisible(), !added);
        QCOMPARE(sender.headers->topLevelItemCount(), added ? 1 : 0);
        if (added)
            QCOMPARE(Row(sender.headers, 0), QStringList({ name, value }));
        else
            QCOMPARE(msgbox::ShownPrompts(), QStringList { "Can't add blank header" });
    }

    // Appended line by line, dated or not, in UTF-8 with CR LF.
    void mailLogLines()
    {
        QFile::remove(programfolder::Path("Test.log"));
        QVERIFY(AppendMailLog("Test.log", { kMailLogRule }));
        QVERIFY(AppendStampedMailLog("Test.log", { " -- Caf\u00e9", " -- two" }));
        const QByteArray bytes = FileBytes("Test.log");
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QByteArray(61, '-') + '\r');
        QVERIFY(lines[1].endsWith(" -- Caf\xc3\xa9\r"));
        QVERIFY(lines[2].endsWith(" -- two\r"));
        QVERIFY(!lines[1].startsWith(" -- "));
        QCOMPARE(lines[1].chopped(10), lines[2].chopped(8)); // the same stamp
        QCOMPARE(ReadFileLinesCrLf("Test.log"), QString::fromUtf8(bytes));
        QCOMPARE(ReadFileLinesCrLf("Missing.log"), QString());
    }

    // A log an older version began in Windows-1252 goes on in UTF-8: both its lines read,
    // and show, as written, whatever the script.
    void logGoesOnInEveryScript_data() { AddOfficeScriptRows(); }
    void logGoesOnInEveryScript()
    {
        QFETCH(QString, text);
        const QString path = programfolder::Path("Scripts.log");
        QFile::remove(path);
        QVERIFY(testenv::WriteFile(path, ansi::Encode(u" -- Sent to Zo\u00eb \u20ac\r\n")));
        QVERIFY(AppendStampedMailLog("Scripts.log", { " -- Sent to " + text }));
        QVERIFY(FileBytes("Scripts.log").endsWith(" -- Sent to " + text.toUtf8() + "\r\n"));
        const QString read = ReadFileLinesCrLf("Scripts.log");
        QVERIFY2(read.startsWith(" -- Sent to Zo\u00eb \u20ac\r\n"), qPrintable(read));
        QVERIFY2(read.endsWith(" -- Sent to " + text + "\r\n"), qPrintable(read));
        QWidget owner;
        QPointer<TextFileViewer> viewer = TextFileViewer::Open(path, &owner);
        QCOMPARE(viewer->text(), QString(read).replace("\r\n", "\n"));
        viewer->close();
    }

    void viewerShowsTheFileReadOnly()
    {
        QFile file(programfolder::Path("View.log"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("first\r\nsecond caf\xe9\r\n");
        file.close();
        QWidget owner;
        QPointer<TextFileViewer> viewer = TextFileViewer::Open(file.fileName(), &owner);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->text(), QString("first\nsecond caf\u00e9\n"));
        QVERIFY(viewer->findChild<QPlainTextEdit*>("txtText")->isReadOnly());
        QCOMPARE(viewer->windowTitle(), QString("View.log"));
        viewer->close();
        QTRY_VERIFY(viewer.isNull());
    }
};

TAVELLE_TEST_MAIN(TestMailDialogs)
#include "tst_maildialogs.moc"
