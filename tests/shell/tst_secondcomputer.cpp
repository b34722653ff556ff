// A second computer joining the office over the office's network: another computer of its
// own (a network namespace), reaching the data service on an address that is not loopback.
// With the office's key and the service's pin it joins and reads; without either, or with
// plain HTTP, it is refused and told what to do; a stranger holding only the Instance ID
// reads nothing.
#include "boxscreen.h"
#include "cardprocessor.h"
#include "dataservicefixture.h"
#include "httpclient.h"
#include "installation.h"
#include "modCompanySetup.h"
#include "modMD5.h"
#include "othercomputer.h"
#include "processorfixture.h"
#include "programfolder.h"
#include "signature.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const QString kCountPage = QStringLiteral("/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp");

// The second computer's side, inside its namespace, on the program folder the test made:
// asks to join the company and, when it may, reads a count and looks a receipt up at the
// office's card processor. One line: "refused: <why>" or "joined <reply>; card <outcome>".
int RunSecondComputer(const QString& home, const QString& id, const QString& card)
{
    qputenv("TAVELLE_HOME", (home + QStringLiteral("/tavelle")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    int argc = 1;
    char name[] = "second";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    const QString problem = InstanceIdProblem(id);
    if (!problem.isEmpty()) {
        std::printf("refused: %s\n", qPrintable(problem));
        return 0;
    }
    const httpclient::Response reply = httpclient::Get(installation::ServiceBase() + kCountPage
        + QStringLiteral("?id=") + id + QStringLiteral("&md5=") + RequestSignature(id)
        + QStringLiteral("&axn=SEL&q=SELECT%20COUNT(*)%20FROM%20UserMaster"));
    cardprocessor::SetOfficeSource([id] { return cardprocessor::Office { id, CompanyCardKey(id) }; });
    const auto lookup = CreateCardTransaction(kXChargeProgId)->XCLookup(card, "1");
    std::printf("joined %s; card %s\n", reply.body.constData(),
        lookup.answered ? "answered" : qPrintable(lookup.result));
    return 0;
}

} // namespace

class TestSecondComputer : public QObject {
    Q_OBJECT

    // The office's service, answering the other computer on this computer's end of the pair
    // over HTTPS, with company m_id made beforehand over loopback.
    bool startOffice(const OtherComputer& other)
    {
        if (!m_service.start())
            return false;
        m_id = m_service.createCompany();
        m_service.stop();
        installation::SetValue("Installation", "ServiceScheme", "https");
        m_service.setListenAddress(other.officeAddress().toString());
        m_processor.setListenAddress(other.officeAddress().toString());
        return !m_id.isEmpty() && m_service.start(m_service.dataDir()) && !m_service.pin().isEmpty()
            && m_processor.start();
    }

    // The second computer's program folder before its first start: its settings as the
    // README has them typed, the office's key lines copied or not.
    QString secondComputer(const QString& scheme, const QString& pin, bool officeKey, bool wrongKey,
        bool cardPinned = true)
    {
        static int made = 0;
        const QString home = testenv::Dir() + QStringLiteral("/second-%1").arg(++made);
        QByteArray ini = "[Installation]\nServiceScheme=" + scheme.toUtf8()
            + "\nServiceHost=" + m_service.host().toUtf8() + "\nDataServicePin=" + pin.toUtf8()
            + "\n";
        if (cardPinned)
            ini += "CardProcessorFingerprint=" + m_processor.fingerprint().toUtf8() + "\n";
        if (officeKey) {
            ini += "SignaturePrefix=" + installation::Setting("SignaturePrefix").toUtf8() + "\n";
            ini += "SignatureSuffix="
                + (wrongKey ? QByteArray("NotTheOfficesSuffix")
                            : installation::Setting("SignatureSuffix").toUtf8())
                + "\n";
        }
        if (!testenv::WriteFile(home + "/tavelle/installation.ini", ini))
            return {};
        return home;
    }

    QString runThere(const OtherComputer& other, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(process, QCoreApplication::applicationFilePath(), arguments);
        if (!process.waitForFinished(90000))
            return QStringLiteral("no end");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    DataServiceFixture m_service;
    ProcessorFixture m_processor;
    QString m_id;

private Q_SLOTS:
    void joins_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("officeKey");
        QTest::addColumn<bool>("wrongKey");
        QTest::addColumn<bool>("cardPinned");
        QTest::addColumn<QString>("told");
        QTest::newRow("the key and both pins")
            << "https" << true << "" << true << false << true << "card answered";
        QTest::newRow("no key") << "https" << true << "" << false << false << true
                                << "does not hold the office's key";
        QTest::newRow("a wrong key") << "https" << true << "" << true << true << true
                                     << "does not hold the office's key";
        QTest::newRow("no pin") << "https" << false << "" << true << false << true << "is not pinned";
        QTest::newRow("another pin")
            << "https" << false << "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" << true
            << false << true << "not the one pinned";
        QTest::newRow("plain http") << "http" << true << "" << true << false << true << "only over TLS";
        QTest::newRow("no card processor pin")
            << "https" << true << "" << true << false << false << "certificate is not pinned";
    }
    void joins()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, pinned);
        QFETCH(QString, pin);
        QFETCH(bool, officeKey);
        QFETCH(bool, wrongKey);
        QFETCH(bool, cardPinned);
        QFETCH(QString, told);
        OTHER_COMPUTER_OR_SKIP(other);
        QVERIFY(startOffice(other));
        const QString home
            = secondComputer(scheme, pinned ? m_service.pin() : pin, officeKey, wrongKey, cardPinned);
        QVERIFY(!home.isEmpty());
        const QString answer = runThere(other,
            testenv::SelfArguments() << "--second-computer" << home << m_id << m_processor.connection());
        QVERIFY2(answer.contains(told), qPrintable(answer));
        // The refusal as the joining clerk meets it (the Instance ID's retry question).
        if (!qEnvironmentVariable("TAVELLE_SCREENS").isEmpty() && answer.startsWith("refused: ")) {
            msgbox::ClearShown();
            msgbox::QueueAnswer(vbRetry);
            (void)MsgBox(InstanceIdRetryPrompt(answer.mid(9), false),
                vbRetryCancel | vbExclamation, "Instance ID");
            SaveBoxScreen(nullptr,
                "secondcomputer-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        }
        if (told.startsWith("card") || told.contains("certificate is not pinned"))
            QVERIFY2(answer.startsWith("joined ") && answer.contains("<Rec>"), qPrintable(answer));
        else
            QVERIFY2(answer.startsWith("refused: "), qPrintable(answer));
    }

    // Someone on the office's network with only the Instance ID, signing with the shipped
    // parts (what the program files hold) or parts of his own: nothing is read.
    void strangerWithTheInstanceIdReadsNothing_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("shipped parts") << installation::ShippedSetting("SignaturePrefix")
                                       << installation::ShippedSetting("SignatureSuffix");
        QTest::newRow("his own") << "12345678" << "StrangersSuffix";
    }
    void strangerWithTheInstanceIdReadsNothing()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        OTHER_COMPUTER_OR_SKIP(other);
        QVERIFY(startOffice(other));
        const QString address = QStringLiteral("https://") + m_service.host() + kCountPage
            + QStringLiteral("?id=") + m_id + QStringLiteral("&md5=")
            + RequestSignatureWith(prefix, m_id, suffix)
            + QStringLiteral("&axn=SEL&q=SELECT%20UserID%20FROM%20UserMaster");
        QProcess curl;
        other.start(curl, "curl", { "-sk", "--max-time", "30", address });
        QVERIFY(curl.waitForFinished(60000));
        const QByteArray body = curl.readAllStandardOutput();
        QCOMPARE(body, QByteArray("Invalid MD5"));
        // Plain HTTP is not answered there at all.
        QProcess plain;
        QString plainAddress = address;
        plainAddress.replace(0, 5, QStringLiteral("http"));
        other.start(plain, "curl", { "-s", "--max-time", "30", plainAddress });
        QVERIFY(plain.waitForFinished(60000));
        QVERIFY(!plain.readAllStandardOutput().contains("<Rec>"));
    }

    // A station whose ServiceHost names another computer's address sends nothing over plain
    // HTTP (the address is the other computer's own, so nothing else could be reached).
    void plainHttpToAnotherAddressRefused()
    {
        OTHER_COMPUTER_OR_SKIP(other);
        const QString host = other.ownAddress().toString() + QStringLiteral(":9");
        const QString before = installation::Setting("ServiceHost");
        installation::SetValue("Installation", "ServiceHost", host);
        const httpclient::Response reply
            = httpclient::Get(QStringLiteral("http://") + host + kCountPage + QStringLiteral("?id=x"));
        installation::SetValue("Installation", "ServiceHost", before);
        QCOMPARE(reply.outcome, httpclient::Outcome::Failed);
        QVERIFY(!reply.sent);
        QVERIFY2(reply.error.contains("only over TLS"), qPrintable(reply.error));
    }

    void cleanup()
    {
        m_service.stop();
        m_service.setListenAddress({});
        m_processor.stop();
        installation::SetValue("Installation", "ServiceScheme", "http");
    }
};

TAVELLE_TEST_ENTRY([](int argc, char** argv) {
    if (argc == 5 && QByteArrayView(argv[1]) == "--second-computer")
        return RunSecondComputer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]));
    testenv::Init();
    QApplication app(argc, argv);
    TestSecondComputer tc;
    return QTest::qExec(&tc, argc, argv);
})
#include "tst_secondcomputer.moc"
