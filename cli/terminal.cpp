/*
 * Reads lines and passwords from standard input and writes text to the two output streams. Both
 * writers escape through terminalSafe; a caller that needs a field held to one line escapes it
 * first with `oneLine`, and the writer's second pass leaves that result unchanged.
 */
#include "terminal.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace orvane::cli {

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

std::optional<QString> prompt(const QString& question, bool hidden)
{
    writeErr(question);
    termios saved {};
    // Piped input has no echo to switch off, and without the saved settings there would be nothing
    // to restore.
    const bool tty = stdinIsTerminal() && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::optional<QString> answer = readLine();
    if (hidden && tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed either, so the line break is written here.
        writeErr(QStringLiteral("\n"));
    }
    return answer;
}

QString terminalSafe(const QString& text, bool oneLine)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' && !oneLine)
            continue;
        const bool layout = c == u'\n' || c == u'\t';
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        if (control && (oneLine || !layout))
            safe += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            safe += text[i];
    }
    return safe;
}

void writeOut(const QString& text)
{
    const QByteArray bytes = terminalSafe(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void writeErr(const QString& text)
{
    const QByteArray bytes = terminalSafe(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace orvane::cli
