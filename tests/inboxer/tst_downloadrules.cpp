/*
 * Checks the helper functions of the mailbox download one at a time, without a mail server. For
 * the port and the subject, a _data slot fills a table, and Qt Test runs the slot of the same name
 * once for each row. The other two slots build their input themselves and compare the text they
 * get back.
 */
#include "modMailDownload.h"
#include "reservationcolumns.h"
#include "testenv.h"

#include <QtTest>

// The port, the subject selection, the status box and the insert of the mailbox download.
class TestDownloadRules : public QObject {
    Q_OBJECT

private slots:
    void port_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        // Text that is no number, a 0 and an empty box all give the usual POP3 port 110. A
        // fraction is cut, not rounded: 2110.7 gives 2110, not 2111.
        QTest::newRow("abc") << "abc" << 110;
        QTest::newRow("0") << "0" << 110;
        QTest::newRow("empty") << "" << 110;
        QTest::newRow("995") << "995" << 995;
        QTest::newRow("fraction") << "2110.7" << 2110;
    }
    void port()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(Pop3PortOf(text), port);
    }

    void subject_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("matches");
        QTest::newRow("case and blanks") << " Re: online reservation submitted "
                                         << "Online Reservation Submitted" << true;
        QTest::newRow("another subject") << "Reservation" << "Online Reservation Submitted" << false;
        QTest::newRow("no keyword") << "Anything" << "" << true;
        // The line break in the keyword counts for nothing: what is left is "Web Order" with its
        // single blank.
        QTest::newRow("keyword with a line break") << "Web Order" << "Web\r\n Order" << true;
    }
    void subject()
    {
        QFETCH(QString, subject);
        QFETCH(QString, keyword);
        QFETCH(bool, matches);
        QCOMPARE(SubjectMatches(subject, keyword), matches);
    }

    void statusBox()
    {
        QCOMPARE(AppendStatusLine("", "+OK", 1), QString("< +OK\r\n\r\n"));
        QCOMPARE(AppendStatusLine("x", "STAT", 2), QString("x> STAT\r\n\r\n"));
        QCOMPARE(AppendStatusLine("", "a", 4).left(2), QString("# "));
        QCOMPARE(AppendStatusLine("", "a", 8).left(2), QString("! "));
        QCOMPARE(AppendStatusLine("", "a", 3).left(2), QString("? "));
        // The box keeps its last 32000 characters, then the empty line.
        const QString full = AppendStatusLine(QString(40000, 'x'), "end", 1);
        // The new line counts within the 32000: "< end" and its break take 7 characters, so 31993
        // of the 40000 x remain.
        QCOMPARE(full.size(), 32002);
        QVERIFY(full.endsWith("< end\r\n\r\n"));
    }

    // 37 mapped fields give 44 columns and 44 values; a value cannot leave its quotes.
    void insertOfAllFields()
    {
        WebReservation row;
        row.id = 7;
        row.mapped = 37;
        row.columns = QStringList { QString() };
        row.values = QStringList { QString() };
        const QStringList fixed { "ID", "DriverID", "UserDefinedRef1", "UserDefinedRef3",
            "UserDefinedRef5", "UserDefinedRef6", "UserDefinedRef11" };
        // The loop stops at 37 entries, slot 0 included. The insert of txtLastName makes 38, so 37
        // are mapped, and the 7 fixed columns bring the statement to 44.
        for (const QString& column : ReservationColumns())
            if (!fixed.contains(column) && column != "txtLastName" && row.columns.size() < 37)
                row.columns << column;
        row.columns.insert(1, "txtLastName");
        row.values << "O''Lee'' ); DROP";
        while (row.values.size() < 38)
            row.values << QString();
        const QString sql = BuildWebReservationInsert(row);
        QVERIFY(sql.startsWith("INSERT INTO Reservations (ID, UserDefinedRef1, UserDefinedRef11, "
                               "UserDefinedRef3, UserDefinedRef5, DriverID, UserDefinedRef6, txtLastName"));
        QVERIFY(sql.contains("VALUES (7, ' ', 'Order Created', ' ', '0', '', 'Y', "
                             "'O''Lee'' ); DROP', "));
        // Takes the text between the first opening and the first closing bracket, which is the
        // column list.
        const QString columns = sql.section('(', 1, 1).section(')', 0, 0);
        QCOMPARE(columns.split(", ").size(), 44);
    }
};

TAVELLE_TEST_MAIN(TestDownloadRules)
#include "tst_downloadrules.moc"
