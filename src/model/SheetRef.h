#pragma once

#include "ModelPtr.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <optional>

// One sheet of a binder. Its text is not held here but in its file in the
// project's "sheets" folder. Setters announce only real changes.
class SheetRef final : public QObject {
    Q_OBJECT

public:
    // What a sheet is made with, in the order the stored form lists it.
    struct Fields {
        QUuid id{};
        QString title{};
        // Name with ".html" of the file in the "sheets" folder.
        QString fileName{};
        qint64 wordCount = 0;
        bool isFavorite = false;
        // Reference material, left out of the project's word total.
        bool isReference = false;
        QStringList tags{};
        QString synopsis{};
        // Id of one of the project's statuses; not checked against the list.
        std::optional<QString> status{};
        QDateTime creationDate{};
        QDateTime lastModifiedDate{};
    };

    static SheetPtr create(Fields fields);

    QUuid id() const { return m_fields.id; }
    QString title() const { return m_fields.title; }
    QString fileName() const { return m_fields.fileName; }
    qint64 wordCount() const { return m_fields.wordCount; }
    bool isFavorite() const { return m_fields.isFavorite; }
    bool isReference() const { return m_fields.isReference; }
    QStringList tags() const { return m_fields.tags; }
    QString synopsis() const { return m_fields.synopsis; }
    std::optional<QString> status() const { return m_fields.status; }
    QDateTime creationDate() const { return m_fields.creationDate; }
    QDateTime lastModifiedDate() const { return m_fields.lastModifiedDate; }
    // The file is absent from the "sheets" folder (found at load; not stored).
    bool isMissing() const { return m_isMissing; }
    // Raised whenever something other than the editor rewrites the file, so an
    // open editor reloads it (not stored).
    qint64 contentRevision() const { return m_contentRevision; }
    // Taken anew by every setter call, even one that changes nothing or
    // only the spelling of a text (ModelRevision).
    quint64 revision() const { return m_revision; }

    void setTitle(const QString& title);
    void setFileName(const QString& fileName);
    void setWordCount(qint64 wordCount);
    void setIsFavorite(bool isFavorite);
    void setIsReference(bool isReference);
    void setTags(const QStringList& tags);
    void setSynopsis(const QString& synopsis);
    void setStatus(const std::optional<QString>& status);
    void setCreationDate(const QDateTime& date);
    void setLastModifiedDate(const QDateTime& date);
    void setIsMissing(bool isMissing);
    void setContentRevision(qint64 revision);
    // Announced every time.
    void raiseContentRevision();

signals:
    void titleChanged();
    void fileNameChanged();
    void wordCountChanged();
    void isFavoriteChanged();
    void isReferenceChanged();
    void tagsChanged();
    void synopsisChanged();
    void statusChanged();
    void creationDateChanged();
    void lastModifiedDateChanged();
    void isMissingChanged();
    void contentRevisionChanged();
    // Follows each of the signals above, so that one connection hears them
    // all: a library's lists watch tens of thousands of sheets.
    void changed();

private:
    explicit SheetRef(Fields fields);
    template <typename T>
    bool update(T& stored, const T& value, void (SheetRef::*changed)());
    void announceChange(bool announced);

    Fields m_fields;
    bool m_isMissing = false;
    qint64 m_contentRevision = 0;
    quint64 m_revision;
};
