#include "SheetRef.h"

#include "ModelValues.h"

SheetRef::SheetRef(Fields fields) : m_fields(std::move(fields)) {}

SheetPtr SheetRef::create(Fields fields)
{
    return ModelPtr::adopt(new SheetRef(std::move(fields)));
}

void SheetRef::setTitle(const QString& title)
{
    announceChange(ModelValues::update(this, m_fields.title, title, &SheetRef::titleChanged));
}

void SheetRef::setFileName(const QString& fileName)
{
    announceChange(ModelValues::update(this, m_fields.fileName, fileName, &SheetRef::fileNameChanged));
}

void SheetRef::setWordCount(qint64 wordCount)
{
    announceChange(ModelValues::update(this, m_fields.wordCount, wordCount, &SheetRef::wordCountChanged));
}

void SheetRef::setIsFavorite(bool isFavorite)
{
    announceChange(ModelValues::update(this, m_fields.isFavorite, isFavorite, &SheetRef::isFavoriteChanged));
}

void SheetRef::setIsReference(bool isReference)
{
    announceChange(ModelValues::update(this, m_fields.isReference, isReference, &SheetRef::isReferenceChanged));
}

void SheetRef::setTags(const QStringList& tags)
{
    announceChange(ModelValues::update(this, m_fields.tags, tags, &SheetRef::tagsChanged));
}

void SheetRef::setSynopsis(const QString& synopsis)
{
    announceChange(ModelValues::update(this, m_fields.synopsis, synopsis, &SheetRef::synopsisChanged));
}

void SheetRef::setStatus(const std::optional<QString>& status)
{
    announceChange(ModelValues::update(this, m_fields.status, status, &SheetRef::statusChanged));
}

void SheetRef::setCreationDate(const QDateTime& date)
{
    announceChange(ModelValues::update(this, m_fields.creationDate, date, &SheetRef::creationDateChanged));
}

void SheetRef::setLastModifiedDate(const QDateTime& date)
{
    announceChange(ModelValues::update(this, m_fields.lastModifiedDate, date, &SheetRef::lastModifiedDateChanged));
}

void SheetRef::setIsMissing(bool isMissing)
{
    announceChange(ModelValues::update(this, m_isMissing, isMissing, &SheetRef::isMissingChanged));
}

void SheetRef::setContentRevision(qint64 revision)
{
    announceChange(ModelValues::update(this, m_contentRevision, revision, &SheetRef::contentRevisionChanged));
}

void SheetRef::raiseContentRevision()
{
    ++m_contentRevision;
    emit contentRevisionChanged();
    emit changed();
}

void SheetRef::announceChange(bool announced)
{
    if (announced)
        emit changed();
}
