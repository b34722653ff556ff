#include "frmARAging.h"

#include "ReportViewer.h"
#include "ShowCrystalReport.h"
#include "formcontrols.h"
#include "globals.h"
#include "modARAgingTable.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modGrid.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "translateform.h"
#include "vbruntime.h"
#include "windowfit.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The room the grid's columns need with every heading whole.
const QSize kAgingSize(1000, 640);
// The characters a column widens to for its longest text.
constexpr int kLongestShownChars = 48;
// The column that gives up room last and is elided rather than the amounts pushed away.
constexpr int kNameCol = 2;
// A text's room beyond its width in a cell or a heading, as the grid widens to headings;
// short of room a heading keeps only the header's margins (4 px a side).
constexpr int kCellPadding = 12;
constexpr int kHeadingMargins = 8;

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

struct GridSetUp {
    QList<int> widths;
    int alignedCol;
    int alignment; // flex grid alignment code
    int lastStyled;
};

// The widest of a column's texts in a font, each distinct text laid out once. Where the
// font gives every digit one advance, beside another digit and beside each other character
// a text puts next to a digit, a text is as wide as the same text with zeros for its
// digits: tens of thousands of trip numbers or amounts are then a few texts to lay out.
class ColumnMeter {
public:
    explicit ColumnMeter(const QFont& font) : m_metrics(font), m_exact(font)
    {
        const qreal one = m_exact.horizontalAdvance(QStringLiteral("0"));
        const qreal two = m_exact.horizontalAdvance(QStringLiteral("00"));
        for (char16_t a = u'0'; a <= u'9' && m_digitsAlike; ++a) {
            m_digitsAlike = m_exact.horizontalAdvance(QString(QChar(a))) == one;
            for (char16_t b = u'0'; b <= u'9' && m_digitsAlike; ++b)
                m_digitsAlike = pairWidth(QChar(a), QChar(b)) == two;
        }
    }

    // The widest text of each column asked for, among its texts of at least half its most
    // characters (one of fewer is never the widest of these columns); 0 for the others.
    // One pass over the records for all columns: their texts are read where they lie.
    QList<int> widest(const std::vector<QStringList>& records, const QList<bool>& asked)
    {
        const qsizetype cols = asked.size();
        QList<qsizetype> least(cols, 0);
        for (const QStringList& record : records)
            for (qsizetype c = 0; c < cols && c < record.size(); ++c)
                least[c] = std::max(least[c], record[c].size());
        for (qsizetype& n : least)
            n = (n + 1) / 2;
        QList<int> widest(cols, 0);
        std::vector<QSet<QString>> seen(cols);
        std::vector<QString> last(cols);
        std::vector<bool> any(cols, false);
        for (const QStringList& record : records) {
            for (qsizetype c = 0; c < cols; ++c) {
                if (!asked[c])
                    continue;
                const QString& text = c < record.size() ? record[c] : m_none;
                if (text.size() < least[c])
                    continue;
                const QString& key = keyOf(text);
                // Neighbouring lines mostly share a shape: no look-up for those.
                if (any[c] && key == last[c])
                    continue;
                any[c] = true;
                // Copied, not shared: the key's buffer is written again for the next text.
                last[c].resize(key.size());
                std::copy(key.cbegin(), key.cend(), last[c].begin());
                if (!seen[c].contains(key)) {
                    seen[c].insert(key);
                    widest[c] = std::max(widest[c], m_metrics.horizontalAdvance(key));
                }
            }
        }
        return widest;
    }

private:
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    qreal pairWidth(QChar a, QChar b) const
    {
        const QChar pair[2] = { a, b };
        return m_exact.horizontalAdvance(QString(pair, 2));
    }

    // The character beside a digit adds the same whatever the digit.
    bool besideAlike(QChar c)
    {
        if (c.unicode() < m_asciiBeside.size() && m_asciiBeside[c.unicode()] != 0)
            return m_asciiBeside[c.unicode()] > 0;
        const auto known = m_beside.constFind(c.unicode());
        if (known != m_beside.constEnd())
            return *known;
        const qreal before = pairWidth(c, QChar(u'0'));
        const qreal after = pairWidth(QChar(u'0'), c);
        bool alike = true;
        for (char16_t d = u'1'; d <= u'9' && alike; ++d)
            alike = pairWidth(c, QChar(d)) == before
                && pairWidth(QChar(d), c) == after;
        m_beside.insert(c.unicode(), alike);
        if (c.unicode() < m_asciiBeside.size())
            m_asciiBeside[c.unicode()] = alike ? 1 : -1;
        return alike;
    }

