#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <variant>

namespace orvane::visuals {

/// A self-contained HTML/CSS/JS bundle run by the visual runtime page.
struct LocalVisualPackage {
    QString visualId;
    double estimatedHeight = 0;
    QString html;
    QString css;
    QString js;
    QJsonObject data;
    double minHeight = 80;
    double maxHeight = 1200;
    QSet<QString> interactions;
    /// The package's "title": what assistive technology names the visual by.
    QString title;

    friend bool operator==(const LocalVisualPackage&, const LocalVisualPackage&) = default;
};

/// A page on the allowed HTTPS origin, loaded as it is.
struct RemoteVisualPackage {
    QString visualId;
    double estimatedHeight = 0;
    QUrl url;
    QString title;

    friend bool operator==(const RemoteVisualPackage&, const RemoteVisualPackage&) = default;
};

/// A chart option for the charting library.
struct EChartsVisualPackage {
    QString visualId;
    double estimatedHeight = 0;
    QJsonObject option;
    QString title;

    friend bool operator==(const EChartsVisualPackage&, const EChartsVisualPackage&) = default;
};

using VisualPackage = std::variant<LocalVisualPackage, RemoteVisualPackage, EChartsVisualPackage>;

[[nodiscard]] QString visualIdOf(const VisualPackage& package);
[[nodiscard]] double estimatedHeightOf(const VisualPackage& package);
[[nodiscard]] QString titleOf(const VisualPackage& package);

/// Why a package was refused, in the order the checks run.
enum class VisualPackageRejection {
    schemaInvalid,
    unsupportedKind,
    runtimeMismatch,
    forbiddenOrigin
};

[[nodiscard]] QString rejectionName(VisualPackageRejection rejection);

/// Either an accepted package or the reason it was refused.
class VisualPackageParseResult {
public:
    VisualPackageParseResult(VisualPackage package)
        : m_value(std::move(package))
    {
    }
    VisualPackageParseResult(VisualPackageRejection rejection)
        : m_value(rejection)
    {
    }

    [[nodiscard]] bool isFailure() const { return std::holds_alternative<VisualPackageRejection>(m_value); }
    /// Only when not a failure.
    [[nodiscard]] const VisualPackage& package() const { return std::get<VisualPackage>(m_value); }
    /// Only when a failure.
    [[nodiscard]] VisualPackageRejection rejection() const { return std::get<VisualPackageRejection>(m_value); }

    friend bool operator==(const VisualPackageParseResult&, const VisualPackageParseResult&) = default;

private:
    std::variant<VisualPackage, VisualPackageRejection> m_value;
};

} // namespace orvane::visuals
