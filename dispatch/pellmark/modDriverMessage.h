#pragma once
// The body of one dispatch e-mail: the jobs of one driver for the day, or one
// reservation, in the driver's layout. "Detail" is HTML with a heading, any other layout
// but "Summary" the same without it, "Summary" a few plain lines per job. Runs started
// with a command line add response links, through which the driver answers.
#include "modDispatchTexts.h"
#include "modPellmarkSettings.h"
#include "queryresult.h"
#include "responselinks.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// A message buffer that holds this holds nothing to send.
inline const QString kNothingToSend = QStringLiteral("XXXOOOXXX");

// The columns of Reservations the message reads, in the order of DispatchJob.
struct DispatchJob {
    qint32 ID = 0;
    QString EventDate; // month/day/year, as the data service writes dates
    QString AccountID;
    QString txtFirstName;
    QString txtLastName;
    QString txtBillToPhone;
    QString txtBillToEmail;
    QString cboVehicleType;
    std::array<QString, 4> txtPickupTime;
    std::array<QString, 4> txtAddressFrom;
    std::array<QString, 4> txtAddressTo;
    QString cboAirline;
    QString cboTerminal;
    QString txtFlightNo;
    std::array<QString, 4> txtPassenger;
    QString txtSpecialInstructions;
    QString UserDefinedAmount1; // the pre-arranged flag, 1 when set
    QString UserDefinedRef1; // the first passenger's telephone
    QString UserDefinedRef7; // employee ID
    QString UserDefinedRef8; // cost centre
    QString UserDefinedRef10; // cancellation date, empty while the reservation stands
    QString UserDefinedRef12; // the passenger's mobile
    QString DispatchMark; // carried by the job's response links; set by the run, not selected
};
QList<DispatchJob> DispatchJobsFromResult(const QueryResult& rows);

// The day's jobs of the driver name (unassigned empty), or of the reservations without a
// driver (unassigned: the names that stand for none; a blank driver counts too); a
// reservation text other than "" or "0" selects that one reservation, whoever drives it.
// A Null cancellation date counts as not cancelled.
QString DriverMessageSQL(const QString& driverName, const QStringList& unassigned,
    const QString& reservationText, bool excludeCancelled, const QDate& today);

struct MessageContext {
    DispatchTextSet texts;
    PellmarkSettings settings;
    bool responses = false; // the program has a command line: response links and notices
    QString serverBase; // scheme and host of the response page and its images
    // The signature of a response link's values (ResponseLinkSigner::placeholder).
    std::function<QString(const ResponseLinkValues&)> linkSignature;
};

struct DriverMessage {
    QString text = kNothingToSend;
    QList<qint32> ids; // the reservations of the message, in order
    bool html = false; // a detailed block was written
};

// The message of the selected rows (driverName trimmed by the caller).
DriverMessage BuildDriverMessage(const MessageContext& context, const QString& driverName,
    qint32 driverNumber, const QString& layout, const QString& reservationText,
    const QList<DispatchJob>& jobs);

enum class ResponseAction { Accept, Decline, OnRoute, JobCompleted, NoShow, AcknowledgeCancellation };

// One anchor of the response section. Every value is percent-encoded (UTF-8) and the
// address is quoted, so a status text or name never cuts the link short; the last key,
// "sig", signs the values, so the service records only the answer the link was made for.
// The dispatch mark, when the job has one, is signed with the other values.
QString ResponseLink(const MessageContext& context, ResponseAction action, qint32 reservation,
    const QString& driverName, const QString& dispatchMark = {});
