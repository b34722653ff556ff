/*
 * Loads a list grid and makes sure that it shows headings and, after a failed load, the reason.
 * LoadListGrid hands the grid its statement, colours and database before loading, then fills in
 * missing headings whether or not the load succeeded. The message is a label on the grid's
 * viewport, created at the first load and found again by its object name. A small event filter
 * owned by that label keeps it fitted to the viewport.
 */
#include "listgrid.h"

#include "Tessalin.h"
#include "globals.h"
#include "modGrid.h"
#include "optionboxes.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <algorithm>

namespace {

// Keeps the label across the top of the grid's rows as the grid is sized.
class LoadErrorPlacer : public QObject {
public:
    LoadErrorPlacer(QWidget* viewport, QLabel* label) : QObject(label), m_label(label)
    {
        viewport->installEventFilter(this);
    }
    // Leaves 8 pixels on each side: a viewport of 400 gives a label of 384, while a very narrow
    // one still gets 160. The height follows from the wrapped text at that width.
    static void Place(QLabel* label)
    {
        const QWidget* viewport = label->parentWidget();
        const int width = std::max(160, viewport->width() - 16);
        label->setGeometry(8, 8, width, label->heightForWidth(width));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_label->isVisible())
            Place(m_label);
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_label;
};

// The grid's own words over its rows, made once; hidden while the grid loads.
QLabel* LoadErrorLabel(Tessalin* grid)
{
    auto* label = grid->viewport()->findChild<QLabel*>(QStringLiteral("lblLoadError"),
        Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(grid->viewport());
        label->setObjectName(QStringLiteral("lblLoadError"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // Without a filled background the grid's rows would show through the words.
        label->setAutoFillBackground(true);
        label->setMargin(12);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 225));
        palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
        label->setPalette(palette);
        new LoadErrorPlacer(grid->viewport(), label);
    }
    return label;
}

} // namespace

bool LoadListGrid(Tessalin* grid, const QString& sql, const QStringList& headings)
{
    grid->setSQL(sql);
    ApplyGridColours(grid);
    grid->setDatabaseID(option::LocationDB(gstrCompanyID));
    grid->InitGrid();
    const bool loaded = grid->LoadGrid();
    // Column 0 has no entry in headings, so headings[0] belongs to column 1 and four headings need
    // five columns.
    const int cols = int(headings.size()) + 1;
    if (grid->Cols() < cols)
        grid->gridModel()->setCols(cols);
    for (int col = 1; col < cols; ++col)
        if (grid->TextMatrix(0, col).isEmpty())
            grid->setTextMatrix(0, col, headings[col - 1]);
    QLabel* label = LoadErrorLabel(grid);
    if (loaded) {
        label->hide();
        return true;
    }
    label->setText(QStringLiteral("The list could not be read: %1").arg(grid->LoadError()));
    label->show();
    // Placed after the text is set, since the height depends on it, and after show, since the
    // filter passes over a hidden label.
    LoadErrorPlacer::Place(label);
    label->raise();
    return false;
}
