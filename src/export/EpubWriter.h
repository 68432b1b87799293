#pragma once

#include "EpubChapter.h"
#include "EpubTheme.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The bytes of an EPUB 3 book: the container, package and navigation
// documents, the theme's stylesheet, one XHTML file per chapter and the
// images the chapters carried as data: URLs. An empty title is "Untitled"
// wherever the book's title is written; no chapters give one empty chapter.
// The book keeps only what a reader can open: remote images and images that
// cannot be read are left out, links that lead nowhere keep only their
// text, a fragment link points at the chapter that holds its id, link
// addresses are percent-encoded where URLs require it, and images other
// than PNG, JPEG and GIF become PNG. Active content (scripts, frames,
// event handlers, script addresses) is left out. The language is written
// where it is a well-formed language tag, else "en". Never fails.
QByteArray makeEpub(const QString& title, const QList<EpubChapter>& chapters, EpubTheme theme,
                    const QString& preferredLanguage, const QDateTime& modified);
