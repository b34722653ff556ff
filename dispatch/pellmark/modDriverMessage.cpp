#include "modDriverMessage.h"

#include "modDateFunctions.h"
#include "modDispatchValues.h"
#include "modResponseAddress.h"
#include "responselinks.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QUrl>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");
const QString kIndent = QStringLiteral("&nbsp;&nbsp;&nbsp;");

QString H(const QString& value)
{
    return value.toHtmlEscaped();
}

QString Encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

struct ActionForm {
    const char* name;
    int statusText;
    const char* image;
    const char* closing;
};

ActionForm FormOf(ResponseAction action)
{
    switch (action) {
    case ResponseAction::Accept:
        return { "Accept", 14, "_accept_", ".gif\" alt=ACCEPT_ORDER border=0></a>" };
    case ResponseAction::Decline:
        return { "Decline", 15, "_decline_", ".gif\" alt=DECLINE_ORDER border=0></a>" };
    case ResponseAction::OnRoute:
        return { "OnRoute", 16, "_onroute_", ".gif\" alt=ON_ROUTE></a>" };
    case ResponseAction::JobCompleted:
        return { "JobCompleted", 17, "_jobcompleted_", ".gif\" alt=JOB_COMPLETED></a>" };
    case ResponseAction::NoShow:
        return { "NoShow", 18, "_noshow_", ".gif\" alt=NO_SHOW></a>" };
    case ResponseAction::AcknowledgeCancellation:
        break;
    }
    return { "AcknowledgeCancellation", 13, "_acknowledgecancellation_",
        ".gif\" alt=ACKNOWLEDGE_CANCELLATION border=0></a>" };
}

QString Time(const MessageContext& c, const QString& stored)
{
    return H(ConvertDBTimeToStandard(stored, UsesStandardTime(c.settings)));
}

QString ResponseSection(const MessageContext& c, const DispatchJob& job, const QString& driver)
{
    const DispatchTextSet& t = c.texts;
    QString out;
    if (!vb::LTrim(job.UserDefinedRef10).isEmpty()) {
        out += QStringLiteral("<B><FONT COLOR=#FF0000>") + t.Text(11)
            + QStringLiteral("</FONT></B><BR><BR>") + kCrLf + kCrLf;
        out += QStringLiteral("<b><i><font color=#0000FF>") + t.Text(12)
            + QStringLiteral("</font></i></b>:") + kCrLf + kCrLf + QStringLiteral("<br><br>")
            + ResponseLink(c, ResponseAction::AcknowledgeCancellation, job.ID, driver,
                job.DispatchMark)
            + kCrLf
            + QStringLiteral("<br><br>");
        return out;
    }
    out += QStringLiteral("<b><i><font color=#0000FF>PLEASE SELECT A RESPONSE ACTION</font></i></b>:")
        + kCrLf + kCrLf + QStringLiteral("<br><br>");
    for (ResponseAction a : { ResponseAction::Accept, ResponseAction::Decline,
             ResponseAction::OnRoute, ResponseAction::JobCompleted })
        out += ResponseLink(c, a, job.ID, driver, job.DispatchMark) + kCrLf + QLatin1Char(' ');
    out += ResponseLink(c, ResponseAction::NoShow, job.ID, driver, job.DispatchMark) + kCrLf
        + QStringLiteral("<br>");
    return out;
}

