/*
 * Tests how a reply of the online service becomes a QueryResult. A reply holds records between
 * <Rec> tags, with fields written as <Name>first||value</Name>; cells are numbered from 1, and row
 * 0 and column 0 stay empty. The parser for text is held to written-out tables, and the parser for
 * bytes is then held to the text parser's result for the same reply. The steps beneath, such as
 * record splitting, tag search, unescaping and the UTF-8 check, have their own tests, partly
 * against Qt's functions. The rest covers the tables' outcome marks and cells set after a parse.
 */
#include "queryresult.h"
#include "testenv.h"

using Rows = QList<QStringList>;
// Lets test columns and QFETCH carry the nested list, which they store in a QVariant.
Q_DECLARE_METATYPE(Rows)

namespace {

// Rows 1..R, columns 1..C of the table; row 0 and column 0 must stay empty.
Rows DataOf(const QueryResult& table)
{
    Rows rows;
    // Both loops start at 0 and include the upper bound, so the margins are looked at as well; a
    // filled margin cell is reported as a warning and does not fail the test.
    for (int r = 0; r <= table.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c <= table.Columns(); ++c) {
            if (r == 0 || c == 0) {
                if (!table.Value(r, c).isEmpty())
                    qWarning("cell (%d,%d) is not empty", r, c);
            } else {
                row.append(table.Value(r, c));
            }
        }
        if (r > 0)
            rows.append(row);
    }
    return rows;
}

// A reply without rows still gives a table of one row and one column, its cell empty. The cells
// alone cannot tell that from a record with one empty value, hence the separate outcome.
const Rows kNoRows { { QString() } };

} // namespace

class TestReplyParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("outcome"); // "rows", "no rows" or "row limit"

        QTest::newRow("two records, CR LF and brackets in values")
            << "<xml>\r\n<Rec><Name>||Smith\r\nJones</Name><Note>||&lt;x&gt;</Note></Rec>\r\n"
               "<Rec><Name>||Brown</Name><Note>||\tplain</Note></Rec>\r\n</xml>"
            << Rows { { "Smith\nJones", "<x>" }, { "Brown", "plain" } } << "rows";
        // Raw CR and TAB go before the fields are read. The second field thus becomes "||||c": the
        // first pair of bars is the separator, the next pair ends the value, and the cell is
        // empty.
        QTest::newRow("runs of raw CR and TAB, one at the very end")
            << "\t<Rec><A>||\r\t\ra\t\tb\r</A><B>||\t|\r|c</B></Rec>\r\t"
            << Rows { { "ab", "" } } << "rows";
        // What stands before the bars is not the cell's value. Of the escapes here the brackets
        // are turned back, while "&amp;" stays as it came.
        QTest::newRow("first value ignored, other entities stay")
            << "<Rec><ID>7||7</ID><Name>x||Smith &amp; Sons &lt;VIP&gt;</Name></Rec>"
            << Rows { { "7", "Smith &amp; Sons <VIP>" } } << "rows";
        QTest::newRow("a raw || cuts the value")
            << "<Rec><A>||one||two</A><B>||b</B></Rec>" << Rows { { "one", "b" } } << "rows";
        // Escapes are turned back after the cleaning and the splitting. So an escaped TAB survives
        // although a raw one is dropped, and two escaped bars do not act as a separator.
        QTest::newRow("escaped TAB, CR and | come back")
            << "<Rec><Pw>||a&#9;b&#13;c&#124;&#124;d</Pw></Rec>" << Rows { { "a\tb\rc||d" } }
            << "rows";
        // The second record names B before A, yet its 3 lands in column 1: the names play no part
        // in placing a value.
        QTest::newRow("columns by position, not by name")
            << "<Rec><A>||1</A><B>||2</B></Rec><Rec><B>||3</B><A>||4</A></Rec>"
            << Rows { { "1", "2" }, { "3", "4" } } << "rows";
        // The first record fixes the number of columns. A shorter one is filled up with empty
        // cells, and a longer one, in the next row, loses its surplus fields.
        QTest::newRow("shorter record leaves its row's rest empty")
            << "<Rec><A>||1</A><B>||2</B></Rec><Rec><A>||3</A></Rec>"
            << Rows { { "1", "2" }, { "3", "" } } << "rows";
        QTest::newRow("longer record is cut to the first's columns")
            << "<Rec><A>||1</A></Rec><Rec><A>||2</A><B>||3</B></Rec>" << Rows { { "1" }, { "2" } }
            << "rows";
        QTest::newRow("text before the first record")
            << "Service v2 banner\r\n  <Rec><A>||1</A></Rec>" << Rows { { "1" } } << "rows";
        QTest::newRow("empty first column is a row")
            << "<Rec><A>||</A><B>||x</B></Rec>" << Rows { { "", "x" } } << "rows";
        // Both fields are broken, but each still counts as a column, so later fields would not
        // move to the left.
        QTest::newRow("field without separator or closing bracket")
            << "<Rec><A>1</A><B</Rec>" << Rows { { "", "" } } << "rows";
        // The text means a refusal when the reply has no record; inside a value it is data.
        QTest::newRow("Invalid MD5 inside a value keeps the rows")
            << "<Rec><Note>||Invalid MD5 at the terminal</Note></Rec>"
            << Rows { { "Invalid MD5 at the terminal" } } << "rows";

        QTest::newRow("empty") << "" << kNoRows << "no rows";
        QTest::newRow("blank") << "<xml> \r\n\t </xml>" << kNoRows << "no rows";
        QTest::newRow("Invalid MD5 alone") << "Invalid MD5" << kNoRows << "no rows";
        QTest::newRow("error page")
            << "<html><body>404 Not Found</body></html>" << kNoRows << "no rows";
        // A single LIMIT field with nothing on either side of the bars is how a reply says that no
        // rows were found, so it must not become a row.
        QTest::newRow("no-rows replacement")
            << "<Rec><LIMIT>||</LIMIT></Rec>" << kNoRows << "no rows";
        // With EXCEEDED on both sides the same field means the row limit. The cell keeps the word,
        // though HasRows is false.
        QTest::newRow("row-limit replacement") << "<Rec><LIMIT>EXCEEDED||EXCEEDED</LIMIT></Rec>"
                                               << Rows { { "EXCEEDED" } } << "row limit";
    }
    void parse()
    {
        QFETCH(QString, reply);
        QFETCH(Rows, rows);
        QFETCH(QString, outcome);
        const QueryResult table = ParseOnlineReply(reply);
        QCOMPARE(DataOf(table), rows);
        // Whether a row came is known from the records, never from the first cell.
        QCOMPARE(table.HasRows(), outcome == "rows");
        // The outcome column holds one word, so exactly one of these three checks expects true for
        // any reply.
        QCOMPARE(table.IsNoRows(), outcome == "no rows");
        QCOMPARE(table.IsRowLimit(), outcome == "row limit");
    }

    // The reply's bytes parsed as they came give what the whole reply decoded at once gives:
    // the cells (null or not), the outcome, the last record's names and first values.
    void bytesParseAsTheirText_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Two fields repeated four times make records of eight columns, with escapes and non-ASCII
        // text in each half.
        const QByteArray tags = QByteArray("<Name>x||Smith &amp; Sons &lt;VIP&gt;</Name>"
                                           "<Note>\xc3\xa9||\xe6\x9d\xb1\xe4\xba\xac</Note>")
                                    .repeated(4);
        QTest::newRow("non-ASCII names, values and first values")
            << QByteArray("<xml><Rec><Nam\xc3\xa9>Zo\xc3\xab||\xc3\x85ngstr\xc3\xb6m \xf0\x9f\x98\x80"
                          "</Nam\xc3\xa9></Rec></xml>");
        // "&#12" lacks its end and the lone "&" starts nothing, so both must pass through as plain
        // text.
        QTest::newRow("escapes, a bare & and one cut short")
            << QByteArray("<Rec><A>||&lt;&gt;&#9;&#13;&#124;&amp;</A><B>||a & b&#12</B><C>||&</C></Rec>");
        QTest::newRow("escapes beside non-ASCII")
            << QByteArray("<Rec><A>||\xc3\xa9&lt;\xc3\xa9&#124;\xe2\x82\xac</A></Rec>");
        QTest::newRow("CR and TAB in values and inside tags")
            << QByteArray("<xml>\r\n<Re\rc><A>||a\tb\r\nc</A><\tB>||\r</B></Rec>\r\n</xml>");
        // Taking "</Rec>" out of "<x</Rec>ml>" forms an xml tag, which is then removed as well; in
        // the same way "<Re</xml>c>" closes up to a record's start. A parser that reads the bytes
        // in one pass has to notice this.
        QTest::newRow("removals that join tags")
            << QByteArray("<x</Rec>ml><Re</xml>c><A>||1</A><R</Rec>ec><A>||2</A>");
        QTest::newRow("empty values and empty first record")
            << QByteArray("<Rec><A>||</A><B></B><C>||</C></Rec><Rec><A>||x</A></Rec>");
        QTest::newRow("no separator, no closing bracket") << QByteArray("<Rec><A>1</A><B</Rec>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no records") << QByteArray("<xml>\r\n</xml>");
        QTest::newRow("row limit") << QByteArray("<xml><Rec><LIMIT>EXCEEDED||EXCEEDED</LIMIT></Rec></xml>");
        QTest::newRow("no-rows stand-in") << QByteArray("<Rec><LIMIT>||</LIMIT></Rec>");
        QTest::newRow("service error") << QByteArray("ERROR||no such table: Acounts");
        QTest::newRow("refused signature") << QByteArray("Invalid MD5");
        QTest::newRow("cut short in a value") << QByteArray("<xml><Rec><A>||1</A></Rec><Rec><A>||2");
        QTest::newRow("cut short in a tag") << QByteArray("<xml><Rec><A>||1</A><B");
        // The last byte begins a character that never ends. Decoding the whole text puts a
        // replacement character there, and the bytes must lead to the same.
        QTest::newRow("cut short in a character") << QByteArray("<Rec><A>||Zo\xc3");
        // Decoding drops one mark at the very front of the reply; the second stays as a character,
        // and so do marks further in, as in the next row.
        QTest::newRow("byte order mark first, twice")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbf<Rec><A>||1</A></Rec>");
        QTest::newRow("byte order mark at a value's start")
            << QByteArray("\xef\xbb\xbf<Rec><A>\xef\xbb\xbf||\xef\xbb\xbf\xef\xbb\xbfx</A></Rec>");
        // Decoding comes before the removal of tags. If "</Rec>" went first, the bytes on either
        // side of it would meet and form one valid character instead of two broken ones.
        QTest::newRow("broken sequence split by a removed tag")
            << QByteArray("<Rec><A>||\xc3</Rec>\xa9</A></Rec>");
        // The two bytes C0 BC spell "<" in a form UTF-8 forbids, so they must not be taken for a
        // tag's start.
        QTest::newRow("overlong bracket and a surrogate")
            << QByteArray("<Rec><A>||\xc0\xbc\xed\xa0\x80</A></Rec>");
        // Where more than two bars meet, both parsers have to pick the same pair as the separator,
        // or the cells differ by a bar.
        QTest::newRow("runs of bars, a second separator, a bracket in the text")
            << QByteArray("<Rec><A>||||</A><B>|||x</B><C>a|||b||c>d</C><D>x||y||z||w</D><E>|</E>"
                          "<F>||a>b||c</F><G>x|</G><H>||</H></Rec>");
        // Names and values of twenty bytes and more put the bars and brackets beyond a first step
        // of sixteen bytes. The last value has no closing tag and runs to the end of the reply.
        QTest::newRow("marks past sixteen bytes, pieces run to the end")
            << QByteArray("<Rec><Name>||0123456789abcdefghij|klmnopqrstuvwxyz||0123456789ABCDEFGH>tail"
                          "</Name><Long>" + QByteArray(40, 'n') + "||" + QByteArray(33, 'v')
                   + "</Long><Rest>||last value without its end");
        QTest::newRow("tags without brackets, closers without names")
            << QByteArray("<Rec><>||a</><A||b</A><B>||c<<C>||d</C></Rec><Rec><A>||1|</A>|<B>||2");
        // These escapes stand partly outside the cells, before the first separator or after a
        // second one, where a search for "&" finds them but no cell holds them.
        QTest::newRow("escapes in the first value and past a second separator only")
            << QByteArray("<Rec><A>&lt;||b||&lt;</A><B>||c&gt;d||</B><C>&||&#124;</C></Rec>");
        QTest::newRow("a TAB in the last bytes only") << QByteArray("<Rec><A>||1</A></Rec>\t");
        QTest::newRow("a CR after non-ASCII, far in")
            << QByteArray("<Rec><A>||\xc3\xa9</A><B>||" + QByteArray(40, 'b') + "\r</B></Rec>");
        // The length is given because the literal has a NUL inside; counted from the text it would
        // end after "||a".
        QTest::newRow("NUL in a value") << QByteArray("<Rec><A>||a\0b</A></Rec>", 23);
        QTest::newRow("long records") << "<xml><Rec>" + tags + "</Rec>\r\n<Rec>" + tags + "</Rec></xml>";

        // The service's own shape, read where it stands, and replies that look like it but
        // are not at one place, which the cleaning reads.
        const QByteArray rec = "<Rec><A>||1</A><B>||x</B></Rec>";
        // From here the names say whether a reply can be read where it stands: one xml tag around
        // whole records, with nothing but blanks between them. The test compares results and does
        // not see which way was taken, so both kinds must agree with the text parser.
        QTest::newRow("shape: plain") << "<xml>" + rec + rec + "<Rec><A>||2</A><B>||</B></Rec></xml>";
        QTest::newRow("shape: one record") << "<xml>" + rec + "</xml>";
        QTest::newRow("not the shape: no records") << QByteArray("<xml></xml>");
        // One mark in front is allowed, as decoding drops it. With two, the second remains as text
        // before the xml tag, so the next row falls outside the shape.
        QTest::newRow("shape: byte order mark") << "\xef\xbb\xbf<xml>" + rec + rec + "</xml>";
        QTest::newRow("not the shape: two byte order marks") << "\xef\xbb\xbf\xef\xbb\xbf<xml>" + rec + "</xml>";
        QTest::newRow("shape: escapes") << QByteArray(
            "<xml><Rec><A>||&lt;b&gt; &amp; &#124;</A><B>x&lt;||&#9;</B><C>||a||&lt;</C></Rec>"
            "<Rec><A>||&#13;</A><B>||&</B><C>||&lt</C></Rec></xml>");
        QTest::newRow("shape: no-rows stand-in") << QByteArray("<xml><Rec><LIMIT>||</LIMIT></Rec></xml>");
        QTest::newRow("shape: a record without fields first")
            << "<xml><Rec></Rec>" + rec + "</xml>";
        QTest::newRow("shape: shorter and longer records")
            << "<xml>" + rec + "<Rec><A>||2</A></Rec><Rec><A>||3</A><B>||y</B><C>||z</C></Rec></xml>";
        QTest::newRow("shape: fields without values or brackets") << QByteArray(
            "<xml><Rec><A>1</A><B</B><C>||c||d||e</C><>||f</><G>||g|</G><H>|</Rec></xml>");
        QTest::newRow("shape: a bar last before the record's end") << QByteArray(
            "<xml><Rec><A>||x|</Rec><Rec><A>||y||</Rec></xml>");
        QTest::newRow("shape: blanks between records and around them")
            << "<xml>\r\n " + rec + "\r\n" + rec + " \t\n</xml>";
        // The first value has no closing tag, so whatever follows it up to the next record belongs
        // to it. CR and TAB are dropped anyway and do no harm here.
        QTest::newRow("shape: CR and TAB after a value cut short")
            << QByteArray("<xml><Rec><A>||1</Rec>\r\t<Rec><A</Rec>\t<Rec><A>||2</A></Rec></xml>");
        // A blank is not dropped: once "</Rec>" is taken out, the value runs on to the next
        // "<Rec>" and becomes "2 " with the blank. Reading the record where it stands would give
        // "2".
        QTest::newRow("not the shape: a blank after a value cut short")
            << QByteArray("<xml><Rec><A>||1</A><B>||2</Rec> <Rec><A>||3</A></Rec></xml>");
        QTest::newRow("not the shape: a line feed after a name cut short")
            << QByteArray("<xml><Rec><A>||1</A><B</Rec>\n<Rec><A>||3</A></Rec>\n</xml>");
        QTest::newRow("not the shape: a blank after the last value cut short")
            << QByteArray("<xml><Rec><A>||1</A><B>||2</Rec> </xml>");
        // With "</Rec>" removed, the "x" joins the record before it, so this text cannot simply be
        // skipped.
        QTest::newRow("not the shape: text between records") << "<xml>" + rec + "x" + rec + "</xml>";
        QTest::newRow("not the shape: text after the last record") << "<xml>" + rec + "tail</xml>";
        QTest::newRow("not the shape: text before the first") << "<xml>head" + rec + "</xml>";
        QTest::newRow("not the shape: text before the xml") << " <xml>" + rec + "</xml>";
        QTest::newRow("not the shape: blanks after the end") << "<xml>" + rec + "</xml>\r\n";
        QTest::newRow("not the shape: no end") << "<xml>" + rec + rec;
        QTest::newRow("not the shape: no start") << rec + rec + "</xml>";
        QTest::newRow("not the shape: a record never ended") << "<xml>" + rec + "<Rec><A>||1</A></xml>";
        QTest::newRow("not the shape: xml end twice") << "<xml>" + rec + "</xml></xml>";
        // The tag is removed wherever it stands, so the value is "1" and the record goes on after
        // it.
        QTest::newRow("not the shape: xml end inside a record")
            << "<xml><Rec><A>||1</xml></A></Rec>" + rec + "</xml>";
        QTest::newRow("not the shape: xml start inside a record")
            << "<xml><Rec><A>||1<xml></A></Rec>" + rec + "</xml>";
        QTest::newRow("not the shape: xml start between records") << "<xml>" + rec + "<xml>" + rec + "</xml>";
        // A record ends at the next "<Rec>" even without its own end tag, so this reply holds two
        // records.
        QTest::newRow("not the shape: record start inside a record")
            << QByteArray("<xml><Rec><A>||1<Rec><B>||2</B></Rec></xml>");
        QTest::newRow("not the shape: record start in a closing tag")
            << QByteArray("<xml><Rec><A>||1</A<Rec>><B>||2</B></Rec></xml>");
        QTest::newRow("not the shape: a removal joins a record's end")
            << "<xml><Rec><A>||1</A></Re</xml>c>" + rec + "</xml>";
        // Removing "</Rec>" closes "<x" and "ml>" up to an xml tag, which goes in its turn; the
        // bytes as they stand show neither.
        QTest::newRow("not the shape: a removal joins an xml start")
            << "<xml><Rec><A>||1</A><x</Rec>ml>" + rec + "</xml>";
        QTest::newRow("not the shape: a removal joins a record's start")
            << "<xml>" + rec + "<Re</Rec>c><A>||2</A></Rec></xml>";
        // CR is dropped after the tags, so the "</Rec>" that closes up here comes too late to be
        // removed and stays as text.
        QTest::newRow("not the shape: a record's end cut by a CR")
            << "<xml><Rec><A>||1</A></Re\rc>" + rec + "</xml>";
        QTest::newRow("not the shape: a record's start cut by a TAB")
            << "<xml>" + rec + "<Re\tc><A>||2</A></Rec></xml>";
        // These cells differ from the reply's bytes by the dropped characters, so they cannot
        // point into the reply.
        QTest::newRow("not the shape: CR and TAB in values")
            << "<xml><Rec><A>||a\tb</A><B>||c\r\nd</B></Rec>" + rec + "</xml>";
        QTest::newRow("not the shape: a TAB in a name") << QByteArray("<xml><Rec><A\t>||1</A></Rec></xml>");
        QTest::newRow("not the shape: a CR in a closing tag") << QByteArray("<xml><Rec><A>||1</\rA></Rec></xml>");
        QTest::newRow("not the shape: a tag too near the end") << QByteArray("<xml><Rec><A>||1</xml>");
        // The broken byte becomes a replacement character in the text, whose own UTF-8 is other
        // bytes than the reply's.
        QTest::newRow("not the shape: broken UTF-8 in a value") << "<xml><Rec><A>||\xc3</A></Rec>" + rec + "</xml>";
        QTest::newRow("not the shape: broken UTF-8 between records")
            << "<xml>" + rec + "\xa9" + rec + "</xml>";
        // Five records of 31 bytes after the xml tag put the broken bytes at offset 170, in the
        // third block of sixty-four, past what a look at the start would see.
        QTest::newRow("not the shape: a surrogate far in")
            << "<xml>" + rec.repeated(5) + "<Rec><A>||\xed\xa0\x80</A></Rec></xml>";
        QTest::newRow("not the shape: cut in a character at the end")
            << "<xml>" + rec.repeated(5) + "<Rec><A>||\xe2\x82</A></Rec></xml>";
        QTest::newRow("not the shape: the row limit's stand-in cut short")
            << QByteArray("<xml><Rec><LIMIT>EXCEEDED||EXCEEDED</LIMIT></Rec>");
        // Every mark, and a character of two, three and four bytes, at every place of the
        // walk's blocks of sixty-four bytes and across their edges.
        QByteArray shifted = "<xml>";
        // Each round makes both tags longer by one byte, so the marks drift over the block edges;
        // the remainders by 7, 5, 3 and 4 also change their distances. Round 9, for example, has a
        // name of ten bytes, two bytes before the bars, four after the first character and one
        // blank behind the record.
        for (int pad = 0; pad < 70; ++pad)
            shifted += "<Rec><N" + QByteArray(pad, 'n') + ">" + QByteArray(pad % 7, 'f') + "||\xc3\xa9"
                + QByteArray(pad % 5, 'v') + "\xe2\x82\xac&lt;\xf0\x9f\x98\x80|x||y</N" + QByteArray(pad, 'n')
                + "><M>||" + QByteArray(pad % 3, '|') + "</M></Rec>" + QByteArray(pad % 4, ' ');
        QTest::newRow("shape: marks at every place of a block") << shifted + "</xml>";
        // E2 asks for a continuation byte and gets 28, an ordinary character, after a long run of
        // valid records.
        QTest::newRow("not the shape: a broken character at every place")
            << shifted + "<Rec><A>||\xe2\x28\xa1</A></Rec></xml>";
        // Records after the first read by its joints (the bytes between its values), and
        // records that stray from them at one place, which are walked whole.
        QTest::newRow("shape: later records stray from the first's joints")
            << "<xml>" + rec + QByteArray("<Rec><A>||2</A><B>||y</B></Rec><Rec><A>||3|</A><B>||y</B></Rec>"
                      "<Rec><A>||4>z</A><B>||y</B></Rec><Rec><A>||5||6</A><B>||y</B></Rec>"
                      "<Rec><A>||&lt;7&amp;</A><B>||&#124;&</B></Rec><Rec><A>||8</A></Rec>"
                      "<Rec><A>||9</A><B>||y</B><C>||z</C></Rec><Rec><A>||10</A><C>||y</C></Rec>"
                      "<Rec><A>x||11</A><B>||y</B></Rec><Rec><A>||12</A ><B>||y</B></Rec>"
                      "<Rec><A>||13</A><B>||y</B> </Rec><Rec><A>||14</A><B>||y</Rec>"
                      "<Rec><A>||15</A><B</B></Rec><Rec><A>||</A><B>||</B></Rec></xml>");
        // The first record ends its last value with "</Rec>" itself, so that is its final joint,
        // and the third record, which closes its field, is the one that strays. The CR after the
        // second disappears in the cleaning.
        QTest::newRow("shape: the first record's last value runs to its end")
            << QByteArray("<xml><Rec><A>||1</A><B>||x</Rec><Rec><A>||2</A><B>||y</Rec>\r"
                          "<Rec><A>||3</A><B>||z</B></Rec><Rec><A>||4</A><B>||w</Rec></xml>");
        // The line feed after the second record becomes part of its value, "y" and a line feed,
        // because nothing closed that value before.
        QTest::newRow("not the shape: a blank after a later value run to its end")
            << QByteArray("<xml><Rec><A>||1</A><B>||x</Rec><Rec><A>||2</A><B>||y</Rec>\n"
                          "<Rec><A>||3</A><B>||z</Rec></xml>");
        QTest::newRow("shape: the first record has a value ended by a bracket")
            << "<xml><Rec><A>||1>x</A><B>||2</B></Rec>" + rec + rec + "</xml>";
        QTest::newRow("not the shape: a CR in a later record's value")
            << "<xml>" + rec + rec + "<Rec><A>||a\rb</A><B>||x</B></Rec></xml>";
        // All joints fit in this record; the tag to be removed lies in the value between them.
        // Matching the joints is therefore not enough, and each value has to be searched as well.
        QTest::newRow("not the shape: a tag of the cleaning in a later value")
            << "<xml>" + rec + "<Rec><A>||1<xml></A><B>||x</B></Rec>" + rec + "</xml>";
        QTest::newRow("not the shape: a record's end in a later value")
            << "<xml>" + rec + "<Rec><A>||1</Rec><B>||x</B></Rec>" + rec + "</xml>";
        // The name takes 81 bytes, one and forty times two. The joint between the two values, with
        // both tags and the bars, is thus 170 bytes and spans several blocks.
        const QByteArray longName = "N" + QByteArray("\xc3\xa9").repeated(40);
        const QByteArray longRec = "<Rec><" + longName + ">||\xe2\x82\xac" + QByteArray(70, 'v') + "</" + longName
            + "><" + longName + "2>||x\xf0\x9f\x98\x80</" + longName + "2></Rec>";
        QTest::newRow("shape: joints longer than a block") << "<xml>" + longRec.repeated(4) + "</xml>";
        QTest::newRow("not the shape: a broken character in a value after long joints")
            << "<xml>" + longRec.repeated(3) + "<Rec><" + longName + ">||\xc3</" + longName + "><"
                + longName + "2>||x</" + longName + "2></Rec></xml>";
        // A character of three bytes across the first block's end, whole and cut short.
        for (int place = 60; place <= 64; ++place) {
            // The opening up to the bars takes 15 bytes, so the character begins exactly at offset
            // place. At 61 it ends with the first block, at 62 and 63 it crosses the edge, and at
            // 64 it starts the next one.
            const QByteArray head = "<xml><Rec><A>||" + QByteArray(place - 15, 'a');
            QTest::addRow("shape: a character at %d", place) << head + "\xe2\x82\xac</A></Rec></xml>";
            QTest::addRow("not the shape: a character cut at %d", place) << head + "\xe2\x82</A></Rec></xml>";
        }
    }
    void bytesParseAsTheirText()
    {
        QFETCH(QByteArray, reply);
        QueryResult whole, bytes;
        QStringList wholeNames, wholeFirst, names, first;
        // The text parser, held to written-out tables in parse(), gives the expected result here.
        ParseOnlineReply(QString::fromUtf8(reply), whole, wholeNames, wholeFirst);
        ParseOnlineReplyUtf8(reply, bytes, names, first);
        QCOMPARE(DataOf(bytes), DataOf(whole));
        QCOMPARE(bytes.Outcome(), whole.Outcome());
        QCOMPARE(bytes.IsRowLimit(), whole.IsRowLimit());
        QCOMPARE(names, wholeNames);
        QCOMPARE(first, wholeFirst);
        // Comes after the single comparisons, so that a difference is first reported by the part
        // it lies in.
        QCOMPARE(bytes, whole);
        // Covers the margins too, which have to agree in being null or empty.
        for (int r = 0; r <= whole.Rows(); ++r)
            for (int c = 0; c <= whole.Columns(); ++c) {
                // Comparing two QStrings treats null and empty as equal, so this difference needs
                // a check of its own.
                QCOMPARE(bytes(r, c).isNull(), whole(r, c).isNull());
                // A cell read as its bytes is its text's UTF-8.
                QByteArrayView utf8;
                // A cell may decline to be read as bytes, which is no failure; when it agrees, the
                // bytes have to be right.
                if (bytes.Utf8(r, c, utf8))
                    QCOMPARE(utf8.toByteArray(), whole(r, c).toUtf8());
            }
    }

    // A cell set in a parsed table is read as set, no longer as the reply's bytes; the
    // others stay, and a copy taken before keeps what it had.
    void setAfterTheParse_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("plain") << QByteArray("<Rec><A>||1</A><B>||O'Neil</B></Rec><Rec><A>||2</A></Rec>");
        QTest::newRow("escaped") << QByteArray("<Rec><A>||&lt;1&gt;</A><B>||&#124;</B></Rec><Rec><A>||x</A></Rec>");
        // The broken byte keeps this table from using the reply's bytes, so setting a cell is also
        // tried on cells held as text.
        QTest::newRow("decoded whole (not UTF-8)") << QByteArray("<Rec><A>||\xc3</A><B>||b</B></Rec><Rec><A>||2</A></Rec>");
    }
    void setAfterTheParse()
    {
        QFETCH(QByteArray, reply);
        QueryResult table = ParseOnlineReplyUtf8(reply);
        // Copied before any change; the tables may share their cells until then, and the writes
        // below must not reach this one.
        const QueryResult before = table;
        const QString kept = table(1, 1);
        table.SetValue(1, 2, QStringLiteral("set"));
        // A null text has to stay null and not turn into the old value or an empty one.
        table.SetValue(2, 2, QString());
        // The reply has two records, so row 3 does not exist: the write is ignored and reading the
        // place gives an empty text.
        table.SetValue(3, 1, QStringLiteral("outside"));
        QCOMPARE(table(1, 2), QStringLiteral("set"));
        QVERIFY(table(2, 2).isNull());
        QCOMPARE(table(1, 1), kept);
        QCOMPARE(table(3, 1), QString());
        QByteArrayView utf8;
        // A cell set by hand has no bytes in the reply. The call says so and leaves the view
        // empty, so the old value cannot be read by mistake.
        QVERIFY(!table.Utf8(1, 2, utf8));
        QVERIFY(utf8.isEmpty());
        QCOMPARE(before(1, 2), ParseOnlineReplyUtf8(reply)(1, 2));
        QVERIFY(!(table == before));
        // Equality goes by the cells' content: with the old values written back the tables are
        // equal again, although these two cells no longer come from the reply.
        table.SetValue(1, 2, before(1, 2));
        table.SetValue(2, 2, before(2, 2));
        QCOMPARE(table, before);
    }

    // UTF-8 throughout is what decodes and encodes back to the same bytes.
    void wholeUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("<Rec><A>||1</A></Rec>");
        QTest::newRow("two, three and four bytes") << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
        // U+FFFE is no character for interchange, but its three bytes are valid UTF-8 and have to
        // pass.
        QTest::newRow("a noncharacter") << QByteArray("\xef\xbf\xbe");
        // U+10FFFF is the end of the range; the next row, one higher, is refused although its
        // bytes are built the same way.
        QTest::newRow("the last code point") << QByteArray("\xf4\x8f\xbf\xbf");
        QTest::newRow("past the last code point") << QByteArray("\xf4\x90\x80\x80");
        QTest::newRow("lead F5") << QByteArray("\xf5\x80\x80\x80");
        // Would code 7F, which fits in one byte. The next two rows are likewise the highest values
        // that a shorter form can hold, so they test the exact edge.
        QTest::newRow("overlong, two bytes") << QByteArray("\xc1\xbf");
        QTest::newRow("overlong, three bytes") << QByteArray("\xe0\x9f\xbf");
        QTest::newRow("overlong, four bytes") << QByteArray("\xf0\x8f\xbf\xbf");
        QTest::newRow("a surrogate") << QByteArray("\xed\xbf\xbf");
        // U+D7FF, valid, against U+DFFF in the row above: after ED the second byte may go up to 9F
        // and no further.
        QTest::newRow("the last before surrogates") << QByteArray("\xed\x9f\xbf");
        QTest::newRow("a lone continuation") << QByteArray("a\x80");
        QTest::newRow("cut at the end") << QByteArray("a\xe2\x82");
        QTest::newRow("cut before ASCII") << QByteArray("\xe2\x82<");
        // The bad byte stands at index 17, after a full step of sixteen ASCII bytes, so a check
        // that skips such steps has to look closely again.
        QTest::newRow("broken after sixteen ASCII") << QByteArray(17, 'a') + "\xff" + QByteArray(20, 'b');
        QTest::newRow("valid after sixteen ASCII") << QByteArray(17, 'a') + "\xc3\xa9" + QByteArray(20, 'b');
    }
    void wholeUtf8()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray text = "x" + bytes; // fromUtf8 would drop a mark in front
        // A broken sequence decodes to a replacement character and encodes back to other bytes, so
        // the round trip is the same exactly for valid input.
        QCOMPARE(IsWholeUtf8(bytes), QString::fromUtf8(text).toUtf8() == text);
    }

    void markerTables()
    {
        // The outcomes overlap. The row limit counts as no answer but not as no rows; no rows is
        // an answer; and no answer also counts as no rows.
        QVERIFY(QueryResult::RowLimit().IsRowLimit());
        QVERIFY(!QueryResult::RowLimit().IsNoRows());
        QVERIFY(QueryResult::NoRows().IsNoRows());
        QVERIFY(!QueryResult::NoRows().IsNoAnswer());
        QVERIFY(QueryResult::RowLimit().IsNoAnswer());
        QVERIFY(QueryResult::NoAnswer().IsNoAnswer());
        QVERIFY(QueryResult::NoAnswer().IsNoRows()); // nothing to read, as callers of old ask
        QVERIFY(!QueryResult::NoAnswer().HasRows());
        // A table filled by hand has its rows, whatever its cells hold.
        QVERIFY(QueryResult(1, 1).HasRows());
        // Columns alone do not make a row; the row count decides for a table made by hand.
        QVERIFY(!QueryResult(0, 3).HasRows());
        // A table refused while another request waits keeps its cells for that request.
        QueryResult kept(2, 1);
        kept.SetValue(2, 1, "second");
        // Changes the outcome and leaves the cells, so the text set just before can still be read.
        kept.MarkNoAnswer();
        QVERIFY(kept.IsNoAnswer());
        QCOMPARE(kept(2, 1), QString("second"));
        // The reset state: one empty cell; reading past it is empty, not a crash.
        const QueryResult reset;
        QCOMPARE(reset.Rows(), 0);
        QCOMPARE(reset.Columns(), 0);
        QVERIFY(reset.IsNoRows());
        // Both indexes lie outside the table, one of them below zero, and the read still gives an
        // empty text.
        QCOMPARE(reset(5, -1), QString());
    }

    void namesOfTheLastRecord()
    {
        QueryResult values;
        QStringList names;
        QStringList firstValues;
        ParseOnlineReply(
            "<Rec><A>x||1</A></Rec><Rec><B>y||2</B><C>z||3</C></Rec>", values, names, firstValues);
        // Place 0 is left empty, so that names[c] belongs to column c. The lists come from the
        // last record and may be longer than the table is wide: the first record, with its one
        // field, gave the table one column.
        QCOMPARE(names, QStringList({ "", "B", "C" }));
        QCOMPARE(firstValues, QStringList({ "", "y", "z" }));
        QCOMPARE(values(2, 1), QString("2"));
    }

    void splitRecords()
    {
        // The cleaning drops "</Rec>", the xml tags, CR and TAB; piece 0 is what comes first.
        QCOMPARE(SplitOnlineRecords("<xml>head\r\n<Rec>\t<A>||1</A></Rec><Rec></Rec></xml>"),
            QStringList({ "head\n", "<A>||1</A>", "" }));
        // One removal after the other: a removal can join a tag that a later one takes away,
        // never one that an earlier one would have.
        QCOMPARE(SplitOnlineRecords("<x</Rec>ml>a<Rec>"), QStringList({ "a", "" }));
        // CR is dropped after the xml tags, so the "<xml>" that closes up here stays, unlike the
        // one in the line before.
        QCOMPARE(SplitOnlineRecords("<x\rml><Rec>"), QStringList({ "<xml>", "" }));
    }

    // The reply's own search gives indexOf's answer: a character that shares its low byte
    // with one of the tag's ("\u013c" and "<") is no match, a near tag is passed, a match
    // in the last places or across the eight compared at once is found.
    void findInReply_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("from");
        QTest::newRow("first") << "<Rec><A>||1</A></Rec>" << "<Rec>" << 0;
        QTest::newRow("last") << "<A>||1</A></Rec>" << "</Rec>" << 0;
        QTest::newRow("after from") << "<Rec>x<Rec>" << "<Rec>" << 1;
        QTest::newRow("from at the match") << "ab<Rec>" << "<Rec>" << 2;
        // Each piece shares its start with the tag and fails at a later character, so a search
        // that checks the first characters alone would stop here.
        QTest::newRow("none") << "<Re><ec><Rec<Recc>" << "<Rec>" << 0;
        QTest::newRow("overlapping start") << "<<<Rec>" << "<Rec>" << 0;
        QTest::newRow("shared low byte") << QString::fromUtf16(u"\u013cRec>") + "<Rec>" << "<Rec>" << 0;
        // The needle's letters do not fit in one byte each, so whole characters have to be
        // compared; the match is at 2.
        QTest::newRow("wide needle") << QString::fromUtf16(u"a\u00e9\u0142\u00e9\u0142z") << QString::fromUtf16(u"\u0142\u00e9\u0142") << 0;
        QTest::newRow("shorter text") << "<Re" << "<Rec>" << 0;
        // The start lies past the end, and the search has to answer "not found" without reading
        // there.
        QTest::newRow("from past the end") << "<Rec>" << "<Rec>" << 9;
        QTest::newRow("two characters") << "a|b||c" << "||" << 0;
        const QString tags = QString("<A>||1</A><Ref>||2</Ref>").repeated(3);
        QTest::newRow("long, in the last places") << tags + "<Rec>" << "<Rec>" << 0;
        // The match covers places 13 to 18 and so crosses the edge at 16; the next row's covers 29
        // to 34 and crosses the one at 32.
        QTest::newRow("long, across eight places") << QString(13, 'a') + "</Rec>" + tags << "</Rec>" << 0;
        QTest::newRow("long, across sixteen places") << QString(29, 'a') + "</Rec>" + tags << "</Rec>" << 0;
        QTest::newRow("long, near misses") << tags + "<Rex><Re" << "<Rec>" << 0;
        QTest::newRow("long, from within") << "<Rec>" + tags + "<Rec>" + tags << "<Rec>" << 1;
        // Blocks of four times sixteen places: near misses in them, a match in their last
        // place, across two of them, and in the places after the last whole one.
        QTest::newRow("near misses in whole blocks, a match after")
            << QString("<Rex><Re").repeated(20) + "<Rec>" << "<Rec>" << 0;
        // Seven characters repeated thirty times, full of the tag's last letters without its
        // start, so a search that looks at the ends first gets many false candidates.
        QTest::newRow("the needle's end everywhere") << QString("ec>|Rc>").repeated(30) + "</Rec>" << "</Rec>" << 0;
        // The match starts at 63, the last place of the first block, and its other four characters
        // lie in the next. In the row after, it starts at 126 and runs across 128.
        QTest::newRow("a block's last place") << QString(63, 'a') + "<Rec>" + tags << "<Rec>" << 0;
        QTest::newRow("across two blocks") << QString(126, 'a') + "</Rec>" + tags << "</Rec>" << 0;
        QTest::newRow("after the last whole block")
            << QString(64 * 3 + 40, 'a') + "<Rec>" << "<Rec>" << 3;
        QTest::newRow("limit tag") << "<xml><Rec><LIMIT>EXCEEDED||EXCEEDED</LIMIT></Rec></xml>" << "<LIMIT>" << 0;
    }
    void findInReply()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(int, from);
        // Qt's own search gives the expected place, including -1 when there is none.
        QCOMPARE(FindInReply(text, needle, from), QStringView(text).indexOf(needle, from));
        // The same search over the text's UTF-8 bytes, sixteen places at a time.
        const QByteArray bytes = text.toUtf8();
        const QByteArray tag = needle.toUtf8();
        // Places count bytes here, so for non-ASCII rows the number may differ from the one above;
        // it is compared with the search over the same bytes.
        QCOMPARE(FindInReply(bytes, tag, from), QByteArrayView(bytes).indexOf(tag, from));
    }

    void decodeOnlyWhatTheServiceEscapes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("brackets");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("brackets") << "&lt;&gt;" << true << "<>";
        // With the flag off the brackets stay escaped, while the TAB is turned back either way.
        QTest::newRow("single value keeps brackets") << "&lt;&#9;" << false << "&lt;\t";
        // "&amp;" is left alone, so the "lt;" after it cannot become a bracket. "&#124" has no
        // semicolon and stays as well.
        QTest::newRow("escape not made twice") << "&amp;lt; &#124" << true << "&amp;lt; &#124";
        // The "<" made from "&lt;" is not read again together with "gt;". A lone "&" is passed on,
        // and the search goes on with the very next character, where "&#13;" begins.
        QTest::newRow("adjacent") << "&lt;gt;&&#13;" << true << "<gt;&\r";
    }
    void decodeOnlyWhatTheServiceEscapes()
    {
        QFETCH(QString, value);
        QFETCH(bool, brackets);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeOnlineValue(value, brackets), decoded);
    }
};

TAVELLE_TEST_MAIN(TestReplyParser)
#include "tst_replyparser.moc"