    const QString& keyOf(const QString& text)
    {
        if (!m_digitsAlike)
            return text;
        const qsizetype n = text.size();
        bool anyDigit = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (!isDigit(text[i]))
                continue;
            anyDigit = true;
            if ((i > 0 && !isDigit(text[i - 1]) && !besideAlike(text[i - 1]))
                || (i + 1 < n && !isDigit(text[i + 1]) && !besideAlike(text[i + 1])))
                return text;
        }
        if (!anyDigit)
            return text;
        m_key.resize(n);
        for (qsizetype i = 0; i < n; ++i)
            m_key[i] = isDigit(text[i]) ? QChar(u'0') : text[i];
        return m_key;
    }

    QFontMetrics m_metrics;
    QFontMetricsF m_exact;
    bool m_digitsAlike = true;
    QHash<char16_t, bool> m_beside;
    std::array<qint8, 128> m_asciiBeside {}; // 0 not yet asked, 1 alike, -1 not

    QString m_key;
    const QString m_none;
};

GridSetUp SetUpOf(AgingView view)
{
    switch (view) {
    case AgingView::Summary:
        return { { 500, 1200, 2300, 1300, 1300, 1300, 1300, 1300, 1300, 1300 }, 1, 1, 9 };
    case AgingView::ByInvoice:
        // Column 8 is the hidden account column the blanking went by.
        return { { 500, 1200, 2300, 1200, 1200, 1300, 1300, 1600, 0 }, 7, 8, 7 };
    case AgingView::ByOrder:
        return { { 500, 1200, 2300, 1200, 1200, 1200, 1300, 1300, 1600 }, 7, 8, 8 };
    }
    return {};
}

} // namespace

frmARAging::frmARAging(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmARAging"));
    setWindowTitle(QStringLiteral("Accounts Receivable Aging Report By Customer"));

    Frame1 = new QGroupBox(QStringLiteral("Level of Detail          "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optSummary = new QRadioButton(QStringLiteral("Summary by Customer"), Frame1);
    optSummary->setObjectName(QStringLiteral("optSummary"));
    optDetail = new QRadioButton(QStringLiteral("Detail by Invoice"), Frame1);
    optDetail->setObjectName(QStringLiteral("optDetail"));
    optOrder = new QRadioButton(QStringLiteral("Detail by Order"), Frame1);
    optOrder->setObjectName(QStringLiteral("optOrder"));
    optSummary->setChecked(true);
    auto* options = new QHBoxLayout(Frame1);
    for (QRadioButton* option : { optSummary, optDetail, optOrder })
        options->addWidget(option);

    txtAccountID = NewBox(this, "txtAccountID");
    txtAccountID->setFixedWidth(160);
    cmdAccount = NewButton(this, "cmdAccount", QString());
    cmdAccount->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdAccount->setFixedWidth(32);
    lblLOD = NewLabel(this, "lblLOD", QStringLiteral("* * * Accounts Receivable Aging Report By Customer * * *"));
    lblLOD->setAlignment(Qt::AlignCenter);

    grdARAging = new MSHFlexGrid(this);
    grdARAging->setObjectName(QStringLiteral("grdARAging"));
    grdARAging->setMinimumHeight(200);
    grdARAging->setTextElideMode(Qt::ElideRight);
    grdARAging->viewport()->installEventFilter(this);
    CRViewer = new ReportViewer(this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));
    CRViewer->hide();

    Toolbar1 = NewToolbar(this, { { "Run Report", 61 }, { "Print", 48 }, { "   Close   ", 60 } },
        [this](int index) { Toolbar1_ButtonClick(index); }, toolbarButtons);
    // Nothing to print before the first run.
    toolbarButtons[1]->setEnabled(false);

    auto* account = new QHBoxLayout;
    account->addWidget(NewLabel(this, "Label2", QStringLiteral("Account ID")));
    account->addWidget(txtAccountID);
    account->addWidget(cmdAccount);
    account->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addLayout(account, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addLayout(top);
    layout->addWidget(lblLOD);
    layout->addWidget(grdARAging, 1);
    layout->addWidget(CRViewer);
    resize(kAgingSize);

    connect(optSummary, &QRadioButton::clicked, this, [this] { lblLOD->setText(MessageText(57)); });
    connect(optDetail, &QRadioButton::clicked, this, [this] { lblLOD->setText(MessageText(55)); });
    connect(optOrder, &QRadioButton::clicked, this, [this] { lblLOD->setText(MessageText(56)); });
    connect(cmdAccount, &QPushButton::clicked, this, &frmARAging::cmdAccount_Click);

    grdARAging->setHighLight(2);
    ApplyHierFlexGridColours(grdARAging);
    TranslateForm(this, gstrLanguage);
    // Before the first run the summary's headings over no row, not blank headings over a
    // blank line.
    SetUpGrid(AgingView::Summary);
    grdARAging->setRows(1);
    TranslateHierFlexGridHeaders(this, grdARAging, gstrLanguage);
}

void frmARAging::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_sized) {
        m_sized = true;
        FitChildToSize(this, kAgingSize);
    }
    txtAccountID->setFocus();
}

