#include "ftpserverfixture.h"

#include "testenv.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kReader = QStringLiteral("maker");
const QString kReaderPassword = QStringLiteral("s3cret pass");
const QString kWriter = QStringLiteral("uploader");
const QString kWriterPassword = QStringLiteral("upl0ad pass");

} // namespace

FtpServerFixture::~FtpServerFixture()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool FtpServerFixture::start()
{
    if (!m_root.isValid())
        return false;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter, which has the FTP server package.
    m_process.start(QStringLiteral("/usr/bin/python3"),
        { testenv::SourcePath(QStringLiteral("tests/support/ftpserver.py")), m_root.path(), kReader,
            kReaderPassword, kWriter, kWriterPassword });
    if (!m_process.waitForStarted(5000)) {
        qWarning("python3 did not start");
        return false;
    }
    QByteArray line;
    while (!line.contains('\n')) {
        if (!m_process.waitForReadyRead(10000)) {
            qWarning("the FTP server did not come up");
            return false;
        }
        line += m_process.readAll();
    }
    m_port = quint16(line.trimmed().toUInt());
    return m_port != 0;
}

QString FtpServerFixture::path(const QString& relative) const
{
    const QString file = m_root.filePath(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return file;
}

QString FtpServerFixture::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

FtpAccount FtpServerFixture::reader() const
{
    return { host(), kReader, kReaderPassword };
}

FtpAccount FtpServerFixture::writer() const
{
    return { host(), kWriter, kWriterPassword };
}
