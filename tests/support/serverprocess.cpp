/*
 * Starts a helper program and blocks until it has printed its first line, which tells the caller
 * that it is up; also has openssl make a certificate.
 */
#include "serverprocess.h"

#include <QtGlobal>

QByteArray StartServerProcess(
    QProcess& process, const QString& program, const QStringList& arguments, const char* server)
{
    // Only standard error is passed on; standard output must stay readable here for the line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        qWarning("%s did not start", qPrintable(program));
        return {};
    }
    QByteArray line;
    // A line may arrive in pieces. Whatever was read after its end is dropped.
    while (!line.contains('\n')) {
        if (!process.waitForReadyRead(60000)) {
            qWarning("the %s server did not come up", server);
            return {};
        }
        line += process.readAll();
    }
    return line.left(line.indexOf('\n')).trimmed();
}

bool MakeTestCertificate(const QString& certFile, const QString& keyFile)
{
    const int rc = QProcess::execute(QStringLiteral("openssl"),
        { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", keyFile, "-out", certFile, "-days", "2", "-subj", "/CN=localhost",
            "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1" });
    if (rc != 0)
        qWarning("openssl could not make the test certificate");
    return rc == 0;
}