void frmARAging::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double points = option::FontSize();
    if (points > 0)
        grdARAging->setFontSize(points);
    SpreadColumns();
}

bool frmARAging::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdARAging->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = grdARAging->indexAt(help->pos());
        const QString text = index.isValid() ? index.data().toString() : QString();
        const int room = index.isValid() ? grdARAging->columnWidth(index.column()) : 0;
        const bool cut
            = !text.isEmpty() && QFontMetrics(grdARAging->font()).horizontalAdvance(text) + 6 > room;
        if (cut)
            QToolTip::showText(help->globalPos(), text, grdARAging->viewport());
        else
            QToolTip::hideText();
        return true;
    }
    // The vertical scroll bar comes and goes with the rows: the columns fill what it leaves.
    if (watched == grdARAging->viewport() && event->type() == QEvent::Resize)
        SpreadColumns();
    return QWidget::eventFilter(watched, event);
}

AgingView frmARAging::SelectedView() const
{
    if (optSummary->isChecked())
        return AgingView::Summary;
    return optDetail->isChecked() ? AgingView::ByInvoice : AgingView::ByOrder;
}

void frmARAging::StyleAgingHeaders(MSHFlexGrid* grid, int lastCol)
{
    for (int c = 0; c <= lastCol; ++c)
        grid->gridModel()->setHeadingStyle(c, QColor(65, 65, 120), QColor(255, 255, 255), true);
}

void frmARAging::SetUpGrid(AgingView view)
{
    const GridSetUp setUp = SetUpOf(view);
    const QStringList headings = AgingHeadings(view);
    grdARAging->setCols(setUp.widths.size());
    grdARAging->setRows(2);
    grdARAging->gridModel()->clearHeadingStyles();
    for (int c = 0; c < setUp.widths.size(); ++c) {
        grdARAging->setColWidth(c, setUp.widths[c]);
        grdARAging->setColAlignment(c, 9); // general
        grdARAging->setTextMatrix(0, c, c == 0 ? QString() : headings.value(c - 1));
        if (c >= 1 && c <= setUp.lastStyled)
            grdARAging->gridModel()->setHeadingAlignment(c, Qt::AlignCenter);
    }
    grdARAging->setColAlignment(setUp.alignedCol, setUp.alignment);
    StyleAgingHeaders(grdARAging, setUp.lastStyled);
    // No heading is cut, and the columns share out the room of the window.
    grdARAging->WidenToHeadings();
    m_baseWidths.clear();
    m_leastWidths.clear();
    for (int c = 0; c < grdARAging->Cols(); ++c) {
        const int width = grdARAging->columnWidth(c);
        m_baseWidths << width;
        // The fixed column keeps its width; the headings' least is measured as they are spread
        // (the grid's font follows the options as the window is sized).
        m_leastWidths << (c == 0 ? width : 0);
    }
    SpreadColumns();
}

int frmARAging::HeadingWidth(int col) const
{
    // The bold text in the header's font or the grid's, whichever is wider.
    QFont header = grdARAging->horizontalHeader()->font();
    header.setBold(true);
    QFont grid = grdARAging->font();
    grid.setBold(true);
    const QString text = grdARAging->TextMatrix(0, col);
    return std::max(QFontMetrics(header).horizontalAdvance(text),
        QFontMetrics(grid).horizontalAdvance(text));
}

