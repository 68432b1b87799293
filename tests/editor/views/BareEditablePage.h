#pragma once

#include <QObject>
#include <QString>
#include <QWebEngineView>

class QTemporaryDir;

// The peer of the editor in its benchmark: a plain contenteditable element
// holding the same HTML in a web view of its own, with no editor library. It
// reports its content as the editor page reports a long sheet's: the element's
// HTML, once typing pauses for a quarter of a second and at most five seconds
// after the first key that waits, sent over a web channel to the host, which
// counts what it receives.
class BareEditablePage : public QWebEngineView {
    Q_OBJECT
public:
    struct Layout {
        // CSS declarations for the editable element: the editor's white-space
        // handling, font and width, so that both lay out the same lines.
        QString textStyle;
        // Whether the engine may skip laying out and drawing the element's
        // top-level blocks while they are out of sight (content-visibility:
        // auto), or lays out every block at every change.
        bool skipsBlocksOutOfSight = false;
    };

    // The page is written into `folder` and loaded from there.
    BareEditablePage(const QString& bodyHtml, const QTemporaryDir& folder, const Layout& layout);

    // Loaded, with the keyboard in the editable element.
    bool waitUntilEditable(int timeoutMs);
    int reportsReceived() const;

private:
    class Receiver;
    Receiver* m_receiver;
    bool m_loaded = false;
};
