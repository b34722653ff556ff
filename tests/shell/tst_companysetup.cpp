/*
 * Checks how an installation gets its company id on a first start: typed in, newly obtained,
 * refused, or not to be had because the service is down. The set-up runs inside the first
 * Options() call after the window was unloaded, so each test queues its answers and prepares
 * registry and service host before that call. Afterwards it compares the prompts, the registry,
 * the global id and the company's own record. Ending the program is replaced by a counter, so a
 * test can see that the program would have quit. A small web server stands in for the service
 * where a particular reply is needed.
 */
#include "boxscreen.h"
#include "closedport.h"
#include "modMessages.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmOptions.h"
#include "globals.h"
#include "installation.h"
#include "modCompanySetup.h"
#include "modOptions.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programkeys.h"
#include "testenv.h"

#include <QScopeGuard>
#include <QLineEdit>
#include <QTcpServer>
#include <QtTest>

namespace {

// A web server that answers every page with one body, made the installation's service host.
class ReplyPeer {
public:
    explicit ReplyPeer(const QByteArray& body)
    {
        // Without a port number the system picks a free one, and the next line makes it the
        // service host. The setting outlasts this object; init() puts the fixture's host back
        // before the next test.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        installation::SetValue(
            "Installation", "ServiceHost", QString("127.0.0.1:%1").arg(m_server.serverPort()));
        // The body is captured by value, because requests arrive long after the constructor's
        // argument is gone.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, body] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            // The request is read and thrown away, so any page gets the same answer.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
                socket->readAll();
                // The length is sent for an empty body too, as 0, so the client sees a complete
                // reply with nothing in it.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }

private:
    QTcpServer m_server;
};

} // namespace

