/*
 * Wraps QSettings so that each change is written out before the call returns and a failed write
 * becomes an exception.
 */
#include "platform/preference_store.h"

#include <QSettings>

namespace orvane {

SettingsPreferenceStore::SettingsPreferenceStore(Owner owner)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane"),
        owner == Owner::App ? QStringLiteral("Orvane") : QStringLiteral("orvane-cli")))
{
}

SettingsPreferenceStore::SettingsPreferenceStore(const QString& iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
SettingsPreferenceStore::~SettingsPreferenceStore() = default;

QVariant SettingsPreferenceStore::value(const QString& key) const
{
    return m_settings->value(key);
}

void SettingsPreferenceStore::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    commit();
}

void SettingsPreferenceStore::remove(const QString& key)
{
    // QSettings also removes the keys below this one: removing "a" drops "a/b" as well.
    m_settings->remove(key);
    commit();
}

void SettingsPreferenceStore::commit()
{
    // The status is read after sync() because setValue() and remove() return no result of their
    // own.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw PreferenceStoreException("the preference store could not be written");
}

} // namespace orvane