QString DetailedBlock(const MessageContext& c, const DispatchJob& job, const QString& driver)
{
    const DispatchTextSet& t = c.texts;
    const auto bold = [](const QString& label, const char* after) {
        return QStringLiteral("<b>") + label + QLatin1String(after);
    };
    QString out = QStringLiteral("<hr width=100%><br><br>") + kCrLf;
    if (c.responses)
        out += ResponseSection(c, job, driver);
    const QString date = H(ReformatUserDateFormat(job.EventDate, c.settings.appDateFormat));
    const QString firstTime = Time(c, job.txtPickupTime[0]);
    // A part without a value (or with the editor's placeholder) is left out with its label.
    const QString phone = DriverValue(
        job.UserDefinedRef12.isEmpty() ? job.txtBillToPhone : job.UserDefinedRef12);
    out += QStringLiteral("<br>") + bold(t.Text(19), ":</b> ") + date + QStringLiteral(" -- ")
        + firstTime + kCrLf + QStringLiteral("<br>") + bold(t.Text(20), ":</b> ")
        + QString::number(job.ID) + kCrLf + QStringLiteral("<br>") + bold(t.Text(21), ":</b> ")
        + H(job.AccountID) + QStringLiteral(" - ") + H(job.txtFirstName) + QLatin1Char(' ')
        + H(job.txtLastName) + kCrLf + QStringLiteral("<br>");
    if (!phone.isEmpty())
        out += bold(t.Text(22), ":</b> ") + H(phone) + kCrLf + QStringLiteral("<br>");
    if (const QString email = DriverValue(job.txtBillToEmail);
        c.settings.excludeEmail != 1 && !email.isEmpty())
        out += bold(t.Text(23), ":</b> ") + H(email) + kCrLf + kCrLf + QStringLiteral("<br><br>");
    else
        out += QStringLiteral("<br>");
    out += QStringLiteral("<b><u>") + t.Text(24) + QStringLiteral("</u></b>") + kCrLf + kCrLf
        + QStringLiteral("<br><br>");
    if (const QString vehicle = DriverValue(job.cboVehicleType); !vehicle.isEmpty())
        out += bold(t.Text(25), ":</b> ") + H(vehicle) + kCrLf + QStringLiteral("<br>");
    const auto leg = [&](int j, const QString& label) {
        return QStringLiteral("<b>") + label + kIndent + Time(c, job.txtPickupTime[j])
            + QStringLiteral("<br>") + kIndent + t.Text(66) + kTab + H(job.txtAddressFrom[j])
            + QStringLiteral("<br>") + kIndent + t.Text(27) + QLatin1Char(' ')
            + H(job.txtAddressTo[j]) + kCrLf + QStringLiteral("<br>");
    };
    out += leg(0, t.Text(26) + QStringLiteral(": </b>"));
    const QString legLabels[] = { t.Text(28) + QStringLiteral(": </b>"),
        t.Text(29) + QStringLiteral(":</b> "), t.Text(30) + QStringLiteral(":</b> ") };
    for (int j = 1; j < 4; ++j)
        if (!vb::Trim(job.txtPickupTime[j]).isEmpty())
            out += leg(j, legLabels[j - 1]);
    out += kCrLf + QStringLiteral("<br>");
    if (const QString flight = DriverValue(job.txtFlightNo); !flight.isEmpty()) {
        QStringList parts;
        if (const QString airline = DriverValue(job.cboAirline); !airline.isEmpty())
            parts << bold(t.Text(31), ":</b> ") + H(airline);
        if (const QString terminal = DriverValue(job.cboTerminal); !terminal.isEmpty())
            parts << t.Text(32) + QStringLiteral(": ") + H(terminal);
        parts << t.Text(33) + QStringLiteral(" #: ") + H(flight);
        out += parts.join(kTab) + kCrLf + QStringLiteral("<br>");
    }
    if (!vb::Trim(job.txtPassenger[0]).isEmpty()) {
        const QString passengerPhone = DriverValue(job.UserDefinedRef1);
        out += bold(t.Text(34), ":</b> ") + kCrLf + QStringLiteral("<br>") + H(job.txtPassenger[0])
            + (passengerPhone.isEmpty() ? QString() : QStringLiteral(" - ") + H(passengerPhone))
            + kCrLf + QStringLiteral("<br>");
        if (const QString v = vb::LTrim(job.UserDefinedRef7); !v.isEmpty())
            out += kTab + t.Text(35) + QStringLiteral(": ") + H(v) + kCrLf + QStringLiteral("<br>");
        if (const QString v = vb::LTrim(job.UserDefinedRef8); !v.isEmpty())
            out += kTab + t.Text(36) + QStringLiteral(": ") + H(v) + kCrLf + QStringLiteral("<br>");
    }
    for (int p = 1; p < 4; ++p)
        if (!vb::Trim(job.txtPassenger[p]).isEmpty())
            out += H(job.txtPassenger[p]) + kCrLf + QStringLiteral("<br>");
    out += kCrLf + QStringLiteral("<br>");
    if (!vb::Trim(job.txtSpecialInstructions).isEmpty())
        out += bold(t.Text(37), ": </b>") + H(job.txtSpecialInstructions) + kCrLf + kCrLf
            + QStringLiteral("<br><br>");
    return out;
}

