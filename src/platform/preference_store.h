#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <stdexcept>

class QSettings;

namespace orvane {

/// The preference store could not be read or written.
class PreferenceStoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Key-value preferences (strings, booleans, integers, string lists) that survive restarts.
/// Never holds secrets: those go to the SecureStore.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    /// The stored value, or an invalid QVariant when the key is absent.
    [[nodiscard]] virtual QVariant value(const QString& key) const = 0;
    /// Stores at once; throws PreferenceStoreException when that fails.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    [[nodiscard]] bool contains(const QString& key) const { return value(key).isValid(); }
};

/// QSettings in the platform's native format at its standard location.
class SettingsPreferenceStore final : public PreferenceStore {
public:
    /// Whose store: the desktop app's, or the command-line client's, which is kept apart so
    /// that neither program reads or removes what the other recorded.
    enum class Owner {
        App,
        CommandLine
    };
    /// The owner's store (organisation "Orvane", application "Orvane" or "orvane-cli").
    explicit SettingsPreferenceStore(Owner owner = Owner::App);
    /// A store in an INI file of its own (tests, tools).
    explicit SettingsPreferenceStore(const QString& iniFilePath);
    ~SettingsPreferenceStore() override;

    [[nodiscard]] QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    void commit();
    std::unique_ptr<QSettings> m_settings;
};

/// Preferences held in memory only (tests, one-off command-line sign-ins).
class MemoryPreferenceStore final : public PreferenceStore {
public:
    [[nodiscard]] QVariant value(const QString& key) const override { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};

} // namespace orvane