void frmARAging::SpreadColumns()
{
    if (m_baseWidths.size() != grdARAging->Cols() || m_leastWidths.size() != m_baseWidths.size())
        return;
    const int room = grdARAging->viewport()->width();
    QList<int> widths = m_baseWidths;
    QList<int> least = m_leastWidths;
    int used = 0;
    for (int c = 0; c < widths.size(); ++c) {
        if (c > 0 && widths[c] > 0) {
            least[c] = std::max(least[c], HeadingWidth(c) + kHeadingMargins);
            widths[c] = std::max(widths[c], HeadingWidth(c) + kCellPadding);
        }
        used += widths[c];
    }
    if (used <= widths.value(0))
        return;
    if (room >= used) {
        // The fixed first column keeps its width; the others grow in proportion.
        const int fixed = widths.value(0);
        const double factor = double(room - fixed) / double(used - fixed);
        for (int c = 1; c < widths.size(); ++c)
            widths[c] = int(widths[c] * factor);
    } else {
        // Each column gives up a share of its spare width, the name only once the others
        // are down to their least.
        int over = used - room;
        const auto giveUp = [&](bool name) {
            int spare = 0;
            for (int c = 1; c < widths.size(); ++c)
                if ((c == kNameCol) == name)
                    spare += widths[c] - least[c];
            if (spare <= 0 || over <= 0)
                return;
            const int taken = std::min(over, spare);
            int left = taken;
            for (int c = 1; c < widths.size() && left > 0; ++c) {
                if ((c == kNameCol) != name)
                    continue;
                const int share = std::min(left,
                    int(std::ceil(double(widths[c] - least[c]) * taken / spare)));
                widths[c] -= share;
                left -= share;
            }
            over -= taken - left;
        };
        giveUp(false);
        giveUp(true);
    }
    for (int c = 1; c < widths.size(); ++c)
        if (m_baseWidths[c] > 0)
            grdARAging->setColumnWidth(c, widths[c]);
}

