#pragma once
// What the programs ask about the machine and the user: the Windows version the scheduled
// tasks are built for, the user and computer names, locale texts, the currency symbol, and
// opening a web address in the browser.
#include <QString>

// True when the Windows version's major number is below 6; the stand-in answers 10.0.
bool IsPreVistaWindows();
QString GetWindowsUserName();
QString GetMachineName();
// Locale item 6 (country name) or 20 (currency symbol) of the user's locale; the currency
// symbol is the one last given to SetCurrencySymbol by this user, when there is one, else the
// locale's, else "$".
QString GetLocaleString(int item);
QString GetUserLocaleInfo(int item);
// Keeps the symbol as this user's currency symbol; the machine's locale is not touched.
void SetCurrencySymbol(const QString& symbol);
// Opens the address in the desktop's browser; the command used, or "Error" when nothing
// could be started.
QString OpenUrlInBrowser(const QString& address);
