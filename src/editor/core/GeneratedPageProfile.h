#pragma once

#include "GeneratedPageStore.h"

#include <QObject>

class QWebEngineProfile;

// The web engine side of generated pages: one off-the-record profile of
// their own, with JavaScript off, whose "tarnwicket" handler serves the
// published pages from memory (and the editor's files to pages published
// with them), and whose request interceptor refuses everything a page may
// not load (see GeneratedPageStore::allows). The editor's own profile serves
// "tarnwicket" with the editor's files; a profile takes one handler per
// scheme, hence a profile of its own.
class GeneratedPageProfile : public QObject {
    Q_OBJECT
public:
    // Made on first use, on the main thread, after the "tarnwicket" scheme
    // was registered (EditorWebRuntime::prepareProcess).
    // Objects holding pages for as long as the application runs are made
    // its children, so that they go before the profile.
    static GeneratedPageProfile& shared();
    ~GeneratedPageProfile() override;

    QWebEngineProfile* profile() const { return m_profile; }
    GeneratedPageStore& store() { return m_store; }

private:
    explicit GeneratedPageProfile(QObject* parent);

    GeneratedPageStore m_store;
    QWebEngineProfile* m_profile = nullptr;
};
