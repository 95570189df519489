#pragma once

#include <optional>

namespace orvane {

/// Whether the embedded web engine can start here. It refuses to run without its sandbox and
/// ends the whole process when it finds none (when the app runs as root, or the kernel grants
/// no unprivileged user namespaces), so this is decided before any web view is created.
enum class WebSandbox {
    available, ///< the engine's own sandbox works
    disabledByUser, ///< QTWEBENGINE_DISABLE_SANDBOX is set: the engine runs without one
    missing, ///< no usable sandbox: web content stays off
};

/// What the decision rests on, read from the process and its environment.
struct WebSandboxFacts {
    bool runsAsRoot = false;
    bool userNamespaces = false; ///< a child can enter new user, pid and network namespaces
    bool disabledByUser = false; ///< the engine was told to run without its sandbox
};

[[nodiscard]] WebSandbox decideWebSandbox(const WebSandboxFacts& facts);

/// Reads the facts of this process (a short-lived child tries the namespaces).
[[nodiscard]] WebSandboxFacts readWebSandboxFacts();

/// The decision for this process, read once and then kept.
[[nodiscard]] WebSandbox webSandbox();

/// True unless the sandbox is missing: web views may be created.
[[nodiscard]] inline bool webContentAllowed() { return webSandbox() != WebSandbox::missing; }

/// Tests replace the decision (nothing restores what was read).
void overrideWebSandbox(std::optional<WebSandbox> decision);

} // namespace orvane
