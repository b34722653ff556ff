#include "invoicingwindows.h"

void RegisterInvoicingWindows()
{
    // The invoicing window registers here once it is built.
}
