#include "companystore.h"
#include "serviceconfig.h"
#include "servicepage.h"
#include "serviceprotocol.h"
#include "testenv.h"

#include <QTemporaryDir>
#include <memory>

// The rows of a SEL reply as the stations parse them, byte for byte, for the values that
// are awkward to write: escapes on either side of an eight-byte word, NULL in each type,
// dates with and without a time, real numbers past fifteen digits, the integers' ends,
// text past ASCII in both wire forms, a blob, and a column name that needs escaping.
class TestReplyRows : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<ServiceConnection> m_conn;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const std::string path = m_dir.filePath("awkward.db").toStdString();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const char* fill = "CREATE TABLE Awkward (Id INTEGER PRIMARY KEY, Name TEXT, Stamp DATETIME, "
                           "Whole INTEGER, Amount REAL, Bytes BLOB);"
                           "INSERT INTO Awkward VALUES (1, NULL, NULL, NULL, NULL, NULL);"
                           "INSERT INTO Awkward VALUES (2, 'Crème € 😀', 45000, "
                           "9223372036854775807, 0.30000000000000004, x'7C3C00FF0D');"
                           "INSERT INTO Awkward VALUES (3, 'abcdefg|hijklmn<pqrstuvw>', 46207.5, "
                           "-9223372036854775808, 123456789012345678.0, x'');"
                           "INSERT INTO Awkward VALUES (4, 'abcdefgh' || char(9) || '12345678' "
                           "|| char(13) || '|', 2958465.99999, 0, 1e-05, NULL);"
                           "INSERT INTO Awkward VALUES (5, '', -657434, -1, -0.142857142857142857, "
                           "NULL);";
        QCOMPARE(sqlite3_exec(db, fill, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        std::string error;
        m_conn = OpenServiceConnection(path, 1000, false, &error);
        QVERIFY2(m_conn, error.c_str());
    }

    void rows_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("reply");
        const auto row = [](const QByteArray& values) {
            return "<xml><Rec>" + values + "</Rec></xml>";
        };
        QTest::newRow("NULL in every type")
            << 1 << false
            << row("<Name>||</Name><Stamp>||</Stamp><Whole>||</Whole><Amount>||</Amount>"
                   "<Bytes>||</Bytes>");
        QTest::newRow("past ASCII as Windows-1252, a day, the largest integer, a blob")
            << 2 << false
            << row("<Name>||Cr\xE8me \x80 ?</Name><Stamp>||3/15/2023</Stamp>"
                   "<Whole>||9223372036854775807</Whole><Amount>||0.3</Amount>"
                   "<Bytes>||&#124;&lt;" + QByteArray(1, '\0') + "\xFF&#13;</Bytes>");
        QTest::newRow("past ASCII as UTF-8")
            << 2 << true
            << row("<Name>||Cr\xC3\xA8me \xE2\x82\xAC \xF0\x9F\x98\x80</Name>"
                   "<Stamp>||3/15/2023</Stamp><Whole>||9223372036854775807</Whole>"
                   "<Amount>||0.3</Amount><Bytes>||&#124;&lt;" + QByteArray(1, '\0')
                + "\xFF&#13;</Bytes>");
        QTest::newRow("escapes inside a word, noon, the smallest integer, sixteen digits")
            << 3 << false
            << row("<Name>||abcdefg&#124;hijklmn&lt;pqrstuvw&gt;</Name>"
                   "<Stamp>||7/4/2026 12:00:00 PM</Stamp><Whole>||-9223372036854775808</Whole>"
                   "<Amount>||1.23456789012346E+17</Amount><Bytes>||</Bytes>");
        QTest::newRow("escapes at a word's edge, the last second, an exponent")
            << 4 << true
            << row("<Name>||abcdefgh&#9;12345678&#13;&#124;</Name>"
                   "<Stamp>||12/31/9999 11:59:59 PM</Stamp><Whole>||0</Whole>"
                   "<Amount>||1E-05</Amount><Bytes>||</Bytes>");
        QTest::newRow("empty text, the first day, negatives")
            << 5 << false
            << row("<Name>||</Name><Stamp>||1/1/100</Stamp><Whole>||-1</Whole>"
                   "<Amount>||-0.142857142857143</Amount><Bytes>||</Bytes>");
    }
    void rows()
    {
        QFETCH(int, id);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, reply);
        ReplyTextScope scope(utf8 ? WireText::Utf8 : WireText::Windows1252);
        const ServiceConfig config;
        const std::string sql = "SELECT Name, Stamp, Whole, Amount, Bytes FROM Awkward WHERE Id = "
            + std::to_string(id);
        QCOMPARE(QByteArray::fromStdString(RunSelect(config, *m_conn, sql).str()), reply);
    }

    // Rows past several of the reply's blocks, some across a block's end: every row whole
    // and in order, and a column name that needs escaping escaped in both its tags.
    void manyRowsAndAnEscapedName()
    {
        const ServiceConfig config;
        const std::string pad(197, 'x');
        const std::string sql = "SELECT Id AS [a<b], Name, '" + pad
            + "|' AS Pad FROM Awkward, (SELECT 1 FROM Awkward AS x, Awkward AS y, Awkward AS z) "
              "ORDER BY Id";
        const QByteArray reply = QByteArray::fromStdString(RunSelect(config, *m_conn, sql).str());
        const QByteArray padded = QByteArray::fromStdString("<Pad>||" + pad + "&#124;</Pad>");
        QVERIFY(reply.startsWith("<xml><Rec><a&lt;b>||1</a&lt;b><Name>||</Name>" + padded + "</Rec>"));
        QVERIFY(reply.endsWith("<Rec><a&lt;b>||5</a&lt;b><Name>||</Name>" + padded + "</Rec></xml>"));
        QVERIFY(reply.size() > 2 * 64 * 1024);
        QCOMPARE(reply.count("<Rec><a&lt;b>||"), 5 * 125);
        QCOMPARE(reply.count(padded + "</Rec>"), 5 * 125);
    }
};

TAVELLE_TEST_MAIN(TestReplyRows)
#include "tst_replyrows.moc"
