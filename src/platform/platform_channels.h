#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <stdexcept>

namespace orvane {

/// The host's platform facilities, registered by name before the app starts (preferences,
/// keychain, URL launcher, …). The app takes each one through the interface of its kind.
class PlatformChannels {
public:
    template <typename T>
    void put(const QString& name, std::shared_ptr<T> facility)
    {
        m_entries.insert(name, std::static_pointer_cast<void>(std::move(facility)));
        m_order.append(name);
    }

    /// The facility registered under `name`; a missing one is a programming error.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> take(const QString& name) const
    {
        auto it = m_entries.constFind(name);
        if (it == m_entries.constEnd())
            throw std::logic_error("PlatformChannels: nothing registered as " + name.toStdString());
        return std::static_pointer_cast<T>(*it);
    }

    [[nodiscard]] bool has(const QString& name) const { return m_entries.contains(name); }
    /// Names in registration order.
    [[nodiscard]] const QList<QString>& names() const { return m_order; }

private:
    QHash<QString, std::shared_ptr<void>> m_entries;
    QList<QString> m_order;
};

} // namespace orvane
