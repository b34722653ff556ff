#pragma once
// Puts the invoicing windows and procedures into the window and command registries, so
// that the main window opens them by name.
void RegisterInvoicingWindows();
