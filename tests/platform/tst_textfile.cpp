#include "ansi.h"
#include "officescripts.h"
#include "testenv.h"
#include "textfile.h"

// The program folder's text files: written in UTF-8, and files of before (Windows-1252), or
// a log with lines of both, read as their writers meant them.
class TestTextFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyScriptRoundTrips_data() { AddOfficeScriptRows(); }
    void everyScriptRoundTrips()
    {
        QFETCH(QString, text);
        const QString lines = text + "\r\n" + text + "\r\n";
        QCOMPARE(textfile::Encode(lines), lines.toUtf8());
        QCOMPARE(textfile::Decode(textfile::Encode(lines)), lines);
    }

    void olderFilesReadRight_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("Windows-1252 file") << ansi::Encode(u"Café Müller – 5 €\r\n„Zürich“\r\n")
                                           << QString("Café Müller – 5 €\r\n„Zürich“\r\n");
        // A log that an older program began and this one goes on writing.
        QTest::newRow("log of both")
            << ansi::Encode(u"12/01/2026 Sent to Zoë\r\n")
                + QString("12/02/2026 Sent to Łucja\r\n").toUtf8()
            << QString("12/01/2026 Sent to Zoë\r\n12/02/2026 Sent to Łucja\r\n");
        QTest::newRow("byte order mark of an editor")
            << QByteArray("\xEF\xBB\xBF") + QString("Αθήνα\r\n").toUtf8() << QString("Αθήνα\r\n");
        QTest::newRow("last line without a break")
            << ansi::Encode(u"a\r\nÉté") << QString("a\r\nÉté");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void olderFilesReadRight()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(textfile::Decode(bytes), text);
    }
};

TAVELLE_TEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
