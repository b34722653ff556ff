#include "../invoicing/invoicingfixture.h"
#include "ReportViewer.h"
#include "frmARAging.h"
#include "globals.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "msgbox.h"
#include "reportcuts.h"
#include "reportengine.h"
#include "reportpdftext.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowcheck.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>
#include <QRadioButton>
#include <QHeaderView>
#include <QtTest>

namespace {

const QDate kWindowToday(2026, 8, 3);

QStringList GridRow(const MSHFlexGrid* grid, int row)
{
    QStringList cells;
    for (int c = 1; c < grid->Cols(); ++c)
        cells << grid->TextMatrix(row, c);
    return cells;
}

// The stored lines, "LineID|Col1|...|Col9" each.
QStringList Stored()
{
    SqliteStatement read(gdbInvoice->handle(), "SELECT * FROM ARAging ORDER BY LineID");
    QStringList lines;
    while (read.step() == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < 10; ++c)
            cells << read.text(c);
        lines << cells.join('|');
    }
    return lines;
}

// The first grid row whose name column shows the name; 0 when none.
int RowOfName(const MSHFlexGrid* grid, const QString& name)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 2).trimmed() == name)
            return r;
    return 0;
}

// The tooltip the grid shows over the cell, as the pointer resting there asks it.
QString ToolTipOf(MSHFlexGrid* grid, int row, int col)
{
    const QString text = grid->TextMatrix(row, col);
    QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, col);
        if (index.data().toString() != text)
            continue;
        const QPoint at = grid->visualRect(index).center();
        QHelpEvent ask(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid->viewport(), &ask);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    return QStringLiteral("(no cell shows %1)").arg(text);
}

} // namespace

