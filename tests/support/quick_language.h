#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QTranslator>

#include <memory>
#include <vector>

namespace orvane::test {

/// Switches a Quick test's engine between English and the Chinese catalogues compiled into the
/// test (":/i18n/*_zh.qm"), the way the app does when the language changes.
class QuickLanguage {
public:
    void setEngine(QQmlEngine* engine) { m_engine = engine; }

    void useChinese(bool chinese)
    {
        for (const auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
        m_translators.clear();
        if (chinese) {
            const QDir catalogues(QStringLiteral(":/i18n"));
            const QStringList files = catalogues.entryList({ QStringLiteral("*_zh.qm") });
            for (const QString& file : files) {
                auto translator = std::make_unique<QTranslator>();
                if (translator->load(catalogues.filePath(file))) {
                    QCoreApplication::installTranslator(translator.get());
                    m_translators.push_back(std::move(translator));
                }
            }
        }
        if (m_engine)
            m_engine->retranslate();
    }

private:
    QQmlEngine* m_engine = nullptr;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace orvane::test
