#pragma once

// The entries of the visual web engine library. App loads that library only when the first web
// view is about to appear, so that QtWebEngine's libraries are not loaded (about 20 MB and tens
// of milliseconds) in runs that never show a web page.

#include <QByteArray>
#include <QUrl>

class QObject;

namespace orvane::visuals {

/// What the library asks of App: the bytes of an app-served address (false: not ours), and
/// whether a web view may make a request (`firstParty` is its top page), with a log line for
/// each refusal.
struct VisualEngineCallbacks {
    bool (*serve)(const QUrl& url, QByteArray* mimeType, QByteArray* body) = nullptr;
    bool (*allowRequest)(const QUrl& request, const QUrl& firstParty) = nullptr;
    void (*refused)(const QUrl& request) = nullptr;
};

} // namespace orvane::visuals

extern "C" {
/// Registers the runtime page's URL scheme. Must run before the web engine starts (before any
/// profile or view exists); later calls do nothing.
using OrvaneVisualEngineRegisterScheme = void (*)();
/// The one off-the-record profile every visual shares (a QQuickWebEngineProfile), made on the
/// first call with the request interceptor and the runtime page's scheme handler; `parent`
/// owns it.
using OrvaneVisualEngineProfile = QObject* (*)(const orvane::visuals::VisualEngineCallbacks* callbacks, QObject* parent);
}
