#pragma once
// Puts the drivers', vendors' and payables' windows into the window registry, so that the
// main window opens them by name.
void RegisterPayablesWindows();

struct ChequePrintOutcome;

// Shows why a cheque was not printed, as the cheque windows do: a printer's failure with its
// number ("484: No default printer is set up."), anything else with the warning sign; a
// print dialog closed shows nothing.
void TellChequeNotPrinted(const ChequePrintOutcome& outcome);
