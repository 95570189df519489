#include <QQmlEngine>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

/// The shared pieces need no registry: only the static modules' import path.
class ComponentsSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(u"qrc:/"_s); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_components_qml, ComponentsSetup)
#include "quick_setup.moc"
