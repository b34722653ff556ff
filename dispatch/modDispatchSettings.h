#pragma once
// The 'RG' settings the dispatch programs read once at the start of a run.
#include <QString>

// A numeric setting: the number at the start of "0" and the text, halves to even; 0 for
// an empty or non-numeric text.
int DispatchSettingNumber(const QString& text);

// The stored value of the code; value keeps its default when none (or an empty one) is stored.
void ReadDispatchSetting(const char* code, QString& value);
// The same as a number: 0 when none is stored.
void ReadDispatchNumber(const char* code, int& value);

// Why the first setting read since the last call could not be read (the code and the
// reason), "" when the service answered every one; the record starts afresh.
QString TakeDispatchSettingFailure();

struct DispatchSettings;
// The dispatcher's address an answer link carries, so that the station taking the answer in
// mails the dispatcher: the dispatch recipient while "Receive Emails for Each Driver Dispatch
// Response" is ticked, else "".
QString DispatcherAnswerAddress(const DispatchSettings& dispatch);
