/*
 * Checks FitColumnWidths against a table of cases, each giving the columns as base, needed and
 * least widths, the room to share, and the widths expected. The rows run from ample room to too
 * little, where the widths may add up to more than the room.
 */
#include "columnfit.h"
#include "testenv.h"

#include <QtTest>

using Rooms = QList<ColumnRoom>;

// How the customer lists share a grid's width among their columns.
class TestColumnFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void widths_data()
    {
        QTest::addColumn<Rooms>("columns");
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("widths");
        // { base, needed, least }
        QTest::newRow("all whole at their bases")
            << Rooms { { 100, 60, 40 }, { 200, 150, 80 } } << 400 << QList<int> { 100, 200 };
        QTest::newRow("a long text widens its column where there is room")
            << Rooms { { 100, 60, 40 }, { 200, 260, 80 } } << 400 << QList<int> { 100, 260 };
        QTest::newRow("an empty column gives its room to a cut name")
            << Rooms { { 200, 320, 100 }, { 200, 90, 90 } } << 410 << QList<int> { 320, 90 };
        // The needs take 400 of 460. The 60 left go to the columns below their bases, short by 100
        // and 50, so they get 40 and 20.
        QTest::newRow("spare room goes back in proportion")
            << Rooms { { 200, 250, 100 }, { 200, 100, 90 }, { 100, 50, 50 } } << 460
            << QList<int> { 250, 140, 70 };
        QTest::newRow("too little room: the longest cut alike")
            << Rooms { { 100, 60, 40 }, { 100, 500, 80 }, { 100, 400, 80 } } << 400
            << QList<int> { 60, 170, 170 };
        // An even split of the 340 left would give 170 each, below the base of 200.
        QTest::newRow("too little for the bases: none cut below its base, the grid scrolls")
            << Rooms { { 100, 60, 40 }, { 200, 500, 80 }, { 200, 400, 80 } } << 400
            << QList<int> { 60, 200, 200 };
        QTest::newRow("headings stay whole when nothing fits")
            << Rooms { { 100, 300, 120 }, { 100, 300, 120 } } << 200 << QList<int> { 120, 120 };
        // Half of 301 is 150, and the odd pixel goes to the first column.
        QTest::newRow("a cap's leftover pixels fill the room")
            << Rooms { { 100, 300, 10 }, { 100, 300, 10 } } << 301 << QList<int> { 151, 150 };
        QTest::newRow("no columns") << Rooms {} << 300 << QList<int> {};
    }
    void widths()
    {
        QFETCH(Rooms, columns);
        QFETCH(int, room);
        QFETCH(QList<int>, widths);
        QCOMPARE(FitColumnWidths(columns, room), widths);
    }
};

TAVELLE_TEST_MAIN(TestColumnFit)
#include "tst_columnfit.moc"
