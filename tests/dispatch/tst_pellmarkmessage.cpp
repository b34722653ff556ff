/*
 * Checks the texts Pellmark builds, comparing them with expected strings written out by hand; no
 * mail is sent and no database is read. SampleJob and Context supply one job and one set of
 * settings, BuildDriverMessage turns them into a message, and the tests compare its text, its
 * reservation ids and its HTML flag. SampleDetail, Link and Signed rebuild the pieces that several
 * expected texts share, so a change of layout is mended in one place. The later tests cover the
 * selection SQL, the parsing of command lines and the fallback texts in the same way, from plain
 * values to plain values.
 */
#include "modDriverMessage.h"
#include "modMessageText.h"
#include "modPellmarkCommandLine.h"
#include "responselinks.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>

namespace {

// The expected texts join their lines with CR LF, so a message that ended a line with a bare line
// feed would fail the whole-text comparisons.
const QString CRLF = QStringLiteral("\r\n");

// The values are picked to exercise rules: "&", "<W>" and the quotes need escaping in HTML, and of
// the four pickups and passengers some are empty, which must leave no line behind. Several tests
// copy this job and change one field, so a new value here reaches nearly all the expected texts.
DispatchJob SampleJob()
{
    DispatchJob j;
    j.ID = 345;
    j.EventDate = "5/7/2024";
    j.AccountID = "A100";
    j.txtFirstName = "Mary";
    j.txtLastName = "Major & Co";
    j.txtBillToPhone = "555-0100";
    j.txtBillToEmail = "mary@example.com";
    j.cboVehicleType = "Sedan";
    j.txtPickupTime = { "14:30", "", "", "18:05" };
    j.txtAddressFrom = { "YYZ Airport", "", "", "Hotel" };
    j.txtAddressTo = { "1 King St <W>", "", "", "Home" };
    j.cboAirline = "Air Canada";
    j.cboTerminal = "1";
    j.txtFlightNo = "AC 100";
    j.txtPassenger = { "Mary Major", "", "Tom", "" };
    j.txtSpecialInstructions = "Sign: \"Major\"";
    j.UserDefinedAmount1 = "0";
    j.UserDefinedRef1 = "555-0199";
    j.UserDefinedRef7 = "E1";
    return j;
}

// The hash id holds a blank so that its encoding as %20 shows in the links. The signing function
// uses the same "link key" as Signed below; if the two differed, the comparisons of whole links
// would fail.
MessageContext Context(bool responses)
{
    MessageContext c;
    c.texts = ShippedDispatchTexts();
    c.settings.hashId = "HASH 1";
    c.responses = responses;
    c.serverBase = "http://svc";
    c.linkSignature = [](const ResponseLinkValues& v) { return ResponseLinkSignature("link key", v); };
    return c;
}

// A link's query ending in its signature.
QString Signed(const QString& query, const ResponseLinkValues& values)
{
    // The query comes in already percent-encoded and with "&amp;" between its keys, but the
    // signature is computed over the raw values. Both arguments must therefore describe the same
    // link, once encoded and once plain.
    return query + "&amp;sig=" + ResponseLinkSignature("link key", values);
}

// The detailed block of SampleJob without its response section.
QString SampleDetail()
{
    // The date is padded from 5/7/2024 to 05/07/2024 and 14:30 becomes 02:30 PM. Pickups 2 and 3
    // are empty and vanish, yet the last one is still called Fourth, so a label follows the slot
    // and not the count. The second telephone, 555-0199, follows the first passenger only; Tom, in
    // slot 3, has none.
    return "<br><b>Date/Time:</b> 05/07/2024 -- 02:30 PM" + CRLF
        + "<br><b>Reservation #:</b> 345" + CRLF
        + "<br><b>Account:</b> A100 - Mary Major &amp; Co" + CRLF
        + "<br><b>Phone:</b> 555-0100" + CRLF
        + "<br><b>E-mail:</b> mary@example.com" + CRLF + CRLF + "<br><br>"
        + "<b><u>Itinerary</u></b>" + CRLF + CRLF + "<br><br><b>Vehicle:</b> Sedan" + CRLF + "<br>"
        + "<b>First Pickup: </b>&nbsp;&nbsp;&nbsp;02:30 PM<br>&nbsp;&nbsp;&nbsp;From\tYYZ Airport"
          "<br>&nbsp;&nbsp;&nbsp;To 1 King St &lt;W&gt;" + CRLF + "<br>"
        + "<b>Fourth Pickup:</b> &nbsp;&nbsp;&nbsp;06:05 PM<br>&nbsp;&nbsp;&nbsp;From\tHotel"
          "<br>&nbsp;&nbsp;&nbsp;To Home" + CRLF + "<br>"
        + CRLF + "<br>"
        + "<b>Airline:</b> Air Canada\tTerminal: 1\tFlight #: AC 100" + CRLF + "<br>"
        + "<b>Passenger:</b> " + CRLF + "<br>Mary Major - 555-0199" + CRLF + "<br>"
        + "\tEmployee ID: E1" + CRLF + "<br>"
        + "Tom" + CRLF + "<br>"
        + CRLF + "<br>"
        + "<b>Special Instructions: </b>Sign: &quot;Major&quot;" + CRLF + CRLF + "<br><br>";
}

// The query must already be escaped for an HTML attribute, since it is inserted as it stands. The
// closing part differs between links: accept, decline and acknowledge carry border=0 after the alt
// text, the other three do not.
QString Link(const QString& query, const QString& image, const QString& closing)
{
    return "<a href=\"http://svc/Kp/Confirm_Status.asp?" + query + "\"><img src=\"http://svc/Kp/Images/"
        + image + "English.gif\" " + closing + "></a>";
}

} // namespace

