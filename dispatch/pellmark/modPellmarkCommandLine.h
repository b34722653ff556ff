#pragma once
// The command line chooses what a Pellmark run sends.
#include <QString>

enum class PellmarkMode {
    Daily, // empty: every employee driver's day, then the jobs without a driver
    Driver, // a number: that driver's day, with a closing box
    Dispatch, // holds "#": the reservation after it, to the driver before it (or the default address)
    Setup, // anything else, blanks only included: the mail set-up window
};

struct PellmarkCommand {
    QString commandLine;
    PellmarkMode mode = PellmarkMode::Daily;
    double driverNumber = 0;
    QString reservationText; // "" for a driver's day
};

PellmarkCommand ParsePellmarkCommandLine(const QString& commandLine);

// The employee drivers the run writes to: every one in the daily run, else the one numbered.
QString DriverRowsSQL(const PellmarkCommand& command);