// The aging window over the real data service, and its print through the local table.
class TestAgingWindow : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    void trip(const QString& account, qint32 invoice, double amount, int daysAgo)
    {
        Trip t;
        t.amount = amount;
        t.invoice = invoice;
        const qint32 order = AddTrip(account, t);
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = %1 WHERE OrderNum = %2")
                .arg(kWindowToday.addDays(-daysAgo).toString("yyyyMMdd"))
                .arg(order));
    }

    // An account of that name with one open invoice, made once.
    void namedAccount(const QString& account, const QString& name, qint32 invoice)
    {
        if (Value("SELECT COUNT(*) FROM Accounts WHERE AccountID = '" + account + "'") != "0")
            return;
        AddAccount(account);
        Run("UPDATE Accounts SET FirstName = '" + name + "', LastName = '' WHERE AccountID = '"
            + account + "'");
        trip(account, invoice, 40, 10);
    }

    // The window at its own size, shown, run for the account at the level (1 summary, 2 by
    // invoice, 3 by order).
    void runShown(frmARAging& w, int level, const QString& account)
    {
        w.resize(1000, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        (level == 1 ? w.optSummary : level == 2 ? w.optDetail : w.optOrder)->setChecked(true);
        w.txtAccountID->setText(account);
        w.Toolbar1_ButtonClick(1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("DataService", "RowLimit", 5);
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        QVERIFY(OpenLocalDatabases());
        SetMessages({ { 21, "Warning" }, { 55, "Invoice Detail" }, { 56, "Order Detail" },
            { 57, "Summary" }, { 343, "Too many records retrieved." } });
        SetClock([] { return QDateTime(kWindowToday, QTime(9, 0)); });
        AddAccount("A'1");
        Run("UPDATE Accounts SET LastName = 'O''Hara' WHERE AccountID = 'A''1'");
        trip("A'1", 11, 100, 45);
        trip("A'1", 12, 25.5, 5);
        AddAccount("Z9");
        for (int i = 0; i < 6; ++i)
            trip("Z9", 90 + i, 1, 1);
    }

    void init() { msgbox::ClearShown(); }

    void summaryAndItsPrint()
    {
        frmARAging w;
        w.txtAccountID->setText("A'1");
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.grdARAging->Cols(), 10);
        // The closing line of the last account is the last row.
        QCOMPARE(w.grdARAging->Rows(), 2);
        QCOMPARE(GridRow(w.grdARAging, 1),
            (QStringList {
                "A'1", "Pat O'Hara", "125.50", "25.50", "100.00", "0.00", "0.00", "0.00", "125.50" }));
        const QVariant back
            = w.grdARAging->gridModel()->headerData(9, Qt::Horizontal, Qt::BackgroundRole);
        QCOMPARE(back.value<QColor>(), QColor(65, 65, 120));
        QVERIFY(w.toolbarButtons[1]->isEnabled());

        w.ShowAgingReport();
        QCOMPARE(Stored(),
            (QStringList { "0|Account ID|Name|Gross Amt|0 - 30 days|31 - 60 days|61 - 90 days|"
                           "91 - 120 days|Over 120 days|Amount Open",
                "1|A'1|Pat O'Hara|125.50|25.50|100.00|0.00|0.00|0.00|125.50", "2|||||||||",
                "3||Total|125.50|25.50|100.00|0.00|0.00|0.00|125.50" }));
        const QString text = PdfText(w.CRViewer->reportSource());
        QVERIFY2(text.contains("Receivables Aging"), qPrintable(text));
        QVERIFY2(text.contains("Pat O'Hara"), qPrintable(text));
        QVERIFY2(text.contains("Amount Open"), qPrintable(text));
    }

    // A long customer name is readable in every view, the window at its own size: whole
    // when the room beside the other columns holds it, else as much as that room holds,
    // elided, with the whole name in its tooltip. Every heading stays whole and every amount
    // in view: the name gives up room, the amounts never.
    void longNamesShowWhole_data()
    {
        QTest::addColumn<int>("level"); // 1 summary, 2 by invoice, 3 by order
        QTest::newRow("summary") << 1;
        QTest::newRow("by invoice") << 2;
        QTest::newRow("by order") << 3;
    }
    void longNamesShowWhole()
    {
        QFETCH(int, level);
        const struct {
            const char* account;
            QString name;
            qint32 invoice;
        } customers[] = { { "LONG", "Harbourview Legal Litigation Partners LLP", 31 },
            // At the 48 characters a column widens to.
            { "CAP", "Northgate Chauffeured Transport Services Pty Ltd", 33 } };
        for (const auto& customer : customers) {
            namedAccount(customer.account, customer.name, customer.invoice);
            frmARAging w;
            runShown(w, level, customer.account);
            QCOMPARE(w.size(), QSize(1000, 640));
            MSHFlexGrid* grid = w.grdARAging;
            const int shownAt = RowOfName(grid, customer.name);
            QVERIFY2(shownAt > 0, qPrintable(GridRow(grid, 1).join("|")));
            QFont bold = grid->font();
            bold.setBold(true);
            QStringList widths;
            int right = 0;
            for (int c = 0; c < grid->Cols(); ++c) {
                widths << QString::number(grid->columnWidth(c));
                if (grid->columnWidth(c) == 0)
                    continue;
                QVERIFY2(QFontMetrics(bold).horizontalAdvance(grid->TextMatrix(0, c)) + 6
                        <= grid->columnWidth(c),
                    qPrintable("heading cut: " + grid->TextMatrix(0, c) + " in " + widths.join(' ')));
                right = grid->columnViewportPosition(c) + grid->columnWidth(c);
            }
            const int room = grid->viewport()->width();
            const QString layout = QString("columns %1 in %2 px").arg(widths.join(' ')).arg(room);
            QVERIFY2(right <= room && !grid->horizontalScrollBar()->isVisible(), qPrintable(layout));
            const QFontMetrics metrics(grid->font());
            const bool whole = metrics.horizontalAdvance(customer.name) + 6 <= grid->columnWidth(2);
            // Readable: at least 15 characters of it in view.
            QVERIFY2(grid->columnWidth(2) >= metrics.averageCharWidth() * 15, qPrintable(layout));
            if (!whole) {
                QVERIFY2(right >= room - 2, qPrintable("the name is cut beside spare room: " + layout));
                QCOMPARE(ToolTipOf(grid, shownAt, 2).trimmed(), customer.name);
            }
        }
    }

    // Rows past the window's height bring the vertical scroll bar: the columns are spread
    // over the room it leaves, so the last one is not cut at its edge.
    void columnsFitBesideTheScrollBar_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("by invoice") << 2;
        QTest::newRow("by order") << 3;
    }
    void columnsFitBesideTheScrollBar()
    {
        QFETCH(int, level);
        if (Value("SELECT COUNT(*) FROM Accounts WHERE AccountID = 'TALL'") == "0") {
            AddAccount("TALL");
            for (int i = 0; i < 30; ++i)
                trip("TALL", 300 + i, 1, 1 + i);
        }
        frmARAging w;
        runShown(w, level, "TALL");
        MSHFlexGrid* grid = w.grdARAging;
        QTRY_VERIFY2(grid->verticalScrollBar()->isVisible(), qPrintable(QString::number(grid->Rows())));
        int right = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->columnWidth(c) > 0)
                right = grid->columnViewportPosition(c) + grid->columnWidth(c);
        QVERIFY2(right <= grid->viewport()->width() && !grid->horizontalScrollBar()->isVisible(),
            qPrintable(QString("the columns end at %1 of %2").arg(right).arg(grid->viewport()->width())));
    }

    // A name far longer than any column is elided: the amounts beside it stay in view.
    void overlongNameIsElided_data() { longNamesShowWhole_data(); }
    void overlongNameIsElided()
    {
        QFETCH(int, level);
        const QString name
            = ("Harbourview " + QString("Legal Litigation Partners ").repeated(11)).left(299);
        namedAccount("HUGE", name, 32);
        frmARAging w;
        runShown(w, level, "HUGE");
        MSHFlexGrid* grid = w.grdARAging;
        int shownAt = 0;
        for (int r = 1; r < grid->Rows() && !shownAt; ++r)
            if (grid->TextMatrix(r, 2).startsWith("Harbourview Legal"))
                shownAt = r;
        QVERIFY(shownAt > 0);
        // The cell holds the whole name as stored (298 characters; the last is a blank).
        QCOMPARE(grid->TextMatrix(shownAt, 2).trimmed(), name.trimmed());
        // The column wants about 48 characters and takes a share of spare room: the rest is
        // elided, whole in the tooltip, and the amounts stay in view.
        const QFontMetrics metrics(grid->font());
        QVERIFY2(grid->columnWidth(2) < metrics.horizontalAdvance(name),
            qPrintable(QString("name column %1 px").arg(grid->columnWidth(2))));
        int right = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->columnWidth(c) > 0)
                right = grid->columnViewportPosition(c) + grid->columnWidth(c);
        QVERIFY2(right <= grid->viewport()->width(),
            qPrintable(QString("the columns end at %1 of %2").arg(right).arg(grid->viewport()->width())));
        QCOMPARE(ToolTipOf(grid, shownAt, 2).trimmed(), name.trimmed());
    }

    // An account with nothing open shows no row, not an empty one.
    // A column widens to its widest text, however many texts of its width there are: an
    // amount or number wider than the column's set-up width shows whole beside narrower ones.
    void widestNumbersShowWhole_data() { longNamesShowWhole_data(); }
    void widestNumbersShowWhole()
    {
        QFETCH(int, level);
        if (Value("SELECT COUNT(*) FROM Accounts WHERE AccountID = 'WIDE'") == "0") {
            AddAccount("WIDE");
            trip("WIDE", 1111111111, 1.11, 10);
            trip("WIDE", 2147483640, 88888888888.88, 100);
            trip("WIDE", 2147483641, -7777777777.7, 40);
            trip("WIDE", 2147483642, 11111111.11, 400);
        }
        frmARAging w;
        runShown(w, level, "WIDE");
        MSHFlexGrid* grid = w.grdARAging;
        QVERIFY(grid->Rows() > 1);
        const QFontMetrics metrics(grid->font());
        for (int r = 1; r < grid->Rows(); ++r)
            for (int c = 1; c < grid->Cols(); ++c) {
                const QString text = grid->TextMatrix(r, c);
                if (c == 2 || grid->columnWidth(c) == 0 || text.isEmpty())
                    continue;
                QVERIFY2(metrics.horizontalAdvance(text) + 6 <= grid->columnWidth(c),
                    qPrintable(QString("%1 in %2 px").arg(text).arg(grid->columnWidth(c))));
            }
    }

    // The aging's headings show in their own colours, not in the grid's fixed row's.
    void headingsShowTheirOwnColours_data() { longNamesShowWhole_data(); }
    void headingsShowTheirOwnColours()
    {
        QFETCH(int, level);
        frmARAging w;
        runShown(w, level, "");
        QHeaderView* header = w.grdARAging->horizontalHeader();
        const QImage shot = header->grab().toImage();
        const int x = header->sectionViewportPosition(1) + 3;
        QCOMPARE(QColor(shot.pixel(x, 3)), QColor(65, 65, 120));
    }

    void nothingOpenShowsNoRow_data() { longNamesShowWhole_data(); }
    void nothingOpenShowsNoRow()
    {
        QFETCH(int, level);
        if (Value("SELECT COUNT(*) FROM Accounts WHERE AccountID = 'NONE'") == "0")
            AddAccount("NONE");
        frmARAging w;
        (level == 1 ? w.optSummary : level == 2 ? w.optDetail : w.optOrder)->setChecked(true);
        w.txtAccountID->setText("NONE");
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.grdARAging->Rows(), 1);
    }

    // Every printed text fits its box, the headings and a long customer name included, and
    // the print ends with its total.
    void printedTextsFit_data() { longNamesShowWhole_data(); }
    void printedTextsFit()
    {
        QFETCH(int, level);
        longNamesShowWhole(); // the accounts with the long names, as on screen
        frmARAging w;
        (level == 1 ? w.optSummary : level == 2 ? w.optDetail : w.optOrder)->setChecked(true);
        w.txtAccountID->setText("LONG");
        w.Toolbar1_ButtonClick(1);
        w.ShowAgingReport();
        QVERIFY(w.CRViewer->reportSource());
        // Made ready for the print, not laid out: laid out here to look at its pages.
        QVERIFY(!w.CRViewer->reportSource()->hasRun());
        QString error;
        QVERIFY2(w.CRViewer->reportSource()->run(&error), qPrintable(error));
        const QStringList cut = CutTexts(w.CRViewer->reportSource()->document());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        const QString text = PdfText(w.CRViewer->reportSource());
        QVERIFY2(text.contains("Harbourview Legal Litigation Partners LLP"), qPrintable(text));
        QVERIFY2(text.contains("Total"), qPrintable(text));
        QCOMPARE(Stored().last().count("40.00"), level == 1 ? 3 : 2);
    }

    void invoiceViewPrintsNoHiddenColumn()
    {
        frmARAging w;
        w.txtAccountID->setText("A'1");
        w.optDetail->setChecked(true);
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.grdARAging->Rows(), 3);
        QCOMPARE(w.grdARAging->ColWidth(8), 0);
        QCOMPARE(w.grdARAging->TextMatrix(2, 8), "A'1");
        QCOMPARE(w.grdARAging->TextMatrix(2, 1), "");
        QVERIFY(!w.grdARAging->gridModel()
                     ->headerData(8, Qt::Horizontal, Qt::BackgroundRole)
                     .isValid());
        w.ShowAgingReport();
        QStringList stored = Stored();
        QCOMPARE(stored.size(), 5);
        QVERIFY2(stored[2].endsWith("|5||"), qPrintable(stored[2]));
        QCOMPARE(stored[4], "4||Total|||125.50|125.50|||");

        // Another level chosen without a new run: the grid as it stands, columns by the option.
        w.optSummary->setChecked(true);
        w.ShowAgingReport();
        stored = Stored();
        QCOMPARE(stored.size(), 5);
        QVERIFY2(stored[2].endsWith("|5|A'1|"), qPrintable(stored[2]));
        // The total is of the view the grid shows.
        QCOMPARE(stored[4], "4||Total|||125.50|125.50|||");
    }

    void orderViewEndsWithEmptyRow()
    {
        frmARAging w;
        w.txtAccountID->setText("A'1");
        w.optOrder->setChecked(true);
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.grdARAging->Rows(), 4);
        QCOMPARE(GridRow(w.grdARAging, 3), QStringList(8));
        w.ShowAgingReport();
        const QStringList stored = Stored();
        QCOMPARE(stored.size(), 5);
        QCOMPARE(stored[3], "3|||||||||");
        QCOMPARE(stored[4], "4||Total||||125.50|125.50||");
    }

    // More trips than one reply of the service holds (5 here): read in pages, every one shown.
    void rowLimitIsReadInPages()
    {
        frmARAging w;
        w.txtAccountID->setText("Z9");
        w.optOrder->setChecked(true);
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(w.grdARAging->Rows(), 1 + 6 + 1);
        QCOMPARE(GridRow(w.grdARAging, 1).mid(0, 3), (QStringList { "Z9", "Pat Test", "90" }));
        QCOMPARE(GridRow(w.grdARAging, 6)[2], "95");
        QCOMPARE(w.grdARAging->TextMatrix(0, 1), "Account ID");
    }

    void levelChangesTitleOnly()
    {
        frmARAging w;
        w.optDetail->click();
        QCOMPARE(w.lblLOD->text(), "Invoice Detail");
        w.optOrder->click();
        QCOMPARE(w.lblLOD->text(), "Order Detail");
        w.optSummary->click();
        QCOMPARE(w.lblLOD->text(), "Summary");
    }
};

// The window at its own size, 1000 pixels wide, as on the office's screen.
TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestAgingWindow)
#include "tst_agingwindow.moc"
