#pragma once
// A process's memory from /proc, for the benches that tell it.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace benchmemory {

// A size of a process from its status, in MB: VmHWM the largest resident size so far,
// VmRSS the present one. pid "self" is this process.
inline double StatusMb(const QString& pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

inline double PeakMb(const QString& pid = QStringLiteral("self"))
{
    return StatusMb(pid, "VmHWM");
}

// The largest resident size is counted again from now on (Linux: clear_refs 5).
inline void ResetPeak(const QString& pid = QStringLiteral("self"))
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace benchmemory
