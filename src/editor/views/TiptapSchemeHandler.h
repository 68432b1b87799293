#pragma once

#include "TiptapAssetServer.h"

#include <QWebEngineUrlSchemeHandler>

// Serves the editor page's files under the "tarnwicket" scheme, each request
// answered at once from the assets folder.
class TiptapSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    TiptapSchemeHandler(std::optional<QString> assetsRoot, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    TiptapAssetServer m_server;
};
