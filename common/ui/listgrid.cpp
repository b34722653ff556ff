#include "listgrid.h"

#include "Tessalin.h"
#include "globals.h"
#include "modGrid.h"
#include "optionboxes.h"

void LoadListGrid(Tessalin* grid, const QString& sql, const QStringList& headings)
{
    grid->setSQL(sql);
    ApplyGridColours(grid);
    grid->setDatabaseID(option::LocationDB(gstrCompanyID));
    grid->InitGrid();
    grid->LoadGrid();
    const int cols = int(headings.size()) + 1;
    if (grid->Cols() < cols)
        grid->gridModel()->setCols(cols);
    for (int col = 1; col < cols; ++col)
        if (grid->TextMatrix(0, col).isEmpty())
            grid->setTextMatrix(0, col, headings[col - 1]);
}
