/*
 * Follows a driver's answer through a running data service: a signed link records it, a fetch
 * hands it to the office, and a delete removes what was handed out. The tests share one company,
 * so init drains it before each of them. Fetching changes state: the first fetch alone carries
 * address and driver, and a delete takes just the answers already fetched, so the order of calls
 * matters. Tampered links, outdated dispatches and unsigned requests are then sent to see them
 * refused, with a fetch to show what was or wasn't recorded.
 */
#include "answerlinks.h"
#include "confirmpages.h"
#include "dataservicefixture.h"
#include "dispatchmark.h"
#include "ansi.h"
#include "modDateFunctions.h"
#include "officescripts.h"
#include "testenv.h"

#include <QUrlQuery>

namespace {

// Builds the target of a signed link with a fixed dispatcher address. The last value, the dispatch
// mark, stays empty, which suits the reservations of initTestCase because they are stored without
// a mark.
QByteArray Answer(const QString& id, int reservation, const QString& action,
    const QString& status, const QString& driver = "Jo Ann Smith")
{
    return answerlinks::AnswerTarget(
        { id, reservation, "dispatch@example.com", driver, action, status, QString() });
}

} // namespace

// The confirmation service that the dispatch e-mails' response links and the office
// program's pull talk to.
class TestConfirmPages : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Set once in initTestCase and used by nearly every test, so an answer left behind by one
    // would show up in the next one's fetch.
    QString id;

    // Hands out the waiting answers, so calling it twice gives different text: the second result
    // lacks address and driver. A refusal comes back as text such as HTTP 403, which can't be
    // mistaken for an empty list and shows the code in a failed comparison.
    QByteArray fetch() const
    {
        const auto reply = service.get(answerlinks::FetchTarget(id));
        return reply.status == 200 ? reply.body : "HTTP " + QByteArray::number(reply.status);
    }
    // Removes only answers that an earlier fetch has handed out; call fetch first to empty the
    // company. A failed check in here is recorded, but returns only from this helper, not from the
    // test that called it.
    void removeHandedOut() const
    {
        QCOMPARE(service.get(answerlinks::DeleteTarget(id)).status, 200);
    }
    // The service answers a successful statement with text beginning OK||, so this prefix is the
    // test for success.
    void addReservation(int number) const
    {
        QVERIFY(service
                    .request(
                        id, "EXE", QString("INSERT INTO Reservations (ID) VALUES (%1)").arg(number))
                    .startsWith("OK||"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.start());
        id = service.createCompany();
        QVERIFY(!id.isEmpty());
        // Only these three exist at first, which leaves 999 free as the number of a reservation
        // that can't be found.
        for (int number : { 101, 102, 103 })
            addReservation(number);
    }
    // Qt Test calls this before every test function and every data row. The fetch has to come
    // first, since answers not yet handed out would survive the delete.
    void init()
    {
        fetch();
        removeHandedOut();
    }

    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Order Accepted"
                               << "Order Accepted";
        // Commas separate the fields of a fetched record and bars end it, so neither may remain in
        // a status. Outer blanks go too: the text loses its first and last blank, the comma and
        // the bar, but keeps the blanks between words.
        QTest::newRow("separators") << " On route, 5|min "
                                    << "On route 5min";
        // Just the angle brackets are dropped; the letters and the slash inside them stay, hence
        // bDone/b.
        QTest::newRow("markup") << "<b>Done</b>"
                                << "bDone/b";
        // Both characters of the line break vanish without a blank in their place, so the words
        // run together.
        QTest::newRow("line break") << "Job\r\nCompleted"
                                    << "JobCompleted";
        QTest::newRow("accents") << "Accepté"
                                 << "Accepté";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // toStdString yields UTF-8, so the accented row also checks that bytes above ASCII pass
        // through whole.
        QCOMPARE(QString::fromStdString(CleanAnswerText(text.toStdString())), stored);
    }

    void answersAreRecordedAndHandedOut()
    {
        auto reply = service.get(Answer(id, 101, "Accept", "Order Accepted"));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains("Order Accepted"));
        QVERIFY(reply.body.contains("#101"));
        // The acknowledgement link carries no e-mail and no driver; names in any case.
        const QByteArray sig = answerlinks::ServiceSignature(
            { id, 102, "", "", "AcknowledgeCancellation", "Cancel Seen", QString() }).toLatin1();
        // The signature was made for AcknowledgeCancellation, yet the link spells the action in
        // small letters. It must still be accepted, and the fetch below expects the mixed-case
        // spelling, not the one in the link.
        reply = service.get("/kp/confirm_status.asp?I=" + id.toLatin1()
            + "&R=102&A=acknowledgecancellation&ST=Cancel+Seen&SIG=" + sig);
        QCOMPARE(reply.status, 200);
        // The comma and the bar would break the record apart, so it must come back as Driver's
        // onroute.
        reply = service.get(Answer(id, 103, "OnRoute", "Driver's, on|route"));
        QCOMPARE(reply.status, 200);
        // The dispatcher's address and the driver go out with the first fetch only: one
        // station mails the dispatcher of each answer.
        QCOMPARE(fetch(),
            QByteArray("1,101,Order Accepted,Accept,,dispatch@example.com,Jo Ann Smith|"
                       "2,102,Cancel Seen,AcknowledgeCancellation,|"
                       "3,103,Driver's onroute,OnRoute,,dispatch@example.com,Jo Ann Smith|"));
        // Fetched again until deleted.
        QCOMPARE(fetch(),
            QByteArray("1,101,Order Accepted,Accept,|2,102,Cancel Seen,AcknowledgeCancellation,|"
                       "3,103,Driver's onroute,OnRoute,|"));
    }

    // The driver's page shows an answer in any script, in the UTF-8 it declares; a station
    // that asks for UTF-8 fetches the status exactly, an older one in Windows-1252.
    void answersInEveryScript_data() { AddOfficeScriptRows(); }
    void answersInEveryScript()
    {
        QFETCH(QString, text);
        const QString stored = QString(text).remove(','); // commas separate the fetch's fields
        // The text is sent as the driver's name as well, so both fields of the link carry the
        // script under test.
        const auto page = service.get(Answer(id, 101, "Accept", text, text));
        QCOMPARE(page.status, 200);
        QCOMPARE(page.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(page.body.contains("<meta charset=\"utf-8\">"));
        QVERIFY2(QString::fromUtf8(page.body).contains("&quot;" + stored + "&quot;"),
            page.body.constData());
        // The refusal page must declare UTF-8 just like the page of a recorded answer.
        const auto refused = service.get(Answer(id, 999, "Accept", text));
        QCOMPARE(refused.status, 404);
        QCOMPARE(refused.contentType, QByteArray("text/html; charset=utf-8"));

        const auto utf8 = service.get(answerlinks::FetchTarget(id) + "&cs=utf-8");
        QCOMPARE(utf8.contentType, QByteArray("text/plain; charset=utf-8"));
        // The first fetch adds the dispatcher and the driver; the status is what counts here.
        QVERIFY2(QString::fromUtf8(utf8.body).contains(",101," + stored + ",Accept,"),
            utf8.body.constData());
        // This is the second fetch, so the record stops after the empty mark and can be matched up
        // to its closing bar.
        QVERIFY(fetch().endsWith(ansi::Encode(QString(",101," + stored + ",Accept,|"))));
    }

    // Answer 101 is fetched, 102 arrives, and then the delete runs. It may take only 101, or the
    // office would lose an answer it never saw.
    void deleteKeepsAnswersThatCameAfterTheFetch()
    {
        QCOMPARE(service.get(Answer(id, 101, "Decline", "Declined")).status, 200);
        QCOMPARE(fetch().count('|'), 1);
        QCOMPARE(service.get(Answer(id, 102, "JobCompleted", "Completed")).status, 200);
        removeHandedOut();
        const QByteArray left = fetch();
        // Address and driver are still present, which shows that 102 had not been handed out
        // before. The leading number of the record is left out of the match.
        QVERIFY2(left.endsWith(",102,Completed,JobCompleted,,dispatch@example.com,Jo Ann Smith|"),
            left.constData());
        // Each record ends in one bar, so counting bars counts answers; 101 must be gone.
        QCOMPARE(left.count('|'), 1);
        removeHandedOut();
        QCOMPARE(fetch(), QByteArray());
    }

    void companiesAreKeptApart()
    {
        const QString other = service.createCompany();
        QVERIFY(!other.isEmpty());
        QCOMPARE(service.get(Answer(id, 101, "NoShow", "No Show")).status, 200);
        QCOMPARE(service.get(answerlinks::FetchTarget(other)).body, QByteArray());
        // A company with nothing to delete still gets 200, and the other company's answer must
        // outlast the call.
        QCOMPARE(service.get(answerlinks::DeleteTarget(other)).status, 200);
        QVERIFY(fetch().contains(",101,No Show,NoShow,,dispatch@example.com,Jo Ann Smith|"));
    }

    // Targets come in two forms. Those starting with a path are sent as they stand, while those
    // starting with an ampersand are only the tail of a link, which badLinks completes with the
    // company and a signature.
    void badLinks_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        const QByteArray i = "/kp/Confirm_Status.asp?i=";
        QTest::newRow("unknown company") << i + "NoSuchCompany&r=101&a=Accept&st=OK" << 404;
        QTest::newRow("id outside the folder") << i + "..%2F..%2Fx&r=101&a=Accept&st=OK" << 404;
        // Translation is refused like an unknown company, even with a delete as the action.
        QTest::newRow("shared translations") << i + "Translation&a=Delete" << 404;
        QTest::newRow("fetch of no company")
            << QByteArray("/kp/Confirm_Status_Get.asp?i=NoSuchCompany") << 404;
        QTest::newRow("no reservation number") << QByteArray("&a=Accept&st=OK") << 400;
        QTest::newRow("number with letters") << QByteArray("&r=12ab&a=Accept&st=OK") << 400;
        QTest::newRow("unknown action") << QByteArray("&r=101&a=Drop&st=OK") << 400;
        // The blank, the comma and the bar are all removed by the cleaning, so a status that looks
        // filled ends up empty and gets 400.
        QTest::newRow("empty status") << QByteArray("&r=101&a=Accept&st=%20,|") << 400;
        QTest::newRow("no such reservation") << QByteArray("&r=999&a=Accept&st=OK") << 404;
    }
    void badLinks()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        if (target.startsWith('&')) {
            // Signed by the service as a dispatch's link (an incomplete one it signs not), so
            // that what is refused is the link's content.
            const QUrlQuery query(QString::fromLatin1(target.mid(1)));
            // The signature covers the decoded status, so %20 has to become a blank before
            // signing.
            const QString value = query.queryItemValue("st", QUrl::FullyDecoded);
            // toLongLong gives 0 both for a missing number and for 12ab, because it accepts a text
            // only if all of it is a number. The link itself keeps the bad text.
            target = "/kp/Confirm_Status.asp?i=" + id.toLatin1() + target + "&sig="
                + answerlinks::ServiceSignature({ id, query.queryItemValue("r").toLongLong(), "",
                                                    "", query.queryItemValue("a"), value })
                      .toLatin1();
        }
        const auto reply = service.get(target);
        QCOMPARE(reply.status, status);
        QVERIFY(reply.body.contains('<'));
        // init left the company empty, so an empty fetch proves that the refused link recorded
        // nothing.
        QCOMPARE(fetch(), QByteArray());
    }

    // A changed link records nothing: not another reservation, driver, action or status,
    // nor a link without its signature or signed under another key.
    void forgedLinksRecordNothing_data()
    {
        // Each row is a replacement made in a genuine link. The ampersands on both sides tie the
        // match to one whole parameter.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("reservation") << QByteArray("&r=101&") << QByteArray("&r=102&");
        QTest::newRow("driver") << QByteArray("&dr=Jo%20Ann%20Smith&") << QByteArray("&dr=Ann%20Lee&");
        QTest::newRow("driver left out") << QByteArray("&dr=Jo%20Ann%20Smith&") << QByteArray("&");
        QTest::newRow("action") << QByteArray("&a=Accept&") << QByteArray("&a=Decline&");
        QTest::newRow("status") << QByteArray("&st=Accepted&") << QByteArray("&st=Declined&");
        QTest::newRow("address") << QByteArray("&em=dispatch%40example.com&") << QByteArray("&em=x%40y.z&");
        // Renaming the parameter leaves its value in the link, but no longer under the name sig.
        QTest::newRow("no signature") << QByteArray("&sig=") << QByteArray("&old=");
        // Puts a 0 in front of the genuine signature, making it one character longer and therefore
        // wrong.
        QTest::newRow("signature of another link") << QByteArray("&sig=") << QByteArray("&sig=0");
    }
    void forgedLinksRecordNothing()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        // A company of its own for each row: a genuine link records its answer once.
        const QString row = service.createCompany();
        QVERIFY(service.request(row, "EXE", "INSERT INTO Reservations (ID) VALUES (101)")
                    .startsWith("OK||"));
        const auto fetchRow = [&] { return service.get(answerlinks::FetchTarget(row)).body; };
        const QByteArray genuine = Answer(row, 101, "Accept", "Accepted");
        // Without this check, a pattern that no longer occurs would replace nothing, and the
        // untouched link would be sent as if it were the forged one.
        QVERIFY2(genuine.contains(from), genuine.constData());
        // replace works in place, so it is given a copy; the genuine link is needed again below.
        const auto reply = service.get(QByteArray(genuine).replace(from, to));
        QCOMPARE(reply.status, 403);
        QVERIFY(reply.body.contains("This response link is not valid."));
        QCOMPARE(fetchRow(), QByteArray());
        // The link as it was written records its answer.
        QCOMPARE(service.get(genuine).status, 200);
        const QByteArray recorded = fetchRow();
        QVERIFY2(recorded.endsWith(",101,Accepted,Accept,,dispatch@example.com,Jo Ann Smith|")
                && recorded.count('|') == 1,
            recorded.constData());
    }

    // An answer holds for the job's current dispatch while the job is as it was sent; a
    // link without a mark (made before dispatches were marked) only for a job never marked.
    void marksDecideWhichDispatchIsAnswered_data()
    {
        QTest::addColumn<QString>("stored"); // "current": the mark of the job as it stands
        QTest::addColumn<QString>("linked");
        QTest::addColumn<QString>("changeAfter"); // what the office changed since
        QTest::addColumn<int>("status");
        QTest::newRow("current dispatch") << "current" << "current" << "" << 200;
        // Turning To 1 into a small-letter text with outer blanks must leave the digest as it was,
        // so the driver's answer still counts.
        QTest::newRow("changed in blanks and case only")
            << "current" << "current" << "txtAddressTo1 = ' to 1 '" << 200;
        QTest::newRow("earlier dispatch") << "current" << "1-0123456789ab" << "" << 409;
        QTest::newRow("pickup moved since") << "current" << "current" << "txtPickupTime1 = '20:15'"
                                            << 409;
        QTest::newRow("other day since") << "current" << "current" << "EventDate = #12/16/2026#"
                                         << 409;
        QTest::newRow("other driver since") << "current" << "current" << "DriverID = 'Ann Lee'"
                                            << 409;
        QTest::newRow("unmarked link, marked job") << "current" << "" << "" << 409;
        QTest::newRow("unmarked link, unmarked job") << "" << "" << "" << 200;
        QTest::newRow("marked link, unmarked job") << "" << "1-0123456789ab" << "" << 409;
    }
    void marksDecideWhichDispatchIsAnswered()
    {
        QFETCH(QString, stored);
        QFETCH(QString, linked);
        QFETCH(QString, changeAfter);
        QFETCH(int, status);
        // Static, so it keeps counting from row to row: the first row uses reservation 501, the
        // next 502. All rows share one company, and each needs a reservation not yet inserted.
        static int number = 500;
        const int reservation = ++number;
        // Thirteen empty parts, of which three are filled to match the columns inserted below: 0
        // is the pickup time, 8 the first destination and 12 the driver. If a value here differs
        // from the inserted one, the mark no longer fits the job and the rows expecting 200 fail.
        QStringList parts(13);
        parts[0] = "19:30";
        parts[8] = "To 1";
        parts[12] = "Jo Ann Smith";
        // Made from an earlier mark numbered 1 and the digest of day and parts, so the new mark
        // must begin with 2. The day is the same 15 December 2026 that the INSERT writes.
        const QString mark = DispatchMarkFor(
            "1-000000000000", DispatchPartsDigest(DaySerial(QDate(2026, 12, 15)), parts));
        QCOMPARE(mark.left(2), QString("2-"));
        const QString storedMark = stored == "current" ? mark : stored;
        QVERIFY(service
                    .request(id, "EXE",
                        QString("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, "
                                "txtAddressTo1, DriverID, DispatchMark) VALUES (%1, #12/15/2026#, "
                                "'19:30', 'To 1', 'Jo Ann Smith', '%2')")
                            .arg(reservation)
                            .arg(storedMark))
                    .startsWith("OK||"));
        // Changes the job after its mark was stored and leaves the mark alone, as when the office
        // edits a job without sending it again. The service can notice this only by comparing the
        // job's present contents with the mark.
        if (!changeAfter.isEmpty())
            QVERIFY(service
                        .request(id, "EXE",
                            QString("UPDATE Reservations SET %1 WHERE ID = %2")
                                .arg(changeAfter)
                                .arg(reservation))
                        .startsWith("OK||"));
        const QByteArray link = answerlinks::AnswerTarget({ id, reservation, "", "Jo Ann Smith",
            "Accept", "Accepted", linked == "current" ? mark : linked });
        const auto reply = service.get(link);
        QCOMPARE(reply.status, status);
        const QByteArray answers = fetch();
        if (status == 200) {
            QVERIFY(reply.body.contains("has been recorded"));
            // The link carries no address, so even this first fetch ends the record after the mark
            // and leaves out the driver. For an unmarked link the mark's field is empty.
            QVERIFY2(answers.endsWith("," + QByteArray::number(reservation) + ",Accepted,Accept,"
                         + (linked == "current" ? mark.toLatin1() : QByteArray()) + "|")
                    && answers.count('|') == 1,
                answers.constData());
        } else {
            QVERIFY2(reply.body.contains("has changed since this message was sent"),
                reply.body.constData());
            QVERIFY(reply.body.contains("wait for the new dispatch message"));
            // A refused answer must leave no trace for the office to pull.
            QCOMPARE(answers, QByteArray());
        }
    }

    // Only the company's program, signing as for its statements, reads and deletes.
    void unsignedFetchAndDeleteRefused_data()
    {
        QTest::addColumn<QByteArray>("suffix");
        QTest::newRow("no signature") << QByteArray();
        QTest::newRow("another company's") << QByteArray("&md5=OTHER");
        QTest::newRow("not a signature") << QByteArray("&md5=00000000000000000000000000000000");
    }
    void unsignedFetchAndDeleteRefused()
    {
        QFETCH(QByteArray, suffix);
        // Swaps the placeholder for a signature made for a different company; the other rows don't
        // contain the word and stay as they are.
        suffix.replace("OTHER", DataServiceFixture::signature("NoSuchCompany").toLatin1());
        // A status of its own for each row: a link followed again records nothing.
        const QString status = QStringLiteral("Declined ") + QLatin1String(QTest::currentDataTag());
        QCOMPARE(service.get(Answer(id, 102, "Decline", status)).status, 200);
        const auto read = service.get("/kp/Confirm_Status_Get.asp?i=" + id.toLatin1() + suffix);
        QCOMPARE(read.status, 403);
        // The refusal must not give away the waiting answer in its text either.
        QVERIFY(!read.body.contains(",102,"));
        fetch(); // handed out: a delete would now remove it
        const auto removed = service.get("/kp/Confirm_Status.asp?i=" + id.toLatin1() + suffix + "&a=Delete");
        QCOMPARE(removed.status, 403);
        // The answer is still there after the refused delete. It was fetched just above, so
        // address and driver are missing and the record ends after the empty mark.
        QVERIFY(fetch().contains(",102," + status.toUtf8() + ",Decline,|"));
    }
};

TAVELLE_TEST_MAIN(TestConfirmPages)
#include "tst_confirmpages.moc"