bool frmARAging::ReadRows(AgingView view, QList<AgingRow>& rows)
{
    switch (ReadAgingRows(view, txtAccountID->text(), rows)) {
    case AgingRead::Done:
        return true;
    case AgingRead::RowLimit:
        MsgBox(MessageText(343), vbOKOnly | vbExclamation, MessageText(21));
        return false;
    case AgingRead::Failed:
        MsgBox(QStringLiteral("The aging report could not be read.\n\n") + OnlineFailureReason(),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    return false;
}

void frmARAging::ShowLines(QList<QStringList> lines)
{
    // Nothing open is no row at all, not one empty row.
    if (std::all_of(lines.cbegin(), lines.cend(), [](const QStringList& line) {
            return std::all_of(line.cbegin(), line.cend(),
                [](const QString& cell) { return cell.trimmed().isEmpty(); });
        }))
        lines.clear();
    // The lines go in whole, as the grid keeps them: tens of thousands of trips are no
    // signal and no copy per cell.
    const int cols = grdARAging->Cols();
    QStringList heading;
    for (int c = 0; c < cols; ++c)
        heading << grdARAging->TextMatrix(0, c);
    std::vector<QStringList> records;
    records.reserve(lines.size());
    for (QStringList& line : lines) {
        if (line.size() > cols - 1)
            line.resize(cols - 1);
        line.prepend(QString());
        records.push_back(std::move(line));
    }
    lines.clear();
    // A column wants its longest text up to about 48 characters: a longer name is elided
    // (whole in its tooltip) rather than pushing the amounts off the screen. The texts of
    // the other columns are whole in any room. Only the texts of nearly the most characters
    // are measured: one of fewer than half as many is never the widest of these columns.
    const QFontMetrics metrics(grdARAging->font());
    const int longest = metrics.averageCharWidth() * kLongestShownChars;
    QList<bool> asked;
    for (int c = 0; c < m_baseWidths.size(); ++c)
        asked << (c > 0 && m_baseWidths[c] > 0);
    const QList<int> widths = ColumnMeter(grdARAging->font()).widest(records, asked);
    for (int c = 1; c < m_baseWidths.size(); ++c) {
        if (!asked[c])
            continue;
        const int widest = widths[c];
        const int wanted = std::min(widest, longest) + kCellPadding;
        m_baseWidths[c] = std::max(m_baseWidths[c], wanted);
        if (c != kNameCol)
            m_leastWidths[c] = std::max(m_leastWidths[c], wanted);
    }
    grdARAging->gridModel()->setTable(heading, std::move(records));
    SpreadColumns();
}

void frmARAging::BuildAgingSummary()
{
    SetUpGrid(AgingView::Summary);
    QList<AgingRow> rows;
    if (ReadRows(AgingView::Summary, rows))
        ShowLines(AgingSummaryLines(rows, Today()));
}

void frmARAging::BuildAgingByInvoice()
{
    SetUpGrid(AgingView::ByInvoice);
    QList<AgingRow> rows;
    if (ReadRows(AgingView::ByInvoice, rows))
        ShowLines(AgingInvoiceLines(rows, Today(), CurrentDisplayOptions().appDateFormat));
}

void frmARAging::BuildAgingByOrder()
{
    SetUpGrid(AgingView::ByOrder);
    QList<AgingRow> rows;
    if (ReadRows(AgingView::ByOrder, rows))
        ShowLines(AgingOrderLines(std::move(rows), Today(), CurrentDisplayOptions().appDateFormat));
}

void frmARAging::RefreshAging()
{
    // The last run's lines go at once; emptying them cell by cell first would show nothing
    // more.
    grdARAging->setRows(1);
    grdARAging->Clear();
    // The template reads its captions from the labels prepared here.
    PrepareReportLabels(gstrLanguage, QStringLiteral("RPT_ARAging"));
    m_builtView = SelectedView();
    switch (m_builtView) {
    case AgingView::Summary:
        BuildAgingSummary();
        break;
    case AgingView::ByInvoice:
        BuildAgingByInvoice();
        break;
    case AgingView::ByOrder:
        BuildAgingByOrder();
        break;
    }
    TranslateHierFlexGridHeaders(this, grdARAging, gstrLanguage);
}

void frmARAging::ShowAgingReport()
{
    // Each row's stored texts read from the grid at once, in place of its cells and then a
    // copy of those kept.
    const AgingView selected = SelectedView();
    QList<QStringList> rows;
    rows.reserve(grdARAging->Rows() + 2);
    for (int r = 0; r < grdARAging->Rows(); ++r) {
        QStringList& texts = rows.emplace_back();
        texts.reserve(9);
        for (int c = 1; c <= 9; ++c)
            texts << (AgingColumnStored(c, selected) ? grdARAging->TextMatrix(r, c) : QString());
    }
    // The total stands under the lines, apart from them by an empty line.
    if (const QStringList total = AgingTotalTexts(rows, m_builtView); !total.isEmpty()) {
        if (!rows.last().join(QString()).trimmed().isEmpty())
            rows << QStringList(9);
        rows << total;
    }
    // Printing goes on without the rows it could not store, as the report shows.
    if (gdbInvoice && gdbInvoice->isOpen())
        StoreAgingTable(*gdbInvoice, rows);
    // Only printed: laid out page by page as it prints, never all its pages held at once.
    PrepareCrystalReport(programfolder::Path() + QStringLiteral("\\ARAging.rpt"),
        QStringLiteral("SELECT * FROM ARAging ORDER BY LineID"),
        programfolder::Path() + QStringLiteral("\\invoice.mdb"), CRViewer);
}

void frmARAging::PrintAgingReport()
{
    // The printer is asked first: staging and laying out thousands of lines waits for the
    // clerk's choice, and a cancelled print costs nothing.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintAgingReportTo(printer);
}

void frmARAging::PrintAgingReportTo(QPrinter& printer)
{
    // Laying out and printing thousands of lines takes a while: shown as it goes.
    ReportRunProgress progress(CRViewer, QStringLiteral("Print"),
        QStringLiteral("Storing the aging lines..."),
        QStringLiteral("Laying out the aging report: line %1 of %2..."),
        QStringLiteral("Printing page %1 of %2..."));
    progress.dialog().setObjectName(QStringLiteral("dlgAgingPrintProgress"));
    {
        WaitCursor wait;
        ShowAgingReport();
        if (!progress.wasCanceled())
            CRViewer->printReport(printer);
    }
}

void frmARAging::cmdAccount_Click()
{
    const QString picked = PickAccount();
    if (!picked.isEmpty())
        txtAccountID->setText(picked);
}

void frmARAging::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1: {
        WaitCursor wait;
        RefreshAging();
        toolbarButtons[1]->setEnabled(true);
        break;
    }
    case 2:
        PrintAgingReport(); // the wait cursor once the printer is chosen
        break;
    case 3:
        close();
        break;
    default:
        break;
    }
}
