/*
 * Checks that SqliteRowTexts, which binds a row's texts through one buffer, stores the same bytes
 * as SqliteStatement's own bind. Stored writes one row either way and reads it back as UTF-8 with
 * the column types; the test compares both results and then an expected first value.
 */
#include "sqlitedb.h"
#include "testenv.h"

#include <QTemporaryDir>

class TestSqliteDb : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Declared after the folder, so it is destroyed before the folder is removed.
    SqliteDb db;

    // The bytes stored for each text, bound one way or the other, in one row.
    QList<QByteArray> Stored(const QStringList& texts, bool rowTexts)
    {
        // The table holds one row at a time, so the read below needs no condition.
        db.exec("DELETE FROM t");
        SqliteStatement insert(db.handle(), "INSERT INTO t VALUES (?, ?, ?)");
        SqliteRowTexts row(insert);
        // start() wants the row's total length in UTF-16 units before the first bind: "Acme &
        // Sons", "" and a null text give 11 + 0 + 0 = 11.
        qsizetype units = 0;
        for (const QString& text : texts)
            units += text.size();
        row.start(units);
        for (int i = 0; i < texts.size(); ++i) {
            if (rowTexts)
                row.bind(i + 1, texts[i]);
            else
                insert.bind(i + 1, texts[i]);
        }
        if (insert.step() != SQLITE_DONE)
            return {};
        // The joined types read "texttexttext" when no column became NULL.
        SqliteStatement read(db.handle(), "SELECT a, b, c, typeof(a) || typeof(b) || typeof(c) FROM t");
        if (read.step() != SQLITE_ROW)
            return {};
        QList<QByteArray> stored;
        for (int i = 0; i < 4; ++i)
            stored.append(QByteArray(read.utf8(i).data(), qsizetype(read.utf8(i).size())));
        return stored;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(db.open(dir.filePath("t.db")));
        QVERIFY(db.exec("CREATE TABLE t (a TEXT, b TEXT, c TEXT)"));
    }

    // A row's texts in the one buffer store what each text bound on its own stores: the
    // same UTF-8, a lone surrogate as '?', an empty text as '' (never NULL).
    void rowTextsStoreWhatBindStores_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QByteArray>("first");
        const auto u = [](std::u16string_view s) { return QString::fromUtf16(s.data(), s.size()); };
        QTest::newRow("ASCII, empty, null") << QStringList { "Acme & Sons", "", QString() } << QByteArray("Acme & Sons");
        QTest::newRow("two, three and four bytes")
            << QStringList { u(u"Zo\u00eb"), u(u"\u20ac 5 \u6771"), u(u"\U0001F600x") } << QByteArray("Zo\xc3\xab");
        // The literal is split before "b" because the hex escape would otherwise take it as one
        // more digit.
        QTest::newRow("lone high, lone low, high at the end")
            << QStringList { u(u"a\xD800" "b"), u(u"\xDC00"), u(u"x\xD83D") } << QByteArray("a?b");
        QTest::newRow("a pair the wrong way round")
            << QStringList { u(u"\xDE00\xD83D"), u(u"\xD83D\xD83D\xDE00"), "" } << QByteArray("??");
        QTest::newRow("eight units and more, each kind past them")
            << QStringList { u(u"abcdefgh\u00e9ijklmnop\xD800qrstuvwx\xFFFF"),
                   u(u"abcdefghijklmnopq\xDBFF\xDFFFrs"), u(u"ABCDEFG\x0080") }
            << QByteArray("abcdefgh\xc3\xa9ijklmnop?qrstuvwx\xef\xbf\xbf");
        // The length 2 is given because the text begins with a NUL.
        QTest::newRow("NUL and the highest units")
            << QStringList { QString(QChar(0)) + "z", u(u"\xFFFF\xFEFF"), u(u"\x07FF\x0800\x007F") }
            << QByteArray("\0z", 2);
    }
    void rowTextsStoreWhatBindStores()
    {
        QFETCH(QStringList, texts);
        QFETCH(QByteArray, first);
        // Two failed inserts would compare equal as empty lists; the checks on the first value and
        // the types catch that.
        const QList<QByteArray> bound = Stored(texts, false);
        QCOMPARE(Stored(texts, true), bound);
        QCOMPARE(bound.value(0), first);
        QCOMPARE(bound.value(3), QByteArray("texttexttext"));
    }
};

TAVELLE_TEST_MAIN(TestSqliteDb)
#include "tst_sqlitedb.moc"
