#pragma once

// Memory figures of the running benchmark, read from /proc/self.

#include <QByteArray>
#include <QFile>

namespace procstatus {

// A "/proc/self/status" field in KiB ("VmRSS:", "VmHWM:"), or -1.
inline long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Resets VmHWM to the current resident size (Linux "clear_refs" value 5).
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace procstatus