QString SummaryBlock(const MessageContext& c, const DispatchJob& job)
{
    const DispatchTextSet& t = c.texts;
    const QString colon = QStringLiteral(": ");
    QString out = QStringLiteral("------") + kCrLf;
    out += t.Text(38) + colon + job.EventDate + kCrLf;
    out += t.Text(39) + colon
        + (c.settings.suppressAcctName == QLatin1String("1")
                ? job.AccountID
                : job.txtFirstName + QLatin1Char(' ') + job.txtLastName)
        + kCrLf;
    out += t.Text(40) + colon + ConvertDBTimeToStandard(job.txtPickupTime[0], UsesStandardTime(c.settings))
        + QLatin1Char(' ') + t.Text(67) + QLatin1Char(' ') + job.txtAddressFrom[0] + kCrLf;
    if (const QString to = DriverValue(job.txtAddressTo[0]); !to.isEmpty())
        out += t.Text(41) + QLatin1Char(' ') + to + kCrLf;
    if (const QString passenger = DriverValue(job.txtPassenger[0]); !passenger.isEmpty())
        out += passenger + kCrLf;
    if (job.txtAddressFrom[0].toUpper().contains(t.Text(42)) || vb::Val(job.UserDefinedAmount1) == 1) {
        QStringList parts;
        for (const auto& [label, value] : { std::pair { 31, &job.cboAirline },
                 std::pair { 43, &job.cboTerminal }, std::pair { 33, &job.txtFlightNo } })
            if (const QString v = DriverValue(*value); !v.isEmpty())
                parts << t.Text(label) + colon + v;
        if (!parts.isEmpty())
            out += parts.join(kTab) + kCrLf;
    }
    if (const QString v = vb::LTrim(job.UserDefinedRef7); !v.isEmpty())
        out += QStringLiteral("  ") + t.Text(44) + colon + v + kCrLf;
    if (const QString v = vb::LTrim(job.UserDefinedRef8); !v.isEmpty())
        out += QStringLiteral("  ") + t.Text(45) + colon + v + kCrLf;
    if (const QString v = DriverValue(job.txtSpecialInstructions);
        c.settings.excludeSpcInstSMS != 1 && !v.isEmpty())
        out += t.Text(46) + colon + v;
    return out;
}

const QStringList kJobColumns = { "ID", "EventDate", "AccountID", "txtFirstName", "txtLastName",
    "txtBillToPhone", "txtBillToEmail", "cboVehicleType", "txtPickupTime1", "txtAddressFrom1",
    "txtAddressTo1", "txtPickupTime2", "txtAddressFrom2", "txtAddressTo2", "txtPickupTime3",
    "txtAddressFrom3", "txtAddressTo3", "txtPickupTime4", "txtAddressFrom4", "txtAddressTo4",
    "cboAirline", "cboTerminal", "txtFlightNo", "txtPassenger1", "txtPassenger2",
    "txtPassenger3", "txtPassenger4", "txtSpecialInstructions", "UserDefinedAmount1",
    "UserDefinedRef1", "UserDefinedRef7", "UserDefinedRef8", "UserDefinedRef10",
    "UserDefinedRef12" };

} // namespace

QList<DispatchJob> DispatchJobsFromResult(const QueryResult& rows)
{
    QList<DispatchJob> jobs;
    if (rows.IsNoRows() || rows.IsRowLimit())
        return jobs;
    for (int r = 1; r <= rows.Rows(); ++r) {
        int c = 0;
        const auto next = [&] { return rows.Value(r, ++c); };
        DispatchJob j;
        j.ID = vb::CLng(vb::Val(next())).value_or(0);
        j.EventDate = next();
        j.AccountID = next();
        j.txtFirstName = next();
        j.txtLastName = next();
        j.txtBillToPhone = next();
        j.txtBillToEmail = next();
        j.cboVehicleType = next();
        for (int leg = 0; leg < 4; ++leg) {
            j.txtPickupTime[leg] = next();
            j.txtAddressFrom[leg] = next();
            j.txtAddressTo[leg] = next();
        }
        j.cboAirline = next();
        j.cboTerminal = next();
        j.txtFlightNo = next();
        for (QString& p : j.txtPassenger)
            p = next();
        j.txtSpecialInstructions = next();
        j.UserDefinedAmount1 = next();
        j.UserDefinedRef1 = next();
        j.UserDefinedRef7 = next();
        j.UserDefinedRef8 = next();
        j.UserDefinedRef10 = next();
        j.UserDefinedRef12 = next();
        jobs << j;
    }
    return jobs;
}

