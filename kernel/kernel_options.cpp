/*
 * Turns the command line into a filled KernelOptions, or into one message that says what is wrong.
 * Parsing runs from top to bottom and stops at the first bad value, and later checks lean on
 * earlier ones: the loopback rule needs the parsed address, and the demo account needs its
 * password settled. Values are written into `options` along the way, so after a false return it
 * may be half filled and must not be used. Accepted but risky settings do not stop the run; they
 * add lines to `warnings`. The seed parsers also stand alone, as they touch nothing but their
 * result and `error`.
 */
#include "kernel_options.h"

#include "crypto.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRandomGenerator>
#include <limits>

using namespace Qt::StringLiterals;

namespace kernel {
namespace {

// Splits at the last colon, so that the colons inside an IPv6 address stay with the host:
// "[::1]:7443" gives "[::1]" and "7443". Text without a colon, or with nothing before it such as
// ":7443", is refused. `options` is changed only after both parts have passed.
bool parseListen(const QString& text, KernelOptions& options, QString& error) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) {
        error = u"--listen expects HOST:PORT"_s;
        return false;
    }
    QString host = text.left(colon);
    // The brackets belong to the HOST:PORT notation, not to the address; QHostAddress wants "::1".
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535) {
        error = u"--listen: bad port in %1"_s.arg(text);
        return false;
    }
    QHostAddress address;
    // The one host name that is understood, and it means IPv4 127.0.0.1. Other names are not
    // looked up: setAddress() reads only literal addresses, so they end in the error below.
    if (host == u"localhost"_s)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host)) {
        error = u"--listen: %1 is not an IP address"_s.arg(host);
        return false;
    }
    options.listenAddress = address;
    options.listenPort = static_cast<quint16>(port);
    return true;
}

// A secret in a file that other users may read is not secret; the kernel still starts (a
// container or a test may not care) but says so.
void warnIfShared(const QFile& file, const QString& option, KernelOptions& options) {
    // Either read bit is enough: mode 0640 warns, 0600 does not. Write bits are not looked at.
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        options.warnings.append(
            u"[WARN] kernel.secret_file_readable %1 %2 can be read by other users; make it 0600"_s
                .arg(option, file.fileName()));
    }
}

// Keeps a typing slip from seeding a huge transcript; the error message takes its upper bound from
// here.
constexpr int kMaxSeedMessages = 20000;
// Compared with the file's size in bytes, not with its decoded characters. The error text spells
// out "8 MiB", so the two must change together.
constexpr qint64 kMaxBenchAnswerBytes = 8 * 1024 * 1024;

} // namespace

std::optional<SeedConversationSpec> parseSeedConversation(const QString& text, QString& error) {
    const qsizetype first = text.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u':', first + 1);
    if (second < 0) {
        error = u"--seed-conversation expects EMAIL:MESSAGES:TITLE, got \"%1\""_s.arg(text);
        return std::nullopt;
    }
    SeedConversationSpec spec;
    spec.email = text.left(first).trimmed();
    spec.title = text.mid(second + 1).trimmed();
    bool ok = false;
    spec.messages = text.mid(first + 1, second - first - 1).trimmed().toInt(&ok);
    // Just a plausibility check that catches swapped fields; whether the account exists is not
    // looked at here.
    if (spec.email.isEmpty() || !spec.email.contains(u'@')) {
        error = u"--seed-conversation: \"%1\" is not an e-mail address"_s.arg(spec.email);
        return std::nullopt;
    }
    // A count that is no number or does not fit an int leaves `ok` false, so it gets the same
    // message as one out of range.
    if (!ok || spec.messages < 1 || spec.messages > kMaxSeedMessages) {
        error = u"--seed-conversation: the number of messages must be 1 to %1"_s.arg(
            kMaxSeedMessages);
        return std::nullopt;
    }
    // Measured after trimming, so a title of blanks counts as empty. The size is in UTF-16 units,
    // and an emoji usually takes two or more.
    if (spec.title.isEmpty() || spec.title.size() > 200) {
        error = u"--seed-conversation: the title must hold 1 to 200 characters"_s;
        return std::nullopt;
    }
    return spec;
}

