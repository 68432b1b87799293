/*
 * Stores a sheet's metadata and announces each real change at three levels. A setter goes through
 * update, which takes a new stamp and lets ModelValues::update store the value and emit the
 * property's own signal; announceChange then emits changed() and the library-wide sheetChanged
 * with the sheet's id. The stamp moves even when nothing is announced, so comparing revisions
 * catches what the signals leave out.
 */
#include "SheetRef.h"

#include "ModelRevision.h"
#include "SheetChanges.h"
#include "ModelValues.h"

SheetRef::SheetRef(Fields fields) : m_fields(std::move(fields)), m_revision(ModelRevision::next()) {}

// A value is stored even when it announces nothing (another spelling of the
// same text), so the stamp moves on every call, before anyone hears of it.
template <typename T>
bool SheetRef::update(T& stored, const T& value, void (SheetRef::*changed)())
{
    m_revision = ModelRevision::next();
    return ModelValues::update(this, stored, value, changed);
}

SheetPtr SheetRef::create(Fields fields)
{
    return ModelPtr::adopt(new SheetRef(std::move(fields)));
}

void SheetRef::setTitle(const QString& title)
{
    // update runs first, as the argument, so titleChanged is out before changed() and
    // sheetChanged; the other setters keep the same order.
    announceChange(update(m_fields.title, title, &SheetRef::titleChanged));
}

void SheetRef::setFileName(const QString& fileName)
{
    announceChange(update(m_fields.fileName, fileName, &SheetRef::fileNameChanged));
}

void SheetRef::setWordCount(qint64 wordCount)
{
    announceChange(update(m_fields.wordCount, wordCount, &SheetRef::wordCountChanged));
}

void SheetRef::setIsFavorite(bool isFavorite)
{
    announceChange(update(m_fields.isFavorite, isFavorite, &SheetRef::isFavoriteChanged));
}

void SheetRef::setIsReference(bool isReference)
{
    announceChange(update(m_fields.isReference, isReference, &SheetRef::isReferenceChanged));
}

void SheetRef::setTags(const QStringList& tags)
{
    announceChange(update(m_fields.tags, tags, &SheetRef::tagsChanged));
}

void SheetRef::setSynopsis(const QString& synopsis)
{
    announceChange(update(m_fields.synopsis, synopsis, &SheetRef::synopsisChanged));
}

void SheetRef::setStatus(const std::optional<QString>& status)
{
    announceChange(update(m_fields.status, status, &SheetRef::statusChanged));
}

void SheetRef::setCreationDate(const QDateTime& date)
{
    announceChange(update(m_fields.creationDate, date, &SheetRef::creationDateChanged));
}

void SheetRef::setLastModifiedDate(const QDateTime& date)
{
    announceChange(update(m_fields.lastModifiedDate, date, &SheetRef::lastModifiedDateChanged));
}

void SheetRef::setIsMissing(bool isMissing)
{
    announceChange(update(m_isMissing, isMissing, &SheetRef::isMissingChanged));
}

void SheetRef::setContentRevision(qint64 revision)
{
    announceChange(update(m_contentRevision, revision, &SheetRef::contentRevisionChanged));
}

// Needs neither update nor announceChange, since a step up is a change by itself: from 0 the count
// becomes 1, then all three signals go out in the usual order. Stamp and count are both set before
// the first signal, so a slot reads the new values.
void SheetRef::raiseContentRevision()
{
    m_revision = ModelRevision::next();
    ++m_contentRevision;
    emit contentRevisionChanged();
    emit changed();
    emit SheetChanges::instance().sheetChanged(id());
}

void SheetRef::announceChange(bool announced)
{
    if (!announced)
        return;
    emit changed();
    emit SheetChanges::instance().sheetChanged(id());
}
