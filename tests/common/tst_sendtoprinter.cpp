#include "frmSendToPrinter.h"
#include "msgbox.h"
#include "testenv.h"

// Silent printing through the print service, with its commands replaced by a script.
class TestSendToPrinter : public QObject {
    Q_OBJECT
    struct Call {
        QString program;
        QStringList arguments;
    };
    QList<Call> m_calls;
    QList<int> m_pauses;
    int m_failedStatus = 0; // lpstat answers fail this many times first
    frmSendToPrinter::CommandResult m_print { true, 0, {} };
    QString m_file;

private Q_SLOTS:
    void initTestCase()
    {
        m_file = testenv::Dir() + "/Invoice 1001 - Smith.pdf";
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        frmSendToPrinter::SetProgramFinder([](const QString& name) { return "/usr/bin/" + name; });
        frmSendToPrinter::SetPause([this](int s) { m_pauses << s; });
        frmSendToPrinter::SetCommandRunner([this](const QString& program, const QStringList& args) {
            m_calls << Call { program, args };
            if (program == u"lpstat")
                return frmSendToPrinter::CommandResult { true, m_failedStatus-- > 0 ? 1 : 0, {} };
            return m_print;
        });
    }
    void init()
    {
        m_calls.clear();
        m_pauses.clear();
        m_failedStatus = 0;
        m_print = { true, 0, {} };
        gstrGroupMode.clear();
        frmSendToPrinter::AcroMaxExceeded() = 0;
        msgbox::ClearShown();
    }

    void printsThePathAsOneArgument()
    {
        SendToPrinterForm()->SendToPrinter(m_file);
        QCOMPARE(m_calls.size(), 2);
        QCOMPARE(m_calls[1].program, "/usr/bin/lp");
        QCOMPARE(m_calls[1].arguments, QStringList({ "--", m_file }));
        QVERIFY(msgbox::Shown().isEmpty());
        QVERIFY(SendToPrinterForm()->isHidden());
    }

    void serviceAnswersAfterRetries()
    {
        m_failedStatus = 6;
        SendToPrinterForm()->SendToPrinter(m_file);
        QCOMPARE(m_pauses, QList<int>({ 3, 3, 3, 3, 3, 3 }));
        QCOMPARE(m_calls.last().program, "/usr/bin/lp");
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<int>("failedStatus");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("noLp");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("buttons");
        QTest::newRow("no print program")
            << 0 << true << true
            << "Acrobat could not be found on this computer. Printing cancelled" << int(vbCritical);
        QTest::newRow("service never answers")
            << 99 << true << false << "An error occured connecting to Acrobat. Printing cancelled"
            << int(vbCritical);
        QTest::newRow("lp cannot start")
            << 0 << false << false << "An error occured launching Acrobat. Printing cancelled"
            << int(vbCritical);
    }
    void failures()
    {
        QFETCH(int, failedStatus);
        QFETCH(bool, started);
        QFETCH(bool, noLp);
        QFETCH(QString, prompt);
        QFETCH(int, buttons);
        m_failedStatus = failedStatus;
        m_print.started = started;
        if (noLp)
            frmSendToPrinter::SetProgramFinder([](const QString&) { return QString(); });
        SendToPrinterForm()->SendToPrinter(m_file);
        frmSendToPrinter::SetProgramFinder([](const QString& name) { return "/usr/bin/" + name; });
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().prompt, prompt);
        QCOMPARE(msgbox::Shown().first().title, "Problem");
        QCOMPARE(msgbox::Shown().first().buttons, buttons);
        if (failedStatus == 99)
            QCOMPARE(m_pauses.size(), 6);
    }

    void refusedPrint_data()
    {
        QTest::addColumn<QString>("groupMode");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("counted");
        QTest::newRow("single invoice") << "" << 1 << 0;
        QTest::newRow("batch") << "Group" << 0 << 1;
    }
    void refusedPrint()
    {
        QFETCH(QString, groupMode);
        QFETCH(int, messages);
        QFETCH(int, counted);
        gstrGroupMode = groupMode;
        m_print = { true, 1, "lp: The printer or class is not accepting jobs." };
        SendToPrinterForm()->PrintPDFs({ m_file, m_file });
        QCOMPARE(m_calls.size(), 2); // the run stops at the first refusal
        QCOMPARE(msgbox::Shown().size(), messages);
        QCOMPARE(frmSendToPrinter::AcroMaxExceeded(), counted);
        if (messages) {
            QCOMPARE(msgbox::Shown().first().prompt,
                "Invoice was created successfully but NOT PRINTED.  Please close some PDF files "
                "then go to  [A/R > Re-Print Invoice] to re-print.");
            QCOMPARE(
                msgbox::Shown().first().title, "Adobe Alert: Max Number of Open Files Exceeded.");
        }
    }

    void missingFileIsReportedAndNotSent()
    {
        SendToPrinterForm()->SendToPrinter(testenv::Dir() + "/none.pdf");
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith(
            "Error in PrintPDFs sub of frmSendToPrinter form. Error# 53 "));
        QCOMPARE(m_calls.size(), 1);
    }
};

TAVELLE_TEST_MAIN(TestSendToPrinter)
#include "tst_sendtoprinter.moc"
