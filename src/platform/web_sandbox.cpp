#include "platform/web_sandbox.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cerrno>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {

namespace {

std::optional<WebSandbox> g_decision;

/// The engine's namespace sandbox needs a process that can enter fresh user, pid and network
/// namespaces. unshare() refuses a multithreaded caller, so a forked child (one thread) tries
/// and reports by its exit status; it calls nothing but async-signal-safe functions.
bool canEnterUserNamespaces()
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The engine itself turns its sandbox off when the variable is set at all (any value), or
/// when its own flags carry --no-sandbox.
bool sandboxDisabledByUser()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    return flags.contains("--no-sandbox");
}

} // namespace

WebSandbox decideWebSandbox(const WebSandboxFacts& facts)
{
    if (facts.disabledByUser)
        return WebSandbox::disabledByUser;
    if (facts.runsAsRoot || !facts.userNamespaces)
        return WebSandbox::missing;
    return WebSandbox::available;
}

WebSandboxFacts readWebSandboxFacts()
{
    WebSandboxFacts facts;
    facts.disabledByUser = sandboxDisabledByUser();
    facts.runsAsRoot = getuid() == 0 || geteuid() == 0;
    // Only worth a child process when it can change the answer.
    facts.userNamespaces = !facts.disabledByUser && !facts.runsAsRoot && canEnterUserNamespaces();
    return facts;
}

WebSandbox webSandbox()
{
    if (!g_decision)
        g_decision = decideWebSandbox(readWebSandboxFacts());
    return *g_decision;
}

void overrideWebSandbox(std::optional<WebSandbox> decision) { g_decision = decision; }

} // namespace orvane
