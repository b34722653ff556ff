#include "ftpserverfixture.h"

#include "serverprocess.h"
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
    // Debian's interpreter, which has the FTP server package.
    const QByteArray line = StartServerProcess(m_process, QStringLiteral("/usr/bin/python3"),
        { testenv::SourcePath(QStringLiteral("tests/support/ftpserver.py")), m_root.path(), kReader,
            kReaderPassword, kWriter, kWriterPassword },
        "FTP");
    m_port = quint16(line.toUInt());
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
