#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace orvane {

/// The process-wide registry of long-lived objects, keyed by type. Entries are put once, at
/// start, in a fixed order; nothing is removed during the run. Putting an object that has an
/// `onInit()` runs it at once, the way controllers start their work.
class ServiceRegistry {
public:
    enum class Kind {
        Permanent,
        Plain,
        Lazy
    };

    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    /// Objects go in the reverse order of their creation: one keeps references to what existed
    /// before it and may still use them while it is destroyed.
    ~ServiceRegistry()
    {
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
            m_entries.erase(*it);
    }

    template <typename T>
    T& put(std::shared_ptr<T> object, Kind kind = Kind::Permanent)
    {
        T& ref = *object;
        store(typeid(T), Entry { kind, std::move(object), {} });
        m_created.push_back(typeid(T));
        init(ref);
        return ref;
    }

    /// Registers a factory run on the first lookup; its product is then kept.
    template <typename T>
    void putLazy(std::function<std::shared_ptr<T>()> factory)
    {
        store(typeid(T),
            Entry { Kind::Lazy, {}, [factory = std::move(factory)]() -> std::shared_ptr<void> {
                       return factory();
                   } });
    }

    /// The registered object of type T; a failed lookup is a programming error.
    template <typename T>
    [[nodiscard]] T& find()
    {
        Entry& entry = lookup(typeid(T));
        if (!entry.instance) {
            auto created = std::static_pointer_cast<T>(entry.factory());
            entry.instance = created;
            m_created.push_back(typeid(T));
            init(*created);
        }
        return *static_cast<T*>(entry.instance.get());
    }

    template <typename T>
    [[nodiscard]] bool has() const
    {
        return m_entries.count(typeid(T)) != 0;
    }

    template <typename T>
    [[nodiscard]] bool isCreated() const
    {
        auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    /// Registration order, for start-up checks.
    [[nodiscard]] const std::vector<std::type_index>& order() const { return m_order; }

private:
    struct Entry {
        Kind kind;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };

    template <typename T>
    static void init(T& object)
    {
        if constexpr (requires(T & t) { t.onInit(); })
            object.onInit();
    }

    void store(std::type_index type, Entry entry)
    {
        if (m_entries.count(type))
            throw std::logic_error(std::string("ServiceRegistry: registered twice: ") + type.name());
        m_entries.emplace(type, std::move(entry));
        m_order.push_back(type);
    }

    Entry& lookup(std::type_index type)
    {
        auto it = m_entries.find(type);
        if (it == m_entries.end())
            throw std::logic_error(std::string("ServiceRegistry: nothing registered for ") + type.name());
        return it->second;
    }

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_order;
    std::vector<std::type_index> m_created;
};

} // namespace orvane
