#include "TiptapSchemeHandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

TiptapSchemeHandler::TiptapSchemeHandler(std::optional<QString> assetsRoot, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_server(std::move(assetsRoot))
{
}

void TiptapSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const TiptapAssetServer::Reply reply = m_server.serve(job->requestUrl());
    if (!reply.ok()) {
        job->fail(m_server.assetsRoot() ? QWebEngineUrlRequestJob::UrlNotFound : QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // The job reads the buffer on another thread; it owns the buffer and
    // deletes it with itself.
    auto* body = new QBuffer(job);
    body->setData(reply.body);
    job->reply(reply.mimeType, body);
}
