#include "othercomputer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// 198.18.0.0/15 in blocks of four: the block's first address is this computer's end, the
// second the other computer's.
constexpr quint32 kTestNetwork = (198u << 24) | (18u << 16);
constexpr int kBlocks = 32768;

QAtomicInt othersMade;

}

OtherComputer::OtherComputer()
{
    if (geteuid() != 0) {
        m_why = QStringLiteral("a network namespace needs root (`ip netns`)");
        return;
    }
    m_ipProgram = QStandardPaths::findExecutable(
        QStringLiteral("ip"), { "/usr/sbin", "/sbin", "/usr/bin", "/bin" });
    if (m_ipProgram.isEmpty()) {
        m_why = QStringLiteral("the ip program (iproute2) is not installed");
        return;
    }
    // The process id and a count of this process's others pick the block; a name another
    // process holds already moves on to another block.
    const int base = int((quint32(QCoreApplication::applicationPid()) * 8u
                             + quint32(othersMade.fetchAndAddRelaxed(1)))
        % kBlocks);
    QString error;
    bool added = false;
    for (int attempt = 0; attempt < 16 && !added; ++attempt) {
        const int block = (base + attempt * 7919) % kBlocks;
        m_name = QStringLiteral("tvoc%1").arg(block);
        added = ip({ "netns", "add", m_name }, &error);
        if (added) {
            const quint32 first = kTestNetwork + quint32(block) * 4u;
            m_officeAddress = QHostAddress(first + 1);
            m_ownAddress = QHostAddress(first + 2);
        }
    }
    if (!added) {
        m_why = QStringLiteral("`ip netns add` failed: ") + error;
        m_name.clear();
        return;
    }
    m_officeLink = m_name + QLatin1Char('o');
    const QString otherLink = m_name + QLatin1Char('n');
    const QString office = m_officeAddress.toString() + QStringLiteral("/30");
    const QString own = m_ownAddress.toString() + QStringLiteral("/30");
    const QList<QStringList> steps = {
        { "link", "add", m_officeLink, "type", "veth", "peer", "name", otherLink },
        { "link", "set", otherLink, "netns", m_name },
        { "addr", "add", office, "dev", m_officeLink },
        { "link", "set", m_officeLink, "up" },
        { "-n", m_name, "addr", "add", own, "dev", otherLink },
        { "-n", m_name, "link", "set", otherLink, "up" },
        { "-n", m_name, "link", "set", "lo", "up" },
    };
    for (const QStringList& step : steps) {
        if (!ip(step, &error)) {
            m_why = QStringLiteral("`ip %1` failed: %2").arg(step.join(' '), error);
            return; // the destructor removes what was made
        }
    }
    m_made = true;
}

OtherComputer::~OtherComputer()
{
    if (!m_officeLink.isEmpty())
        ip({ "link", "del", m_officeLink }); // removes both ends
    if (!m_name.isEmpty())
        ip({ "netns", "del", m_name });
}

bool OtherComputer::ip(const QStringList& arguments, QString* error) const
{
    QProcess process;
    process.start(m_ipProgram, arguments);
    const bool ended = process.waitForFinished(30000);
    const bool ok = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok && error) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *error = said.isEmpty() ? QStringLiteral("no answer") : said;
    }
    return ok;
}

QStringList OtherComputer::command(const QString& program, const QStringList& arguments) const
{
    return QStringList { m_ipProgram, "netns", "exec", m_name, program } + arguments;
}

void OtherComputer::start(
    QProcess& process, const QString& program, const QStringList& arguments) const
{
    QStringList line = command(program, arguments);
    const QString first = line.takeFirst();
    process.start(first, line);
}

int OtherComputer::run(const QString& program, const QStringList& arguments, int msecs) const
{
    if (!m_made)
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    start(process, program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(msecs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
