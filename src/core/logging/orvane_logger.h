#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcOrvane)

namespace orvane {

enum class LogLevel {
    Finest,
    Fine,
    Info,
    Warn,
    Error
};

/// Ordered key/value fields of one log line. An invalid QVariant renders as "null".
using LogFields = std::vector<std::pair<QString, QVariant>>;

/// Short structured log lines: an event key plus fields, to the "orvane" category;
/// warnings and errors are repeated on standard error.
class OrvaneLogger {
public:
    explicit OrvaneLogger(LogLevel minimum = LogLevel::Info)
        : m_minimum(minimum)
    {
    }

    static OrvaneLogger& root();

    void info(const QString& message, const LogFields& fields = {}) const
    {
        log(LogLevel::Info, message, fields);
    }
    void warn(const QString& message, const LogFields& fields = {}) const
    {
        log(LogLevel::Warn, message, fields);
    }
    void error(const QString& message, const LogFields& fields = {}) const
    {
        log(LogLevel::Error, message, fields);
    }
    void log(LogLevel level, const QString& message, const LogFields& fields = {}) const;

    /// The text of one line without any sink decoration: message, then " key=value" per field.
    [[nodiscard]] static QString format(const QString& message, const LogFields& fields);
    /// The developer-log level number of a level (300 … 1000).
    [[nodiscard]] static int levelNumber(LogLevel level);

    /// Sends the developer log (category "orvane") to a file instead of standard error, so
    /// that only warnings and errors reach standard error, once. Other categories keep the
    /// previous handler. Called by the executables at start.
    static void installDeveloperLog(const QString& filePath);

private:
    LogLevel m_minimum;
};

} // namespace orvane
