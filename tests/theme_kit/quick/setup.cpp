#include <QQmlEngine>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

// The theme kit needs nothing from the application registry; only its QML module.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(u"qrc:/"_s); }
};

QUICK_TEST_MAIN_WITH_SETUP(theme_kit_quick, Setup)
#include "setup.moc"