std::optional<SeedConversationSpec> parseSeedChartConversation(const QString& text, QString& error) {
    const qsizetype first = text.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u':', first + 1);
    const qsizetype third = second < 0 ? -1 : text.indexOf(u':', second + 1);
    if (third < 0) {
        error = u"--seed-chart-conversation expects EMAIL:MESSAGES:CHARTS:TITLE, got \"%1\""_s.arg(
            text);
        return std::nullopt;
    }
    // The rest is the plain form's, so its checks and messages apply unchanged.
    auto spec = parseSeedConversation(text.left(second) + text.mid(third), error);
    if (!spec) {
        // The shortened text still has its two colons, so the plain parser's "expects" message
        // cannot come up here. Its other messages begin with this prefix, which is swapped so that
        // the user sees the option they typed.
        error.replace(u"--seed-conversation:"_s, u"--seed-chart-conversation:"_s);
        return std::nullopt;
    }
    bool ok = false;
    spec->charts = text.mid(second + 1, third - second - 1).trimmed().toInt(&ok);
    // Messages alternate between prompt and answer, starting with a prompt, so the division rounds
    // down: 10 messages hold 5 answers, and so do 11. A single message has no answer, and then no
    // chart count is accepted.
    const int answers = spec->messages / 2;
    if (!ok || spec->charts < 1 || spec->charts > answers) {
        error = u"--seed-chart-conversation: the number of charts must be 1 to %1 (one per answer)"_s
                    .arg(answers);
        return std::nullopt;
    }
    return spec;
}

