#pragma once
// A run-time error as the program's handlers know it: a number and a description.
// Shared procedures raise it where the design says "ends with a run-time error"; the
// handler at the top of a user action shows "<description>: <number>".
#include <QString>
#include <stdexcept>

class VbError : public std::runtime_error {
public:
    // The numbers the handlers tell apart.
    enum Number { Overflow = 6, TypeMismatch = 13, ServiceUnavailable = 10001 };

    VbError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), mNumber(number), mDescription(description)
    {
    }

    int number() const { return mNumber; }
    QString description() const { return mDescription; }
    // "<description>: <number>", as the handlers show it; a failure of the data service
    // is told in its own words, its number being the program's own.
    QString displayText() const
    {
        if (mNumber == ServiceUnavailable)
            return mDescription;
        return mDescription + QStringLiteral(": ") + QString::number(mNumber);
    }

private:
    int mNumber;
    QString mDescription;
};