QString DriverMessageSQL(const QString& driverName, const QStringList& unassigned,
    const QString& reservationText, bool excludeCancelled, const QDate& today)
{
    const QString select = QStringLiteral("SELECT ") + kJobColumns.join(QStringLiteral(", "))
        + QStringLiteral(" FROM Reservations WHERE ");
    const QString order = QStringLiteral(" ORDER BY EventDate, txtPickupTime1");
    const QString reservation = vb::LTrim(reservationText);
    if (!reservation.isEmpty() && reservation != QLatin1String("0"))
        return select + QStringLiteral("ID = ") + vb::CStr(vb::Val(reservationText)) + order;
    QString driver;
    if (unassigned.isEmpty())
        driver = QStringLiteral("DriverID = ") + SqlText(driverName);
    else {
        QStringList names;
        for (const QString& name : unassigned)
            names << QStringLiteral("DriverID = ") + SqlText(name);
        names << QStringLiteral("Trim(Nz(DriverID)) = ''");
        driver = QLatin1Char('(') + names.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    QString sql = select + QStringLiteral("EventDate = ") + QString::number(DaySerial(today))
        + QStringLiteral(" AND ") + driver;
    if (excludeCancelled)
        sql += QStringLiteral(" AND Trim(Nz(UserDefinedRef10)) = ''");
    return sql + order;
}

QString ResponseLink(const MessageContext& c, ResponseAction action, qint32 reservation,
    const QString& driverName, const QString& dispatchMark)
{
    const ActionForm form = FormOf(action);
    const bool acknowledgement = action == ResponseAction::AcknowledgeCancellation;
    const ResponseLinkValues values { c.settings.hashId, reservation,
        acknowledgement ? QString() : c.settings.dispatcherEmail,
        acknowledgement ? QString() : driverName, QLatin1String(form.name),
        c.texts.Text(form.statusText), dispatchMark };
    const QString href = ResponseLinkAddress(c.serverBase, values, c.linkSignature(values))
                             .replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    return QStringLiteral("<a href=\"") + href + QStringLiteral("\"><img src=\"") + c.serverBase
        + QStringLiteral("/Kp/Images/") + QLatin1String(form.image) + Encoded(c.settings.language)
        + QLatin1String(form.closing);
}

DriverMessage BuildDriverMessage(const MessageContext& c, const QString& driverName,
    qint32 driverNumber, const QString& layout, const QString& reservationText,
    const QList<DispatchJob>& jobs)
{
    DriverMessage message;
    if (jobs.isEmpty())
        return message;
    const DispatchTextSet& t = c.texts;
    QString buffer = kCrLf + kCrLf;
    if (layout == QLatin1String("Detail")) {
        buffer += QStringLiteral("<b><i><font color=#0000FF>") + t.Text(51) + QStringLiteral(" #")
            + QString::number(driverNumber) + QStringLiteral(": ") + H(driverName) + kCrLf + kCrLf
            + QStringLiteral("</font></i></b><br><br>");
        if (vb::Trim(reservationText).isEmpty())
            buffer += t.Text(64) + kCrLf + kCrLf + QStringLiteral("<br><br>");
    }
    for (const DispatchJob& job : jobs) {
        if (layout == QLatin1String("Summary"))
            buffer += SummaryBlock(c, job);
        else {
            buffer += DetailedBlock(c, job, driverName);
            // Each detailed job wraps everything before it once more, as drivers' mail
            // programs have always been shown it.
            buffer = QStringLiteral("<font face=Arial>") + buffer + QStringLiteral("</font>");
            message.html = true;
        }
        message.ids << job.ID;
        buffer += kCrLf + kCrLf;
    }
    message.text = buffer;
    return message;
}