// Expects a fresh `options`: defaults come from its member initialisers, and seeds and warnings
// are appended to whatever is already there.
bool parseKernelOptions(const QStringList& arguments, KernelOptions& options, QString& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Orvane local reference kernel"_s);
    parser.addHelpOption();
    // The defaults named in these texts are for the help output only. The real ones are the
    // initialisers in KernelOptions, so a changed default has to be edited in both places. An
    // option missing from this list is rejected as unknown by parse().
    parser.addOptions({
        { u"listen"_s, u"Address and port, default 127.0.0.1:7443 (port 0 picks a free one)."_s,
            u"host:port"_s },
        { u"public"_s, u"Allow listening on a non-loopback address."_s },
        { u"data"_s, u"SQLite database file (default: in memory)."_s, u"file"_s },
        { u"jwt-secret-file"_s, u"File holding the access-token signing key (>= 32 bytes)."_s,
            u"file"_s },
        { u"access-ttl"_s, u"Access-token lifetime in seconds (default 900)."_s, u"seconds"_s },
        { u"refresh-grace"_s, u"Rotation-race grace window in seconds (default 10)."_s,
            u"seconds"_s },
        { u"seed-demo"_s, u"Create the demo tenant with an administrator and a member."_s },
        { u"demo-password"_s,
            u"Password of the demo accounts (visible to other users in the process list; prefer "
            u"--demo-password-file or ORVANE_DEMO_PASSWORD)."_s,
            u"password"_s },
        { u"demo-password-file"_s, u"File whose first line is the demo accounts' password."_s,
            u"file"_s },
        { u"stream-rate"_s, u"Demo agent tokens per second (default 40, 0 = no pauses)."_s,
            u"rate"_s },
        { u"script"_s, u"Scenario file (JSON) with scripted turns and faults."_s, u"file"_s },
        { u"signup-tenant"_s, u"Tenant slug that sign-ups join (default public)."_s, u"slug"_s },
        { u"pbkdf2-iterations"_s, u"PBKDF2 iterations of new password hashes (default 60000)."_s,
            u"n"_s },
        { u"daily-token-limit"_s, u"Daily token limit per identity (default 200000)."_s, u"n"_s },
        { u"monthly-token-limit"_s, u"Monthly token limit per identity (default 4000000)."_s,
            u"n"_s },
        { u"wechat-outcome"_s, u"How the simulated WeChat link ends: ready, expired or error."_s,
            u"outcome"_s },
        { u"tls-cert"_s, u"PEM certificate: serve HTTPS and WSS (needs --tls-key)."_s, u"file"_s },
        { u"tls-key"_s, u"PEM private key of --tls-cert."_s, u"file"_s },
        { u"seed-conversation"_s,
            u"Create a conversation of MESSAGES messages for an existing account (repeatable)."_s,
            u"email:messages:title"_s },
        { u"seed-chart-conversation"_s,
            u"Like --seed-conversation, with CHARTS of its answers carrying a chart (repeatable)."_s,
            u"email:messages:charts:title"_s },
        { u"bench-rate"_s, u"Content deltas per second of \"/bench-stream\" (default 200)."_s,
            u"rate"_s },
        { u"bench-answer"_s, u"File with the answer of \"/bench-stream\" (default: built in)."_s,
            u"file"_s },
        { u"max-header-bytes"_s, u"Largest request header block (default 65536)."_s, u"n"_s },
        { u"max-body-bytes"_s, u"Largest request body (default 1048576)."_s, u"n"_s },
        { u"http-idle-timeout"_s,
            u"Seconds an HTTP connection has to finish a request (default 30)."_s, u"seconds"_s },
        { u"max-connections-per-address"_s,
            u"Open connections allowed from one peer address (default 64)."_s, u"n"_s },
        { u"ws-auth-timeout"_s, u"Seconds a WebSocket has to authenticate (default 10)."_s,
            u"seconds"_s },
        { u"ws-auth-message-bytes"_s,
            u"Largest WebSocket message before authentication (default 16384)."_s, u"n"_s },
        { u"ws-message-bytes"_s, u"Largest WebSocket frame or message (default 8388608)."_s,
            u"n"_s },
        { u"ws-send-queue-bytes"_s,
            u"Unsent bytes after which a WebSocket that does not read is closed (default "
            u"16777216)."_s,
            u"n"_s },
        { u"max-sockets-per-identity"_s,
            u"Authenticated WebSockets allowed per account (default 16)."_s, u"n"_s },
        { u"session-idle-timeout"_s,
            u"Seconds a sign-in may go without a refresh (default 2592000, 30 days)."_s,
            u"seconds"_s },
        { u"session-lifetime"_s,
            u"Seconds a sign-in lasts at most (default 7776000, 90 days)."_s, u"seconds"_s },
        { u"deletion-grace"_s,
            u"Seconds from an account deletion request to its purge (default 2592000)."_s,
            u"seconds"_s },
        { u"maintenance-interval"_s,
            u"Seconds between purges of due accounts and stale sessions (default 3600)."_s,
            u"seconds"_s },
        { u"answer-journal-interval"_s,
            u"Milliseconds between saves of a streaming answer beside --data (default 2000)."_s,
            u"ms"_s },
        { u"max-turns-per-identity"_s,
            u"Turns running or waiting for the user per account (default 8)."_s, u"n"_s },
        { u"hash-threads"_s, u"Threads that hash passwords (default 2)."_s, u"n"_s },
        { u"max-hash-jobs"_s,
            u"Password checks running or waiting before sign-ins get 503 (default 32)."_s,
            u"n"_s },
        { u"login-free-failures"_s,
            u"Failed sign-ins per account and address before throttling (default 5)."_s, u"n"_s },
        { u"login-backoff"_s, u"First throttling wait in seconds, doubled per failure (default 1)."_s,
            u"seconds"_s },
        { u"login-backoff-max"_s, u"Longest throttling wait in seconds (default 900)."_s,
            u"seconds"_s },
    });
    // parse() reports problems to the caller, where process() would print them and end the program
    // itself. The price is that help has to be handled by hand below.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Help travels the failure path: the text is in `error` and the result is false, so the return
    // value alone does not tell it from a mistake. It comes before the value checks, so --help
    // works beside a bad port.
    if (parser.isSet(u"help"_s)) {
        error = parser.helpText();
        return false;
    }
    // Also catches a value given to a plain switch: in "--public yes" the "yes" is a positional
    // argument.
    if (!parser.positionalArguments().isEmpty()) {
        error = u"unexpected argument: %1"_s.arg(parser.positionalArguments().first());
        return false;
    }

    if (parser.isSet(u"listen"_s) && !parseListen(parser.value(u"listen"_s), options, error))
        return false;
    options.allowPublic = parser.isSet(u"public"_s);
    if (!options.allowPublic && !options.listenAddress.isLoopback()) {
        error = u"refusing to listen on non-loopback address %1 without --public"_s.arg(
            options.listenAddress.toString());
        return false;
    }
    options.dataFile = parser.value(u"data"_s);

    if (parser.isSet(u"jwt-secret-file"_s)) {
        QFile file(parser.value(u"jwt-secret-file"_s));
        if (!file.open(QIODevice::ReadOnly)) {
            error = u"cannot read --jwt-secret-file: %1"_s.arg(file.errorString());
            return false;
        }
        warnIfShared(file, u"--jwt-secret-file"_s, options);
        // Trimming drops the newline that editors put at the end of a file. The length is checked
        // afterwards, so 31 characters and a newline are too short although the file has 32 bytes.
        options.jwtSecret = file.readAll().trimmed();
        if (options.jwtSecret.size() < 32) {
            error = u"--jwt-secret-file must hold at least 32 bytes"_s;
            return false;
        }
    } else {
        // A new key for each run: access tokens signed before a restart no longer verify after it.
        // A key file is what keeps them valid.
        options.jwtSecret = crypto::randomToken(48).toLatin1();
    }

    // Reads one integer option into a member of whatever integer type it has. An absent option is
    // a success and leaves the default alone; `target` is written only once the value has passed.
    auto intOption = [&](const QString& name, auto& target, qint64 min) {
        if (!parser.isSet(name))
            return true;
        bool ok = false;
        const qint64 value = parser.value(name).toLongLong(&ok);
        using Target = std::remove_reference_t<decltype(target)>;
        // The value is read as 64 bits and compared with the target type's maximum before the
        // cast. For an int member 3000000000 is therefore refused, where a bare cast would turn it
        // negative.
        if (!ok || value < min || value > qint64(std::numeric_limits<Target>::max())) {
            error = u"--%1 expects an integer >= %2"_s.arg(name).arg(min);
            return false;
        }
        target = static_cast<Target>(value);
        return true;
    };
    // The chain stops at the first failure, so `error` keeps the message of that option. The last
    // argument is the smallest value accepted, and each option is checked on its own.
    if (!intOption(u"access-ttl"_s, options.accessTtlSecs, 1)
        || !intOption(u"refresh-grace"_s, options.refreshGraceSecs, 0)
        || !intOption(u"pbkdf2-iterations"_s, options.pbkdf2Iterations, 1000)
        || !intOption(u"daily-token-limit"_s, options.dailyTokenLimit, 0)
        || !intOption(u"monthly-token-limit"_s, options.monthlyTokenLimit, 0)
        || !intOption(u"max-header-bytes"_s, options.maxHeaderBytes, 1024)
        || !intOption(u"max-body-bytes"_s, options.maxBodyBytes, 1024)
        || !intOption(u"http-idle-timeout"_s, options.httpIdleTimeoutSecs, 1)
        || !intOption(u"max-connections-per-address"_s, options.maxConnectionsPerAddress, 1)
        || !intOption(u"ws-auth-timeout"_s, options.wsAuthTimeoutSecs, 1)
        || !intOption(u"ws-auth-message-bytes"_s, options.wsAuthMessageBytes, 1024)
        || !intOption(u"ws-message-bytes"_s, options.wsMessageBytes, 1024)
        || !intOption(u"ws-send-queue-bytes"_s, options.wsSendQueueBytes, 1024)
        || !intOption(u"max-sockets-per-identity"_s, options.maxSocketsPerIdentity, 1)
        || !intOption(u"max-turns-per-identity"_s, options.maxTurnsPerIdentity, 1)
        || !intOption(u"session-idle-timeout"_s, options.sessionIdleSecs, 1)
        || !intOption(u"session-lifetime"_s, options.sessionLifetimeSecs, 1)
        || !intOption(u"deletion-grace"_s, options.deletionGraceSecs, 1)
        || !intOption(u"maintenance-interval"_s, options.maintenanceIntervalSecs, 1)
        || !intOption(u"answer-journal-interval"_s, options.answerJournalIntervalMs, 100)
        || !intOption(u"hash-threads"_s, options.hashThreads, 1)
        || !intOption(u"max-hash-jobs"_s, options.maxHashJobs, 1)
        || !intOption(u"login-free-failures"_s, options.loginFreeFailures, 0)
        || !intOption(u"login-backoff"_s, options.loginBackoffSecs, 1)
        || !intOption(u"login-backoff-max"_s, options.loginBackoffMaxSecs, 1))
        return false;

    // Unlike intOption, this stores the number before checking it, which is harmless only because
    // a false return makes `options` unusable.
    if (parser.isSet(u"stream-rate"_s)) {
        bool ok = false;
        options.streamRate = parser.value(u"stream-rate"_s).toDouble(&ok);
        if (!ok || options.streamRate < 0) {
            error = u"--stream-rate expects a number >= 0"_s;
            return false;
        }
    }
    options.seedDemo = parser.isSet(u"seed-demo"_s);
    // The first source present wins: the argument, then the file, then the environment. The others
    // are not read, so an empty --demo-password does not fall back to the variable.
    if (parser.isSet(u"demo-password"_s)) {
        options.demoPassword = parser.value(u"demo-password"_s);
        options.warnings.append(
            u"[WARN] kernel.demo_password_in_arguments other users can read --demo-password in "
            u"the process list; use --demo-password-file or ORVANE_DEMO_PASSWORD"_s);
    } else if (parser.isSet(u"demo-password-file"_s)) {
        QFile file(parser.value(u"demo-password-file"_s));
        if (!file.open(QIODevice::ReadOnly)) {
            error = u"cannot read --demo-password-file: %1"_s.arg(file.errorString());
            return false;
        }
        warnIfShared(file, u"--demo-password-file"_s, options);
        // Reads at most 4096 bytes and keeps what stands before the first newline. Trimming then
        // removes the carriage return of a Windows line ending, along with blanks at either end of
        // the password.
        QByteArray line = file.read(4096);
        if (const qsizetype end = line.indexOf('\n'); end >= 0)
            line.truncate(end);
        options.demoPassword = QString::fromUtf8(line).trimmed();
    } else {
        options.demoPassword = qEnvironmentVariable("ORVANE_DEMO_PASSWORD");
    }
    // Comes after all three sources, so it also covers an unset variable and a blank first line.
    // Without --seed-demo an empty password is fine.
    if (options.seedDemo && options.demoPassword.isEmpty()) {
        error = u"--seed-demo needs a password: --demo-password-file, ORVANE_DEMO_PASSWORD or "
                u"--demo-password"_s;
        return false;
    }
    options.tlsCertificateFile = parser.value(u"tls-cert"_s);
    options.tlsKeyFile = parser.value(u"tls-key"_s);
    // Two booleans compared: they differ exactly when one file is named and the other is not. Both
    // empty means no TLS. The files themselves are not opened here.
    if (options.tlsCertificateFile.isEmpty() != options.tlsKeyFile.isEmpty()) {
        error = u"--tls-cert and --tls-key go together"_s;
        return false;
    }
    options.scriptFile = parser.value(u"script"_s);
    // Assigned only when given, because value() returns an empty string for an absent option and
    // would wipe the default "public". The script file above needs no such guard, as its default
    // is empty.
    if (parser.isSet(u"signup-tenant"_s))
        options.signupTenant = parser.value(u"signup-tenant"_s);
    // values() gives every occurrence in the order typed, and one bad entry fails the whole
    // command line.
    for (const QString& text : parser.values(u"seed-conversation"_s)) {
        const auto spec = parseSeedConversation(text, error);
        if (!spec)
            return false;
        options.seedConversations.append(*spec);
    }
    // These join the same list after all the plain ones, so the order in which the two options
    // were mixed on the command line is not kept.
    for (const QString& text : parser.values(u"seed-chart-conversation"_s)) {
        const auto spec = parseSeedChartConversation(text, error);
        if (!spec)
            return false;
        options.seedConversations.append(*spec);
    }
    if (parser.isSet(u"bench-rate"_s)) {
        bool ok = false;
        options.benchRate = parser.value(u"bench-rate"_s).toDouble(&ok);
        // Zero is allowed and means no pauses; the upper bound is inclusive.
        if (!ok || options.benchRate < 0 || options.benchRate > 100000) {
            error = u"--bench-rate expects a number from 0 to 100000"_s;
            return false;
        }
    }
    if (parser.isSet(u"bench-answer"_s)) {
        QFile file(parser.value(u"bench-answer"_s));
        if (!file.open(QIODevice::ReadOnly)) {
            error = u"cannot read --bench-answer: %1"_s.arg(file.errorString());
            return false;
        }
        // Checked before readAll(), so that an oversized file is never loaded into memory.
        if (file.size() > kMaxBenchAnswerBytes) {
            error = u"--bench-answer: the file is larger than 8 MiB"_s;
            return false;
        }
        options.benchAnswer = QString::fromUtf8(file.readAll());
        // An empty benchAnswer stands for the built-in answer. Without this check an empty file
        // would silently run the benchmark with that text instead of the user's.
        if (options.benchAnswer.isEmpty()) {
            error = u"--bench-answer: the file is empty"_s;
            return false;
        }
    }
    if (parser.isSet(u"wechat-outcome"_s)) {
        options.wechatOutcome = parser.value(u"wechat-outcome"_s);
        // The comparison is exact, so "Ready" is refused. The three words also appear in the help
        // text and the error below, and a new outcome has to be added to each.
        if (options.wechatOutcome != u"ready"_s && options.wechatOutcome != u"expired"_s
            && options.wechatOutcome != u"error"_s) {
            error = u"--wechat-outcome expects ready, expired or error"_s;
            return false;
        }
    }
    return true;
}

} // namespace kernel
