/*
 * Starts a data service and a mail server fixture on this machine, then lets the options window
 * mail its instance ID through them and compares what the server received. The set-up puts the
 * company and its stored ID in place before the options window is first asked for. The test saves
 * the mail settings, queues the answers to the prompts, runs the send handler and reads the mail
 * back. Closing the options window is left to the clean-up.
 */
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmOptions.h"
#include "globals.h"
#include "installation.h"
#include "modOptions.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "smtpserverfixture.h"
#include "testenv.h"

#include <QLineEdit>

// "Email Instance ID" of the options window through a real mail server.
class TestSmtpInstanceId : public QObject {
    Q_OBJECT
private:
    // Both last for the whole run: the company lives in this service, so the service has to
    // outlive the test.
    DataServiceFixture m_service;
    QString m_company;

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_company = m_service.createCompany();
        QVERIFY(!m_company.isEmpty());
        gastrMessages.clear();
        // Text n sits at index n, so a message looked up by number exists for 0 to 400.
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
        gstrCompanyID = m_company;
        SetRegistryValue(
            "HKEY_CURRENT_USER\\SOFTWARE\\Palvern Inc\\Tavelle", "txtLocationDB", m_company);
        QVERIFY(ExecuteOnlineSQL(m_company,
            QString("INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '%1', '')")
                .arg(m_company))
                    .startsWith("OK"));
    }

    void sendsTheIdOverStartTls()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ SmtpServerFixture::StartTls, "office", "pw-9", {} }));
        // The server's own CA file has to be known before the send, or the certificate could not
        // be checked during STARTTLS.
        installation::SetValue("Installation", "MailCAFile", smtp.caFile());
        SmtpSettings settings;
        settings.server = "127.0.0.1";
        settings.port = QString::number(smtp.port());
        settings.mailFrom = "Office <office@example.com>";
        settings.auth = 1;
        settings.userName = "office";
        settings.password = "pw-9";
        settings.ssl = 1;
        SaveSmtpSettings(settings);

        frmOptions& options = Options();
        // The handler asks for the address and reports the result while it runs, so both replies
        // must be queued before the call.
        msgbox::QueueInput("boss@example.com");
        msgbox::QueueAnswer(vbOK);
        options.cmdSendID_Click();

        QCOMPARE(msgbox::ShownPrompts().last(),
            QString("INSTANCE_ID HAS BEEN SENT TO boss@example.com"));
        QVERIFY(!IsBusyCursor());
        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].from, QString("office@example.com"));
        QCOMPARE(mails[0].to, QStringList { "boss@example.com" });
        QCOMPARE(mails[0].subject, QString("Tavelle Quorvik Instance ID"));
        QCOMPARE(mails[0].text.trimmed(), options.txtCompanyHashID->text());
        QCOMPARE(options.txtCompanyHashID->text(), m_company);
    }

    void cleanupTestCase() { UnloadOptions(); }
};

TAVELLE_TEST_MAIN(TestSmtpInstanceId)
#include "tst_smtpinstanceid.moc"
