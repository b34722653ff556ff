/*
 * Feeds raw mails to ParseMailMessage and compares the decoded subject and the one text chosen
 * from the body. Small mails cover header decoding, transfer encodings, character sets and the
 * choice among parts. Generated large ones check that the time stays bounded and that no text is
 * lost. The HTML conversion is also tested directly through HtmlToText, where single rules are
 * easier to see than in a whole mail.
 */
#include "largemails.h"
#include "mailmessage.h"
#include "testenv.h"

#include <QElapsedTimer>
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
        // Unfolding drops the line break and keeps the blank after it. The body keeps its bare LF;
        // it is not turned into CR LF.
        QTest::newRow("LF line ends, folded subject")
            << QByteArray("Subject: Online\n Order\nX: y\n\nName: Ann\n") << "Online Order"
            << "Name: Ann\n";
        // The blank in the result comes from the underscore, which stands for a blank in Q
        // encoding, and not from the one between the two words.
        QTest::newRow("encoded words, the blank between them dropped")
            << QByteArray("Subject: =?UTF-8?B?Wm/Dqw==?= =?ISO-8859-1?Q?_und_J=FCrg?=\r\n\r\nx")
            << QString("Zo\u00eb und J\u00fcrg") << "x";
        // Byte 80 is the euro sign only in Windows-1252; read as ISO-8859-1 it would be a control
        // character. An equals sign at the line's end joins the two lines.
        QTest::newRow("quoted-printable in Windows-1252")
            << QByteArray("Subject: a\r\nContent-Type: text/plain; charset=\"windows-1252\"\r\n"
                          "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                          "Caf=E9 =80 5, soft=\r\nbreak\r\n")
            << "a" << QString("Caf\u00e9 \u20ac 5, softbreak\r\n");
        // The HTML part comes first, so taking the first part would fail. The line end in the
        // result is from inside the base64; the one before the boundary belongs to the boundary.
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
        // Both parts are text/plain, so only the Content-Disposition tells them apart.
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

    // One large mail held up every import run (the mail stays in the mailbox): each of
    // these is read in well under a second; the bound is far above what a loaded machine
    // needs, and far below what a pattern that backtracks over the mail needs (hours).
    void largeMailsInTime_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("start");
        QTest::addColumn<qsizetype>("size");
        for (const qsizetype kilobytes : { 448, 1400 }) {
            const QByteArray raw = largemails::UnclosedScriptHtml(kilobytes * 1024);
            // Counted in the finished mail, since the size expected below depends on it. "Name:
            // Ann" and its line end make 11 characters; each block adds the 10 of "var n = 1;" and
            // two line ends, 14 in all. Three blocks would give 11 + 42 + 2 = 55.
            const qsizetype blocks = raw.count(largemails::kScriptBlock);
            // Each block: the tags go, the unclosed script's text stays, the div ends a line.
            QTest::newRow(qPrintable(QStringLiteral("HTML of %1 KB, scripts never closed").arg(kilobytes)))
                << raw << QStringLiteral("Name: Ann\r\nvar n = 1;\r\n\r\nvar n = 1;\r\n\r\n")
                << qsizetype(11 + blocks * 14 + 2);
        }
        // "Name: Ann" has 9 characters, so start and size together fix the whole text here.
        QTest::newRow("10,000 parts, the text last")
            << largemails::ManyParts(10000) << QStringLiteral("Name: Ann") << qsizetype(9);
        // The text must be everything after the blank line, untrimmed. If that line's CR LF pair
        // were found at 100, the text would start at 104.
        const QByteArray plain = largemails::LargePlain(20 * 1024 * 1024);
        QTest::newRow("20 MB of plain text")
            << plain << QString::fromLatin1(largemails::kPlainLine)
            << qsizetype(plain.size() - plain.indexOf("\r\n\r\n") - 4);
    }
    void largeMailsInTime()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, start);
        QFETCH(qsizetype, size);
        QElapsedTimer timer;
        timer.start();
        const MailMessage message = ParseMailMessage(raw);
        // Taken before the comparisons, so that only the parsing counts.
        const qint64 took = timer.elapsed();
        QVERIFY2(took < 30000, qPrintable(QStringLiteral("read in %1 ms").arg(took)));
        QCOMPARE(message.subject, QStringLiteral("Order"));
        QVERIFY(message.text.startsWith(start));
        QCOMPARE(message.text.size(), size);
    }

    // Tags, hidden blocks, line ends and entities of the one-pass reading.
    void htmlToText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // The "<" inside the script starts no tag, and a blank before the ">" of the end tag does
        // not keep the block open.
        QTest::newRow("hidden blocks in any case")
            << "a<SCRIPT type=x>if (a < b) x();</script >b<style>p{}</STYLE>c<head><title>t</title></head>d"
            << "abcd";
        QTest::newRow("a longer tag name is not hidden") << "<header>a</header><scripts>b" << "ab";
        QTest::newRow("unclosed script: its tag goes, its text stays")
            << "<p>x</p><script>y" << "x\r\ny";
        // The block ends at its own end tag. Hiding that stopped at the inner </style> would give
        // "cd".
        QTest::newRow("a script closed later in the text")
            << "<script>a<style>b</style>c</script>d" << "d";
        // Only whole, known tag names end a line: brx and h7 vanish without one, which leaves
        // "hij" together.
        QTest::newRow("line ends") << "a<br>b<BR/>c</p>d</div>e</tr>f</li>g</h3>h<brx>i</h7>j"
                                   << "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nhij";
        QTest::newRow("a < without >") << "1 < 2 and 3" << "1 < 2 and 3";
        // Each entity is decoded once, so "&amp;lt;" becomes "&lt;" and not "<". Hexadecimal 42 is
        // 66, the letter B. Unknown names, the number 0 and a number without digits stay as
        // written.
        QTest::newRow("entities")
            << "&lt;b&gt; &amp;lt; &#65;&#x42;&#0; &nbsp;&quot;&apos; &copy; &#x;"
            << "<b> &lt; AB&#0;  \"' &copy; &#x;";
    }
    void htmlToText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(mailmessage::HtmlToText(html), text);
    }
};

TAVELLE_TEST_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
