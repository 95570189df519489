// Theme kit gallery: shows every component of Orvane.ThemeKit for a look, and can write a
// screenshot. Not a test.
//   theme_kit_gallery [--dark] [--page main|overlays|narrow] [--grab out.png] [--width W --height H]
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.addOption({ u"dark"_s, u"Dark mode."_s });
    args.addOption({ u"page"_s, u"main, overlays or narrow."_s, u"page"_s, u"main"_s });
    args.addOption({ u"grab"_s, u"Write a PNG after the scene settles, then quit."_s, u"file"_s });
    args.addOption({ u"width"_s, u"Window width."_s, u"px"_s, u"1280"_s });
    args.addOption({ u"height"_s, u"Window height."_s, u"px"_s, u"800"_s });
    // Handles --help and unknown options itself by printing a text and ending the program.
    args.process(app);

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    // The properties are set before load so that the bindings in Gallery.qml find them when they
    // are first evaluated. A width or height that is not a number becomes 0.
    engine.rootContext()->setContextProperty(u"galleryDark"_s, args.isSet(u"dark"_s));
    engine.rootContext()->setContextProperty(u"galleryPage"_s, args.value(u"page"_s));
    engine.rootContext()->setContextProperty(u"galleryWidth"_s, args.value(u"width"_s).toInt());
    engine.rootContext()->setContextProperty(u"galleryHeight"_s, args.value(u"height"_s).toInt());
    engine.load(QUrl(u"qrc:/gallery/Gallery.qml"_s));
    // A QML file that fails to load leaves no root object, and the program ends with code 1.
    if (engine.rootObjects().isEmpty())
        return 1;

    const QString out = args.value(u"grab"_s);
    if (!out.isEmpty()) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        // The shot is taken once, four seconds after this call, to let the scene settle. The exit
        // code is 0 when the file was written, and 2 when saving failed or the root object is not
        // a QQuickWindow.
        QTimer::singleShot(4000, &app, [window, out] {
            const bool ok = window && window->grabWindow().save(out);
            QCoreApplication::exit(ok ? 0 : 2);
        });
    }
    return app.exec();
}