// The dispatch e-mail's body, its response links and the command lines of Pellmark.
class TestPellmarkMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty reservation text means the daily run, and together with the layout "Detail" it
    // brings both the blue heading with the driver's number and the line about today's jobs.
    // Without responses no link section stands between the rule and the details.
    void detailedDailyMessageWithHeading()
    {
        const DriverMessage m
            = BuildDriverMessage(Context(false), "John Smith", 12, "Detail", "", { SampleJob() });
        const QString expected = "<font face=Arial>" + CRLF + CRLF
            + "<b><i><font color=#0000FF>Driver Dispatch #12: John Smith" + CRLF + CRLF
            + "</font></i></b><br><br>" + "Your jobs for today:" + CRLF + CRLF + "<br><br>"
            + "<hr width=100%><br><br>" + CRLF + SampleDetail() + "</font>" + CRLF + CRLF;
        QCOMPARE(m.text, expected);
        // The ids tell the caller which reservations the text covers.
        QCOMPARE(m.ids, QList<qint32>({ 345 }));
        QVERIFY(m.html);
    }

    // Each row breaks one condition of the heading or the day line. The layout is compared with
    // regard to case, so "detail" gets no heading, and a reservation text of " 0" keeps the
    // heading but loses the day line.
    void otherLayoutsAreDetailedWithoutHeading_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("reservation");
        QTest::newRow("empty layout") << "" << "";
        QTest::newRow("small letters") << "detail" << "";
        QTest::newRow("reservation 0 with Detail: no day line") << "Detail" << " 0";
    }
    void otherLayoutsAreDetailedWithoutHeading()
    {
        QFETCH(QString, layout);
        QFETCH(QString, reservation);
        const DriverMessage m
            = BuildDriverMessage(Context(false), "John Smith", 12, layout, reservation, { SampleJob() });
        QVERIFY(!m.text.contains("Your jobs for today:"));
        QCOMPARE(m.text.contains("Driver Dispatch #12"), layout == "Detail");
        // Whatever the layout text, the message falls back to the same detailed block, closed by
        // its font tag and two line ends.
        QVERIFY(m.text.endsWith(SampleDetail() + "</font>" + CRLF + CRLF));
    }

    void summaryMessage()
    {
        MessageContext c = Context(true);
        const DriverMessage m = BuildDriverMessage(c, "Ann Lee", 13, "Summary", "", { SampleJob() });
        // The summary is plain text, so "&", "<W>" and the quotes stand unescaped and the date
        // keeps its stored form. Just the first pickup and the first passenger appear: neither
        // 18:05 nor Tom is there. No links are written, although the context allows responses.
        QCOMPARE(m.text,
            CRLF + CRLF + "------" + CRLF + "Date: 5/7/2024" + CRLF + "Customer: Mary Major & Co" + CRLF
                + "Pickup: 02:30 PM from YYZ Airport" + CRLF + "to 1 King St <W>" + CRLF + "Mary Major"
                + CRLF + "Airline: Air Canada\tTerminal: 1\tFlight: AC 100" + CRLF
                + "  Employee ID: E1" + CRLF + "Instructions: Sign: \"Major\"" + CRLF + CRLF);
        QVERIFY(!m.html);

        // The account instead of the name, no airport, no instructions: an empty part is left
        // out with its label.
        DispatchJob plain = SampleJob();
        // The sample's flag is "0", so once the address no longer speaks of an airport nothing
        // asks for the flight line, even though airline and flight number are still filled in.
        plain.txtAddressFrom[0] = "12 Elm St";
        plain.UserDefinedRef7.clear();
        plain.txtSpecialInstructions.clear();
        c.settings.suppressAcctName = "1";
        QString text = BuildDriverMessage(c, "Ann Lee", 13, "Summary", "", { plain }).text;
        QVERIFY(text.contains("Customer: A100" + CRLF));
        QVERIFY(!text.contains("Airline"));
        // The text now stops at the passenger, which also shows that the employee line went with
        // its empty value.
        QVERIFY(text.endsWith("Mary Major" + CRLF + CRLF + CRLF));
        QVERIFY(!text.contains("Instructions"));
        // The pre-arranged flag brings the flight line; so does "airport" in any case.
        plain.UserDefinedAmount1 = "1";
        QVERIFY(BuildDriverMessage(c, "A", 1, "Summary", "", { plain }).text.contains("Airline: "));
        // The flag has to be emptied first; otherwise it would bring the flight line by itself and
        // the address would not be tested.
        plain.UserDefinedAmount1.clear();
        plain.txtAddressFrom[0] = "Pearson aIrPoRt";
        QVERIFY(BuildDriverMessage(c, "A", 1, "Summary", "", { plain }).text.contains("Airline: "));
        c.settings.excludeSpcInstSMS = 1;
        QVERIFY(!BuildDriverMessage(c, "A", 1, "Summary", "", { plain }).text.contains("Instructions"));
    }

    // A job with no airline, no vehicle and no telephone: the driver reads neither the
    // editor's placeholders nor labels without a value, in either layout.
    void placeholdersAndEmptyPartsLeftOut_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("detailed") << "Detail";
        QTest::newRow("summary") << "Summary";
    }
    void placeholdersAndEmptyPartsLeftOut()
    {
        QFETCH(QString, layout);
        DispatchJob job = SampleJob();
        job.cboVehicleType = "-- Vehicle --";
        job.cboAirline = "-- No Airline --";
        job.cboTerminal = "";
        job.txtBillToPhone = "";
        // A single blank counts as empty. Were it taken as a number, the passenger line would read
        // "Mary Major - " with nothing after the dash, which is one of the texts looked for below.
        job.UserDefinedRef1 = " ";
        // The flag keeps the flight line in play, so the missing airline and terminal are left out
        // of a line that is still written for the flight number.
        job.UserDefinedAmount1 = "1";
        job.txtSpecialInstructions = "";
        const QString text = BuildDriverMessage(Context(false), "John Smith", 12, layout, "", { job }).text;
        // The pickup address "YYZ Airport" stays in the text, so the list looks for "Airline" and
        // not for a shorter stem that the address would match.
        for (const char* absent : { "-- Vehicle --", "-- No Airline --", "Vehicle:", "Airline",
                 "Terminal", "Phone", "Instructions", "Mary Major - " })
            QVERIFY2(!text.contains(QLatin1String(absent)), qPrintable(absent + (": " + text)));
        // The two layouts label the number differently, "Flight #:" and "Flight:", so just the
        // word they share is checked.
        QVERIFY(text.contains("Flight"));
        QVERIFY(text.contains("AC 100"));
    }

    void responseSectionOfAStandingReservation()
    {
        MessageContext c = Context(true);
        c.settings.dispatcherEmail = "desk@example.com";
        const DriverMessage m
            = BuildDriverMessage(c, "Jo Ann O'Neil", 12, "Detailed", "345", { SampleJob() });
        // The driver's name holds blanks and an apostrophe, which become %20 and %27, and the "@"
        // of the dispatcher's address becomes %40. These four keys open every link of the section;
        // action and status follow, then the signature.
        const QString query = "i=HASH%201&amp;r=345&amp;em=desk%40example.com&amp;dr=Jo%20Ann%20O%27Neil";
        // The signature takes the unencoded values in the fixed order hash id, reservation,
        // e-mail, driver, action, status. Action and status are passed apart because they can
        // differ, as in JobCompleted with Completed.
        const auto link = [&](const QString& action, const QString& status) {
            return Signed(query + "&amp;a=" + action + "&amp;st=" + status,
                { "HASH 1", 345, "desk@example.com", "Jo Ann O'Neil", action, status });
        };
        const QString section
            = "<b><i><font color=#0000FF>PLEASE SELECT A RESPONSE ACTION</font></i></b>:" + CRLF + CRLF
            + "<br><br>"
            + Link(link("Accept", "Accepted"), "_accept_", "alt=ACCEPT_ORDER border=0")
            + CRLF + " "
            + Link(link("Decline", "Declined"), "_decline_", "alt=DECLINE_ORDER border=0")
            + CRLF + " " + Link(link("OnRoute", "OnRoute"), "_onroute_", "alt=ON_ROUTE")
            + CRLF + " "
            + Link(link("JobCompleted", "Completed"), "_jobcompleted_", "alt=JOB_COMPLETED")
            + CRLF + " " + Link(link("NoShow", "NoShow"), "_noshow_", "alt=NO_SHOW") + CRLF
            + "<br>";
        // The links stand between the rule and the details, so the driver meets them before the
        // job itself. The layout "Detailed" brings no heading, which is why the text opens
        // straight with the rule.
        QCOMPARE(m.text,
            "<font face=Arial>" + CRLF + CRLF + "<hr width=100%><br><br>" + CRLF + section
                + SampleDetail() + "</font>" + CRLF + CRLF);
    }

    // The plain-text part of an HTML message: its words, a link as words and address, no tag.
    void plainTextPartOfADetailedMessage()
    {
        MessageContext c = Context(true);
        c.settings.dispatcherEmail = "desk@example.com";
        const DriverMessage m
            = BuildDriverMessage(c, "Jo Ann O'Neil", 12, "Detailed", "345", { SampleJob() });
        const QString text = PlainTextOfMessage(m.text);
        // After the entities are decoded one "<" is legitimate, the one in the address, so the
        // check allows angle brackets when that address is present.
        QVERIFY2(!text.contains('<') || text.contains("1 King St <W>"), qPrintable(text));
        QVERIFY2(!text.contains("&amp;") && !text.contains("&nbsp;") && !text.contains("<br"),
            qPrintable(text));
        const QStringList lines = text.split(CRLF);
        // The horizontal rule of the HTML turns into 40 dashes. The value() calls return an empty
        // string past the end, so a text that is too short fails a comparison instead of stopping
        // the program.
        QCOMPARE(lines.value(0), QString(40, '-'));
        QCOMPARE(lines.value(1), QString());
        QCOMPARE(lines.value(2), QString("PLEASE SELECT A RESPONSE ACTION:"));
        QCOMPARE(lines.value(3), QString());
        // Each link whole, its "&amp;" read as "&" (the signature that ends it included).
        QVERIFY2(lines.value(4).startsWith(
                     "ACCEPT ORDER: "
                     "http://svc/Kp/Confirm_Status.asp?i=HASH%201&r=345&em=desk%40example.com"
                     "&dr=Jo%20Ann%20O%27Neil&a=Accept&st=Accepted"),
            qPrintable(lines.value(4)));
        // The two blanks are the one inside "ACCEPT ORDER" and the one after the colon. A third
        // would mean that the address was broken up or left unencoded, and a mail program would
        // then cut the link short.
        QCOMPARE(lines.value(4).count(' '), 2);
        QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.startsWith(
                "NO SHOW: http://svc/Kp/Confirm_Status.asp?i=HASH%201&r=345&"
                "em=desk%40example.com&dr=Jo%20Ann%20O%27Neil&a=NoShow&st=NoShow");
        }));
        QVERIFY(lines.contains("Date/Time: 05/07/2024 -- 02:30 PM"));
        QVERIFY(lines.contains("Account: A100 - Mary Major & Co"));
        QVERIFY(lines.contains("To 1 King St <W>"));
        QVERIFY(lines.contains("Special Instructions: Sign: \"Major\""));
        // The breaks that close the HTML are cut down to a single line end.
        QVERIFY(text.endsWith("Sign: \"Major\"" + CRLF));
        // Breaks and line ends of the HTML both become new lines, so runs of them must shrink to
        // one blank line at most. The loop starts at 1 because each line is compared with the one
        // before it.
        for (int i = 1; i < lines.size(); ++i)
            QVERIFY2(!(lines[i].isEmpty() && lines[i - 1].isEmpty()), qPrintable(text));
    }

    void cancelledReservationGetsTheAcknowledgementOnly()
    {
        DispatchJob cancelled = SampleJob();
        // A date in this field is what makes a reservation cancelled; SampleJob leaves it empty.
        cancelled.UserDefinedRef10 = "5/1/2024";
        const QString text
            = BuildDriverMessage(Context(true), "John Smith", 12, "Detail", "345", { cancelled }).text;
        // The acknowledgement link leaves out the e-mail and driver keys altogether, and both are
        // signed as empty strings. The job's details still follow the notice, so the driver can
        // see which job was cancelled.
        const QString notice = "<hr width=100%><br><br>" + CRLF
            + "<B><FONT COLOR=#FF0000>THIS RESERVATION HAS BEEN CANCELLED</FONT></B><BR><BR>" + CRLF
            + CRLF + "<b><i><font color=#0000FF>Please acknowledge the cancellation</font></i></b>:"
            + CRLF + CRLF + "<br><br>"
            + Link(Signed("i=HASH%201&amp;r=345&amp;a=AcknowledgeCancellation&amp;st=Acknowledged",
                       { "HASH 1", 345, "", "", "AcknowledgeCancellation", "Acknowledged" }),
                "_acknowledgecancellation_", "alt=ACKNOWLEDGE_CANCELLATION border=0")
            + CRLF + "<br><br>" + SampleDetail();
        QVERIFY(text.contains(notice));
        QVERIFY(!text.contains("a=Accept"));
        // The daily run lists it like any other job: no notice, no links.
        const QString daily
            = BuildDriverMessage(Context(false), "John Smith", 12, "Detail", "", { cancelled }).text;
        QVERIFY(!daily.contains("CANCELLED"));
        QVERIFY(!daily.contains("<a href"));
    }

    void linkValuesAreEncoded()
    {
        MessageContext c = Context(true);
        // Text 14 is the status that an acceptance records, so changing it changes "st" and the
        // signed status while the action stays "Accept". Its "&" must become %26; left as it is,
        // it would end the value and start a new key.
        c.texts.Set(14, "On my way & co");
        c.settings.hashId = "a&b=c";
        // Without a dispatcher's address the "em" key stays in the link with an empty value,
        // unlike in the acknowledgement link.
        QCOMPARE(ResponseLink(c, ResponseAction::Accept, 7, "Jo \"J\" <x>"),
            Link(Signed("i=a%26b%3Dc&amp;r=7&amp;em=&amp;dr=Jo%20%22J%22%20%3Cx%3E&amp;a=Accept&amp;st=On%20my%20way%20%26%20co",
                     { "a&b=c", 7, "", "Jo \"J\" <x>", "Accept", "On my way & co" }),
                "_accept_", "alt=ACCEPT_ORDER border=0"));
    }

    // The signature the service checks: HMAC-SHA256 under the key over each value, UTF-8,
    // with its byte count before it, so a value moved from one key to the next signs
    // differently.
    void linkSignature()
    {
        // "Zoë Lee" has 7 characters but 8 bytes in UTF-8, so its count is 8. The empty e-mail
        // still adds "0:", which keeps its place in the sequence.
        const QByteArray message = "6:HASH 1" "3:345" "0:" "8:Zo\xc3\xab Lee" "6:Accept" "8:Accepted";
        const QString expected = QString::fromLatin1(
            QMessageAuthenticationCode::hash(message, "link key", QCryptographicHash::Sha256).toHex());
        const ResponseLinkValues values { "HASH 1", 345, "", QString::fromUtf8("Zo\xc3\xab Lee"),
            "Accept", "Accepted" };
        QCOMPARE(ResponseLinkSignature("link key", values), expected);
        QVERIFY(ResponseLinkSignatureHolds("link key", values, expected));
        QVERIFY(!ResponseLinkSignatureHolds("other key", values, expected));
        // An empty key is refused even for a signature computed with that same empty key, so a
        // missing key cannot make links pass.
        QVERIFY(!ResponseLinkSignatureHolds("", values, ResponseLinkSignature("", values)));
        // Joined without counts, "" and "Zoë Lee" give the same bytes as "Zo" and "ë Lee". With
        // counts the first pair reads "0:8:Zoë Lee" and the second "2:Zo6:ë Lee", so the old
        // signature no longer holds.
        ResponseLinkValues moved = values;
        moved.dispatcherEmail = "Zo";
        moved.driver = QString::fromUtf8("\xc3\xab Lee");
        QVERIFY(!ResponseLinkSignatureHolds("link key", moved, expected));
    }

    void twoReservationsNestTheirFonts()
    {
        DispatchJob second = SampleJob();
        second.ID = 346;
        const DriverMessage m = BuildDriverMessage(
            Context(false), "John Smith", 12, "Detailed", "", { SampleJob(), second });
        // Both font tags open together at the top, one for each job, and each job's block closes
        // one of them. The nesting looks odd but balances: two openings and two closings.
        QVERIFY(m.text.startsWith("<font face=Arial><font face=Arial>" + CRLF + CRLF + "<hr"));
        QVERIFY(m.text.contains(SampleDetail() + "</font>" + CRLF + CRLF + "<hr width=100%>"));
        QVERIFY(m.text.endsWith("</font>" + CRLF + CRLF));
        QCOMPARE(m.text.count("</font>"), 2);
        QCOMPARE(m.ids, QList<qint32>({ 345, 346 }));
    }

    void nothingSelectedIsTheMarker()
    {
        const DriverMessage m = BuildDriverMessage(Context(true), "John Smith", 12, "Detail", "", {});
        // An empty job list yields this fixed text in place of a message, with no ids and the HTML
        // flag off, even for the detailed layout.
        QCOMPARE(m.text, QString("XXXOOOXXX"));
        QVERIFY(m.ids.isEmpty());
        QVERIFY(!m.html);
    }

    void selections()
    {
        const QDate day(2026, 12, 14);
        QString sql = DriverMessageSQL("O'Neil", {}, "", false, day);
        // 14 December 2026 is day 46370 counted from 30 December 1899, and the SQL compares that
        // number. The apostrophe in the name is doubled, as SQL needs inside a quoted text.
        QVERIFY(sql.contains("FROM Reservations WHERE EventDate = 46370 AND DriverID = 'O''Neil' ORDER BY EventDate, txtPickupTime1"));
        sql = DriverMessageSQL("O'Neil", {}, " 0", true, day);
        // A reservation text of " 0" counts as no reservation, so the driver and date conditions
        // stay. Nz turns a Null cancellation into an empty text, which keeps such jobs in the
        // selection.
        QVERIFY(sql.contains("DriverID = 'O''Neil' AND Trim(Nz(UserDefinedRef10)) = '' ORDER BY"));
        sql = DriverMessageSQL("-- Driver --", { "-- Driver --", "Unassigned" }, "", false, day);
        // The brackets matter: AND binds tighter than OR, so without them the date would limit
        // just the first name. A job whose driver is blank or Null belongs to this group too.
        QVERIFY(sql.contains("EventDate = 46370 AND (DriverID = '-- Driver --' OR DriverID = 'Unassigned' OR Trim(Nz(DriverID)) = '')"));
        // One reservation whoever drives it, cancelled or not; text after the number is dropped.
        sql = DriverMessageSQL("John Smith", {}, "345' OR 1=1", true, day);
        QVERIFY(sql.endsWith("FROM Reservations WHERE ID = 345 ORDER BY EventDate, txtPickupTime1"));
        // Text without a leading number selects ID 0 and does not drop the condition, which would
        // have taken in every reservation.
        QVERIFY(DriverMessageSQL("x", {}, "abc", false, day).contains("WHERE ID = 0 ORDER"));
    }

    void commandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("driver");
        QTest::addColumn<QString>("reservation");
        const int daily = int(PellmarkMode::Daily), driver = int(PellmarkMode::Driver),
                  dispatch = int(PellmarkMode::Dispatch), setup = int(PellmarkMode::Setup);
        // An empty line and a line of blanks differ: the first is the daily run, the second opens
        // the set-up window. Any "#" in these rows means a dispatch, with or without numbers
        // around it, and text that does not start with a number, such as "hello 12", leads to
        // set-up.
        QTest::newRow("empty") << "" << daily << 0.0 << "";
        QTest::newRow("12") << "12" << driver << 12.0 << "";
        QTest::newRow("blanks around 12") << " 12 " << driver << 12.0 << "";
        QTest::newRow("12 #345") << "12 #345" << dispatch << 12.0 << "345";
        QTest::newRow("12#345") << "12#345" << dispatch << 12.0 << "345";
        QTest::newRow("12 # 345 blank") << "12 # 345 " << dispatch << 12.0 << "345";
        QTest::newRow("#345") << "#345" << dispatch << 0.0 << "345";
        QTest::newRow("lone #") << "#" << dispatch << 0.0 << "";
        QTest::newRow("blanks only") << "   " << setup << 0.0 << "";
        QTest::newRow("DEBUG") << "DEBUG" << setup << 0.0 << "";
        QTest::newRow("text") << "hello 12" << setup << 0.0 << "";
    }
    void commandLines()
    {
        QFETCH(QString, line);
        QFETCH(int, mode);
        QFETCH(double, driver);
        QFETCH(QString, reservation);
        const PellmarkCommand c = ParsePellmarkCommandLine(line);
        QCOMPARE(int(c.mode), mode);
        QCOMPARE(c.driverNumber, driver);
        QCOMPARE(c.reservationText, reservation);
    }

    void driverRows()
    {
        // No driver number means no VendorID condition, so all rows of type E are read.
        const QString all = DriverRowsSQL(ParsePellmarkCommandLine(""));
        QCOMPARE(all,
            QString("SELECT FirstName, LastName, VendorID, UserDefinedRef1, Email FROM VendorMaster "
                    "WHERE SearchType = 'E' ORDER BY VendorID"));
        // The number is written back as the text '12', not as 12.0, because VendorID is compared
        // as text. The reservation after "#" has no effect on which drivers are read.
        QVERIFY(DriverRowsSQL(ParsePellmarkCommandLine(" 12 #345"))
                    .endsWith("WHERE SearchType = 'E' and VendorID = '12' ORDER BY VendorID"));
    }

    void textsOfTheRunLanguage()
    {
        // A missing row takes the English text; a row with an empty text stays empty.
        const DispatchTextSet set = DispatchTextsFromRows({ { "14", " Accepté " }, { "42", "" } });
        QCOMPARE(set.Text(14), QString("Accepté"));
        QCOMPARE(set.Text(42), QString());
        QCOMPARE(set.Text(47), QString("Dispatched"));
        // A language is taken as it stands when it is a known one; unknown, empty or error texts
        // fall back to English.
        QCOMPARE(DispatchRunLanguage("Francais"), QString("Francais"));
        QCOMPARE(DispatchRunLanguage("Deutsch"), QString("English"));
        QCOMPARE(DispatchRunLanguage(""), QString("English"));
        QCOMPARE(DispatchRunLanguage("Invalid MD5"), QString("English"));
    }
};

TAVELLE_TEST_MAIN(TestPellmarkMessage)
#include "tst_pellmarkmessage.moc"
