// The part of the visual host that links QtWebEngine: the runtime page's URL scheme, the shared
// profile, its request interceptor and its scheme handler. Built as a library of its own and
// loaded on demand (visual_engine_api.h).
#include "visual_engine_api.h"

#include <QBuffer>
#include <QObject>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {

constexpr char schemeName[] = "orvane-visual";

class Interceptor : public QWebEngineUrlRequestInterceptor {
public:
    Interceptor(const orvane::visuals::VisualEngineCallbacks& callbacks, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_callbacks(callbacks)
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (m_callbacks.allowRequest(info.requestUrl(), info.firstPartyUrl()))
            return;
        info.block(true);
        m_callbacks.refused(info.requestUrl());
    }

private:
    orvane::visuals::VisualEngineCallbacks m_callbacks;
};

class RuntimeSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    RuntimeSchemeHandler(const orvane::visuals::VisualEngineCallbacks& callbacks, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_callbacks(callbacks)
    {
    }
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        QByteArray mime;
        QByteArray body;
        if (job->requestMethod() != "GET" || !m_callbacks.serve(job->requestUrl(), &mime, &body)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        job->reply(mime, buffer);
    }

private:
    orvane::visuals::VisualEngineCallbacks m_callbacks;
};

} // namespace

extern "C" {

Q_DECL_EXPORT void orvaneVisualEngineRegisterScheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(schemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure (a page of it is a secure context) and nothing more: not local, so that it can
    // load its own files and nothing else; no CORS, no service workers.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

Q_DECL_EXPORT QObject* orvaneVisualEngineProfile(const orvane::visuals::VisualEngineCallbacks* callbacks, QObject* parent)
{
    orvaneVisualEngineRegisterScheme();
    auto* profile = new QQuickWebEngineProfile(parent);
    profile->setOffTheRecord(true);
    profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->setUrlRequestInterceptor(new Interceptor(*callbacks, profile));
    profile->installUrlSchemeHandler(schemeName, new RuntimeSchemeHandler(*callbacks, profile));
    return profile;
}
}
