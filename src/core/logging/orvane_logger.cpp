/*
 * Formats log messages with key=value fields and sends them to a Qt logging category. log() drops
 * what is below the minimum level, renders the text and picks the Qt severity. Once
 * installDeveloperLog() has run, a process-wide message handler diverts that category to a file,
 * guarded by a mutex, and passes other messages to the handler it replaced.
 */
#include "core/logging/orvane_logger.h"

#include <QFile>
#include <QMutex>

#include <cstdio>

Q_LOGGING_CATEGORY(lcOrvane, "orvane")

namespace orvane {

OrvaneLogger& OrvaneLogger::root()
{
    static OrvaneLogger logger(LogLevel::Info);
    return logger;
}

int OrvaneLogger::levelNumber(LogLevel level)
{
    switch (level) {
    case LogLevel::Finest:
        return 300;
    case LogLevel::Fine:
        return 500;
    case LogLevel::Info:
        return 800;
    case LogLevel::Warn:
        return 900;
    case LogLevel::Error:
        return 1000;
    }
    return 800;
}

static QString renderValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

QString OrvaneLogger::format(const QString& message, const LogFields& fields)
{
    // Without fields the message stays as it is; "saved" with a null id becomes "saved id=null".
    QString text = message;
    if (fields.empty())
        return text;
    text += QLatin1Char(' ');
    bool first = true;
    for (const auto& [key, value] : fields) {
        if (!first)
            text += QLatin1Char(' ');
        first = false;
        text += key + QLatin1Char('=') + renderValue(value);
    }
    return text;
}

void OrvaneLogger::log(LogLevel level, const QString& message, const LogFields& fields) const
{
    // Relies on LogLevel being declared from least to most severe.
    if (level < m_minimum)
        return;
    const QString text = format(message, fields);
    switch (level) {
    case LogLevel::Finest:
    case LogLevel::Fine:
        qCDebug(lcOrvane).noquote() << text;
        return;
    case LogLevel::Info:
        qCInfo(lcOrvane).noquote() << text;
        return;
    case LogLevel::Warn:
        qCWarning(lcOrvane).noquote() << text;
        // Written directly, so it reaches stderr even when the developer log takes over the
        // category.
        std::fprintf(stderr, "[WARN] %s\n", text.toUtf8().constData());
        std::fflush(stderr);
        return;
    case LogLevel::Error:
        qCCritical(lcOrvane).noquote() << text;
        std::fprintf(stderr, "[ERROR] %s\n", text.toUtf8().constData());
        std::fflush(stderr);
        return;
    }
}

namespace {
QtMessageHandler g_previousHandler = nullptr;
QFile* g_developerLog = nullptr;
QMutex g_developerLogMutex;

void developerLogHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && qstrcmp(context.category, "orvane") == 0) {
        const QMutexLocker lock(&g_developerLogMutex);
        if (g_developerLog && g_developerLog->isOpen()) {
            g_developerLog->write(qFormatLogMessage(type, context, message).toUtf8() + '\n');
            g_developerLog->flush();
        }
        // Returns even when the file is not open, so this category does not reach the previous
        // handler.
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

void OrvaneLogger::installDeveloperLog(const QString& filePath)
{
    {
        const QMutexLocker lock(&g_developerLogMutex);
        // The first path wins; a later call with another path only reopens the first file if it is
        // closed.
        if (!g_developerLog)
            g_developerLog = new QFile(filePath); // lives for the process
        if (!g_developerLog->isOpen())
            g_developerLog->open(QIODevice::Append | QIODevice::Text);
    }
    QtMessageHandler previous = qInstallMessageHandler(developerLogHandler);
    // On a second call the previous handler is this one; storing it would make the handler call
    // itself without end.
    if (previous != developerLogHandler)
        g_previousHandler = previous;
}

} // namespace orvane
