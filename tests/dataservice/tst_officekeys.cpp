// Both services start only on the office's own signing parts, and the data service serves
// another computer only over TLS, with the certificate it made at its first start.
#include "installation.h"
#include "programfolder.h"
#include "testenv.h"

#include <QProcess>

class TestOfficeKeys : public QObject {
    Q_OBJECT

    struct Run {
        int code = -1;
        QByteArray output;
    };

    // The program on its own data folder with a settings file of these lines, until it
    // ends or has printed its second line (then stopped).
    static Run start(const QString& program, const QByteArray& settings, const QString& listen)
    {
        static int runs = 0;
        const QString dir = testenv::Dir() + QStringLiteral("/keys-%1").arg(++runs);
        Run run;
        if (!testenv::WriteFile(dir + "/service.ini", settings))
            return run;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(programfolder::Executable(program),
            { "--data", dir + "/data", "--listen", listen, "--settings", dir + "/service.ini" });
        QElapsedTimer waited;
        waited.start();
        // Both lines of standard output, which the log's own lines may come before.
        while (process.state() != QProcess::NotRunning && waited.elapsed() < 60000
            && !(run.output.contains("listening on")
                && (run.output.contains("\ncertificate pin") || run.output.contains("fingerprint")))) {
            process.waitForReadyRead(100);
            run.output += process.readAll();
        }
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(10000);
            run.output += process.readAll();
            return run;
        }
        run.output += process.readAll();
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return run;
    }

private Q_SLOTS:
    void shippedPartsRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("told");
        const QByteArray shipped = "[Installation]\nSignaturePrefix="
            + installation::ShippedSetting("SignaturePrefix").toUtf8() + "\nSignatureSuffix="
            + installation::ShippedSetting("SignatureSuffix").toUtf8() + "\n";
        const QByteArray none = "[Installation]\nCrontab=crontab\n";
        for (const char* program : { "dataservice", "cardservice" }) {
            QTest::addRow("%s, shipped", program) << program << shipped << QByteArray("shipped value");
            QTest::addRow("%s, none", program) << program << none << QByteArray("is not set");
        }
    }
    void shippedPartsRefused()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, told);
        const Run run = start(program, settings, "127.0.0.1:0");
        QCOMPARE(run.code, 1);
        QVERIFY2(run.output.contains(told), run.output.constData());
        QVERIFY2(run.output.contains("it does not start"), run.output.constData());
        QVERIFY(!run.output.contains("listening on"));
    }

    // Off loopback without TLS it does not start; with ServiceScheme=https it serves its own
    // certificate and prints its pin, the same at every start.
    void anotherAddressOnlyOverTls()
    {
        const QByteArray own = "[Installation]\nSignaturePrefix=OfficePrefix81\nSignatureSuffix="
                               "OfficeSuffix81\n";
        const Run plain = start("dataservice", own + "ServiceScheme=http\n", "0.0.0.0:0");
        QCOMPARE(plain.code, 1);
        QVERIFY2(plain.output.contains("ServiceScheme=https"), plain.output.constData());
        QVERIFY(!plain.output.contains("listening on"));

        const Run tls = start("dataservice", own + "ServiceScheme=https\n", "127.0.0.1:0");
        QVERIFY2(tls.output.contains("listening on 127.0.0.1:"), tls.output.constData());
        QVERIFY2(tls.output.contains("certificate pin sha256//"), tls.output.constData());
    }
};

TAVELLE_TEST_MAIN(TestOfficeKeys)
#include "tst_officekeys.moc"
