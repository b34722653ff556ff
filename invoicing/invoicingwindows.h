#pragma once
// Puts the invoicing and e-mail windows into the window registry, so that the main window,
// the invoice runs and the failed-mail queue open them by name.
void RegisterInvoicingWindows();
