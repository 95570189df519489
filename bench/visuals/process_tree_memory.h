#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <unistd.h>
#include <utility>

namespace orvane::bench {

/// PSS in kB of one process, from smaps_rollup (0 when it is gone).
inline double pssKb(const QString& pid)
{
    QFile rollup(QStringLiteral("/proc/") + pid + QStringLiteral("/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

inline QString parentOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return QString::fromLatin1(text.mid(close + 2).split(' ').value(1));
}

/// What a process of the tree is: "app" for this one, else the engine's --type (renderer,
/// zygote, gpu-process, utility, …).
inline QString processType(const QString& pid, const QString& self)
{
    if (pid == self)
        return QStringLiteral("app");
    QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("gone");
    // The engine rewrites its processes' titles: the arguments may come as one, space-separated.
    for (const QByteArray& argument : file.readAll().replace('\0', ' ').split(' ')) {
        if (argument.startsWith("--type="))
            return QString::fromLatin1(argument.mid(7));
    }
    return QStringLiteral("other");
}

/// PSS in MB of this process and its descendants by processType(), summed per type.
inline QMap<QString, double> treePssByTypeMb()
{
    const QString self = QString::number(getpid());
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    QMap<QString, double> out;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs).filter(digits)) {
        for (QString at = pid; !at.isEmpty() && at != QStringLiteral("0") && at != QStringLiteral("1");
             at = parentOf(at)) {
            if (at == self) {
                out[processType(pid, self)] += pssKb(pid) / 1024.0;
                break;
            }
        }
    }
    return out;
}

/// "type:MB,…" of treePssByTypeMb().
inline QString byTypeText(const QMap<QString, double>& byType)
{
    QStringList parts;
    for (auto it = byType.cbegin(); it != byType.cend(); ++it)
        parts.append(it.key() + u':' + QString::number(it.value(), 'f', 1));
    return parts.join(u',');
}

/// This process and all its descendants (the web engine's browser helpers, zygotes and
/// renderers): PSS in MB and how many processes.
inline std::pair<double, int> treePssMb()
{
    const QString self = QString::number(getpid());
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs).filter(digits);
    double total = 0;
    int count = 0;
    for (const QString& pid : pids) {
        for (QString at = pid; !at.isEmpty() && at != QStringLiteral("0") && at != QStringLiteral("1");
             at = parentOf(at)) {
            if (at == self) {
                total += pssKb(pid);
                ++count;
                break;
            }
        }
    }
    return { total / 1024.0, count };
}

} // namespace orvane::bench
