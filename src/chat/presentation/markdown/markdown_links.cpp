#include "markdown_links.h"

#include "core/registry/app_registry.h"
#include "core/registry/service_registry.h"
#include "math_images.h"
#include "platform/platform_facilities.h"
#include "richtext/markdown/safe_markdown_uri.h"

#include <QDesktopServices>

namespace orvane::markdown {

namespace {

/// Used where the host registered no launcher (previews and tests without one).
class SystemUrlLauncher final : public UrlLauncher {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

MarkdownLinks::MarkdownLinks(UrlLauncher* launcher, QObject* parent)
    : QObject(parent)
    , m_launcher(launcher)
{
    if (!m_launcher) {
        m_ownLauncher = std::make_unique<SystemUrlLauncher>();
        m_launcher = m_ownLauncher.get();
    }
}

MarkdownLinks::~MarkdownLinks() = default;

MarkdownLinks* MarkdownLinks::create(QQmlEngine* engine, QJSEngine*)
{
    MarkdownMath::ensureProvider(engine);
    UrlLauncher* launcher = nullptr;
    if (hasAppRegistry() && appRegistry().has<UrlLauncher>())
        launcher = &appRegistry().find<UrlLauncher>();
    return new MarkdownLinks(launcher);
}

bool MarkdownLinks::open(const QString& address) const
{
    // The document only holds safe targets, but the address comes back through QML: check
    // it again rather than trust it.
    const std::optional<QUrl> url = safeMarkdownUri(address);
    return url && m_launcher->open(*url);
}

} // namespace orvane::markdown
