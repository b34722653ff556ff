#include "mailmessage.h"
#include "testenv.h"

#include <QtTest>

// What the web-order import reads of a received mail: the subject and the body's text.
class TestMailMessage : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain, no type") << QByteArray("Subject: Order\r\n\r\nName: Ann\r\n")
                                        << "Order" << "Name: Ann\r\n";
        QTest::newRow("LF line ends, folded subject")
            << QByteArray("Subject: Online\n Order\nX: y\n\nName: Ann\n") << "Online Order"
            << "Name: Ann\n";
        QTest::newRow("encoded words, the blank between them dropped")
            << QByteArray("Subject: =?UTF-8?B?Wm/Dqw==?= =?ISO-8859-1?Q?_und_J=FCrg?=\r\n\r\nx")
            << QString("Zo\u00eb und J\u00fcrg") << "x";
        QTest::newRow("quoted-printable in Windows-1252")
            << QByteArray("Subject: a\r\nContent-Type: text/plain; charset=\"windows-1252\"\r\n"
                          "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                          "Caf=E9 =80 5, soft=\r\nbreak\r\n")
            << "a" << QString("Caf\u00e9 \u20ac 5, softbreak\r\n");
        QTest::newRow("alternative: the text part, in base64")
            << QByteArray("Subject: a\r\nContent-Type: multipart/alternative; boundary=\"b1\"\r\n\r\n"
                          "preamble\r\n--b1\r\nContent-Type: text/html\r\n\r\n<p>HTML</p>\r\n"
                          "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n"
                          "Content-Transfer-Encoding: base64\r\n\r\n")
                + QByteArray("First Name: Zo\xc3\xab\r\n").toBase64() + "\r\n--b1--\r\n"
            << "a" << QString("First Name: Zo\u00eb\r\n");
        QTest::newRow("HTML alone: its tags removed")
            << QByteArray("Subject: a\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                          "<html><head><style>p{}</style></head><body><p>Name: Ann &amp; Bo</p>"
                          "Phone:&nbsp;5&#8364;<br>End</body></html>")
            << "a" << QString("Name: Ann & Bo\r\nPhone: 5\u20ac\r\nEnd");
        QTest::newRow("mixed: the attachment is not the text")
            << QByteArray("Subject: a\r\nContent-Type: multipart/mixed; boundary=m\r\n\r\n"
                          "--m\r\nContent-Type: text/plain\r\nContent-Disposition: attachment\r\n\r\n"
                          "file\r\n--m\r\nContent-Type: text/plain\r\n\r\nbody\r\n--m--\r\n")
            << "a" << "body";
    }
    void parse()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, subject);
        QFETCH(QString, text);
        const MailMessage message = ParseMailMessage(raw);
        QCOMPARE(message.subject, subject);
        QCOMPARE(message.text, text);
    }
};

TAVELLE_TEST_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
