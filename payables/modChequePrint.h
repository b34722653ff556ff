#pragma once
// Cheque printing: the payee, the amount in words and in figures, the date and the memo at
// the layout's positions, on up to three copies of the cheque on one page; and the cheque
// date in the layout the user chose for cheques.
#include "modChequePrintLayout.h"

#include <QList>
#include <QString>

class QPrinter;

struct ChequeTexts {
    QString payee;
    QString amount; // a plain decimal text such as "1234.56", printed as it stands
    QString date;
    QString memo;
};

// One line of the page: its top-left corner in twips from the printable area's corner.
struct PrintedText {
    QString text;
    float x = 0;
    float y = 0;
};

// Whether the amount text says the same as its words: a plain decimal number ("1234.56",
// "12.5", ".50") with at most two decimals and below a trillion. "1,234.56" would read as 1
// and "10.125" would say more than the cents, so neither goes on a cheque.
bool IsChequeAmount(const QString& amount);

// The lines of one page in print order: for copy 1, then copy 2 and copy 3 when their Y is a
// number other than 0, the payee, the amount in words, the amount, the date and the memo.
QList<PrintedText> ChequePage(const ChequeLayout& layout, const ChequeTexts& texts);

// What came of a cheque's print: printed, or not with the words the window shows, after the
// printer's error number when the printer failed (482 "Printer error", 484 "No default
// printer is set up."); an amount refused has no number. No words: the print dialog was
// closed, and nothing is to be said.
struct ChequePrintOutcome {
    bool printed = false;
    int number = 0;
    QString told;
    explicit operator bool() const { return printed; }
};

// Prints the page (Arial 10 point) and ends the job. Not printed, with why: an amount that
// is no cheque amount, or the printer failed. The second form prints on the default printer
// and fails without one. Neither shows anything.
ChequePrintOutcome PrintCheque(QPrinter& printer, const ChequeLayout& layout, const ChequeTexts& texts);
ChequePrintOutcome PrintCheque(const ChequeLayout& layout, const ChequeTexts& texts);

// The per-user setting ChequeDateFormat: "YYYYMMDD" (also for none), "MMDDYYYY", "DDMMYYYY".
QString ChequeDateFormatSetting();
void SaveChequeDateFormatSetting(const QString& layout);

// The date text, read in the application date format ("MM/DD/YYYY" or "DD/MM/YYYY"), laid
// out with "/" in the cheque date layout; day and month get two digits. Another layout gives
// "", as does an empty text; a text that is not three numbers separated by "/" is
// printed as it stands. The second form reads the setting and the live options.
QString FormatChequeDate(
    const QString& dateText, const QString& chequeDateFormat, const QString& appDateFormat);
QString FormatChequeDate(const QString& dateText);