class TestCompanySetup : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    // Goes up by one each time the program would have ended; init() sets it back to 0.
    int m_ends = 0;

    // Joins both descriptions with a bar, counting rows and columns from 1, so one comparison
    // covers the id and its "RegistryText" mark.
    QString StoredHashId(const QString& company)
    {
        QueryResult rows;
        GetOnlineRecords(company,
            "SELECT Description1, Description2 FROM UserDefinedCodes WHERE System = 'RG' "
            "AND Code = 'txtCompanyHashID'",
            rows);
        return rows(1, 1) + "|" + rows(1, 2);
    }
    void VerifyNothingStored()
    {
        QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), QString());
        // Giving up must end the program exactly once, besides leaving the registry empty.
        QCOMPARE(m_ends, 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        gastrMessages.clear();
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
        SetProgramEnd([this] { ++m_ends; });
    }

    void init()
    {
        // Options() loads the window only when it is not there already, and the set-up comes with
        // loading. Without this a later test would get the finished window and no set-up.
        UnloadOptions();
        msgbox::ClearShown();
        m_ends = 0;
        // The id is cleared in the global and in the registry, so each test begins as a first
        // start unless it names a company itself.
        gstrCompanyID.clear();
        SetRegistryValue(kProgramKey, "txtLocationDB", "");
        installation::SetValue("Installation", "ServiceHost", m_service.host());
    }

    void existingIdIsValidatedAndStoredEverywhere()
    {
        const QString company = m_service.createCompany();
        // Stored before the office joins, so that finding it in the options window later proves
        // the company's settings were read.
        QVERIFY(ExecuteOnlineSQL(
            company, "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtGSTReg', 'REG-7', '')")
                    .startsWith("OK"));
        // Yes says there is an id already, and the input box then takes it. Both must be queued
        // first, since Options() asks while it loads.
        msgbox::QueueAnswer(vbYes);
        // Blanks around the typed id are dropped: the bare id is what ends up in all the places
        // checked below.
        msgbox::QueueInput("  " + company + " ");
        frmOptions& options = Options();
        QCOMPARE(m_ends, 0);
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "message 348", "message 344" }));
        QCOMPARE(msgbox::Shown().first().title, QString("message 345"));
        QCOMPARE(gstrCompanyID, company);
        QCOMPARE(options.txtCompanyHashID->text(), company);
        QCOMPARE(options.txtLocationDB->text(), company);
        QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), company);
        QCOMPARE(StoredHashId(company), company + "|RegistryText");
        // The existing company's settings were loaded.
        QCOMPARE(options.txtGSTReg->text(), QString("REG-7"));
    }

    void newIdIsObtainedAndItsDatabaseCreated()
    {
        // No asks the service for a new id, with nothing to type.
        msgbox::QueueAnswer(vbNo);
        frmOptions& options = Options();
        QCOMPARE(m_ends, 0);
        const QString id = gstrCompanyID;
        QVERIFY(IsWellFormedCompanyId(id));
        QCOMPARE(options.txtCompanyHashID->text(), id);
        QCOMPARE(options.txtLocationDB->text(), id);
        QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), id);
        // The service itself must know the new id, not just this computer.
        QVERIFY(ValidateCompanyID(id));
        QCOMPARE(StoredHashId(id), id + "|RegistryText");
    }

    void refusedIdEndsTheProgram_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("prompts");
        // The question whether there is an id and the box to type it in come first in all four
        // cases.
        const QStringList asked { "message 348", "message 344" };
        // A refused id says what is wrong; Cancel then quits.
        QTest::newRow("unknown") << "nosuchcompany" << asked + QStringList { "problem" };
        QTest::newRow("not an id") << "../../etc/passwd" << asked + QStringList { "problem" };
        // Nothing typed, or only blanks, ends the program at once without saying that the id is
        // wrong.
        QTest::newRow("empty") << "" << asked;
        QTest::newRow("blanks") << "   " << asked;
    }
    void refusedIdEndsTheProgram()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, prompts);
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueInput(typed);
        // "problem" holds the place of the long message, which is worked out here because its text
        // depends on the service in use.
        if (prompts.last() == "problem") {
            msgbox::QueueAnswer(vbCancel);
            prompts.last() = "message 346 " + InstanceIdProblem(typed)
                + "\n\nRetry types it again; Cancel quits the program.";
        }
        Options();
        QCOMPARE(msgbox::ShownPrompts(), prompts);
        VerifyNothingStored();
    }

    // The message says which: no id at all, or one the service does not hold.
    void instanceIdProblemSaysWhat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("begins");
        // At 7 characters the length is within 5 to 32, so the blank is what makes this one fail.
        QTest::newRow("a blank inside") << "abc de1"
                                        << "\"abc de1\" is not an Instance ID: an Instance ID "
                                           "is 5 to 32 letters, digits, \"-\" or \"_\"";
        // Three characters are under the least length of 5.
        QTest::newRow("too short") << "abc" << "\"abc\" is not an Instance ID";
        // Well formed at 13 characters, so the service has to be asked, and the message begins
        // with the service instead of the id.
        QTest::newRow("not held") << "nosuchcompany" << "The data service at ";
    }
    void instanceIdProblemSaysWhat()
    {
        QFETCH(QString, typed);
        QFETCH(QString, begins);
        const QString problem = InstanceIdProblem(typed);
        QVERIFY2(problem.startsWith(begins), qPrintable(problem));
        QVERIFY2(problem.contains("Options, Defaults tab"), qPrintable(problem));
        // An empty text means that the service holds the id.
        QVERIFY(InstanceIdProblem(m_service.createCompany()).isEmpty());
    }

    // A computer without the office's key is told so, and the Instance ID it typed, which
    // the service holds, is not called invalid.
    void aRefusedSignatureDoesNotBlameTheId()
    {
        const QString company = m_service.createCompany();
        const QString suffix = installation::Setting("SignatureSuffix");
        installation::SetValue("Installation", "SignatureSuffix", "NotTheOfficesKey0123456789ABCDEF");
        // Puts the right key back even when a failed check leaves the test early; later tests need
        // it to reach the service.
        const auto back = qScopeGuard(
            [&] { installation::SetValue("Installation", "SignatureSuffix", suffix); });
        // Starts as true, so the false checked below must have been set by the call.
        bool idAtFault = true;
        const QString problem = InstanceIdProblem(company, &idAtFault);
        QVERIFY2(problem.contains("does not hold the office's key"), qPrintable(problem));
        QVERIFY(!idAtFault);
        const QString prompt = InstanceIdRetryPrompt(problem, idAtFault);
        QVERIFY2(prompt.startsWith("The Instance ID could not be checked. "), qPrintable(prompt));
        QVERIFY(!prompt.contains(MessageText(346)));
        // With the office's key, one the service does not hold is the id's fault.
        installation::SetValue("Installation", "SignatureSuffix", suffix);
        // The flag is now false from the first call, so this also shows that it is set back to
        // true.
        QVERIFY(!InstanceIdProblem("nosuchcompany", &idAtFault).isEmpty());
        QVERIFY(idAtFault);
    }

    // A mistyped id is typed again, the box offering what was typed, and then joins.
    void mistypedIdIsTypedAgain()
    {
        const QString company = m_service.createCompany();
        msgbox::QueueAnswer(vbYes);
        // The four boxes are the question, the input with the wrong id, the retry question and the
        // second input. Index 3 below is that last box and index 2 the retry question.
        msgbox::QueueInput(company + "x");
        msgbox::QueueAnswer(vbRetry);
        msgbox::QueueInput(company);
        frmOptions& options = Options();
        QCOMPARE(m_ends, 0);
        QCOMPARE(msgbox::Shown().size(), 4);
        QCOMPARE(msgbox::Shown()[3].defaultText, company + "x");
        // Copied, because ClearShown() on the next line empties the list it comes from.
        msgbox::Box retry = msgbox::Shown()[2];
        msgbox::ClearShown();
        // The retry question as the clerk meets it.
        if (!qEnvironmentVariable("TAVELLE_SCREENS").isEmpty()) {
            msgbox::QueueAnswer(vbRetry);
            (void)MsgBox(retry.prompt, retry.buttons, retry.title);
            SaveBoxScreen(nullptr, "firststart-instanceid-mistyped");
        }
        QCOMPARE(gstrCompanyID, company);
        QCOMPARE(options.txtCompanyHashID->text(), company);
        QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), company);
    }

    void unusableNewIdStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("error page") << QByteArray("<html>Server Error</html>");
        QTest::newRow("empty reply") << QByteArray("");
    }
    void unusableNewIdStoresNothing()
    {
        QFETCH(QByteArray, reply);
        // Has to exist before Options(), because it changes the service host that the set-up will
        // ask.
        ReplyPeer peer(reply);
        msgbox::QueueAnswer(vbNo);
        Options();
        // One box is the question, the other the failure; neither an error page nor an empty reply
        // may be taken for an id.
        QCOMPARE(msgbox::ShownPrompts().size(), 2);
        QVERIFY(msgbox::ShownPrompts().last().contains("could not be obtained"));
        VerifyNothingStored();
    }

    // Without the service nothing can be asked of a company: a first start and a start of an
    // installation that names one both say which service is missing, and nothing is created.
    void unreachableServiceIsNamedNotAsked_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("retries");
        QTest::newRow("first start") << false << 0;
        QTest::newRow("installation names a company") << true << 0;
        QTest::newRow("retried, still down") << true << 2;
    }
    void unreachableServiceIsNamedNotAsked()
    {
        QFETCH(bool, named);
        QFETCH(int, retries);
        // Nothing listens at this address, so connecting fails.
        const QString host = ClosedPortHost();
        QVERIFY(!host.isEmpty());
        installation::SetValue("Installation", "ServiceHost", host);
        if (named) {
            // An installation that names a company has the id in both places.
            gstrCompanyID = "ABCDE12345";
            SetRegistryValue(kProgramKey, "txtLocationDB", gstrCompanyID);
        }
        for (int i = 0; i < retries; ++i)
            msgbox::QueueAnswer(vbRetry);
        // Each Retry tries again and brings the box back until Cancel ends it: 2 retries make 3
        // boxes.
        msgbox::QueueAnswer(vbCancel);
        Options();
        QCOMPARE(msgbox::Shown().size(), retries + 1);
        for (const msgbox::Box& box : msgbox::Shown()) {
            QVERIFY2(box.prompt.contains(host), qPrintable(box.prompt));
            // The lowest three bits of the value say which buttons the box has; an icon is added
            // in higher bits and is masked off here.
            QCOMPARE(box.buttons & 7, int(vbRetryCancel));
        }
        QCOMPARE(m_ends, 1);
        // A failed start must not wipe a company that was already stored.
        QCOMPARE(GetRegistryValue(kProgramKey, "txtLocationDB"), named ? gstrCompanyID : QString());
    }

    void setUpRunsOnlyForShortIds_data()
    {
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<bool>("asks");
        // Five characters are enough, four are not. The length looked at is that of the id in the
        // company's own record, while the registry names a full id in each case.
        QTest::newRow("five characters") << "ABCDE" << false;
        QTest::newRow("five with blanks") << " ABCDE " << false;
        QTest::newRow("four characters") << "ABCD" << true;
    }
    void setUpRunsOnlyForShortIds()
    {
        QFETCH(QString, storedId);
        QFETCH(bool, asks);
        const QString company = m_service.createCompany();
        QVERIFY(ExecuteOnlineSQL(company,
            QString("INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '%1', '')")
                .arg(storedId))
                    .startsWith("OK"));
        gstrCompanyID = company;
        SetRegistryValue(kProgramKey, "txtLocationDB", company);
        // Yes followed by an empty id ends the set-up, so a case that asks also counts one program
        // end.
        if (asks) {
            msgbox::QueueAnswer(vbYes);
            msgbox::QueueInput("");
        }
        Options();
        QCOMPARE(!msgbox::Shown().isEmpty(), asks);
        QCOMPARE(m_ends, asks ? 1 : 0);
    }

    void validatorWantsExactlyTrue_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("confirmed");
        // The reply is compared as it stands: other capitals or a line break at the end already
        // count as a refusal.
        QTest::newRow("True") << QByteArray("True") << true;
        QTest::newRow("lower case") << QByteArray("true") << false;
        QTest::newRow("line break") << QByteArray("True\r\n") << false;
        QTest::newRow("False") << QByteArray("False") << false;
    }
    void validatorWantsExactlyTrue()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, confirmed);
        // Must live until the check is done, as it is the service being asked.
        ReplyPeer peer(reply);
        QCOMPARE(ValidateCompanyID("ABCDE"), confirmed);
        QCOMPARE(msgbox::ShownPrompts(), confirmed ? QStringList() : QStringList { "message 346" });
    }

    // Unloads the window while the data service it works with still exists.
    void cleanupTestCase() { UnloadOptions(); }
};

TAVELLE_TEST_MAIN(TestCompanySetup)
#include "tst_companysetup.moc"
