/*
 * Orders one level of the binder and supplies the stored and displayed texts of each order. A
 * single table, indexed by the case, feeds parsing, the list of cases and both texts. A whole
 * level goes through `sorted`, a single pair through `sortsBefore`, and both read the same key for
 * a given case. The row date label stands apart from the sorting.
 */
#include "BinderSortOrder.h"

#include "CaseTable.h"
#include "Clock.h"
#include "LocalizedOrder.h"
#include "NewestFirst.h"

#include <QLocale>

namespace {

// Indexed by the numeric value of `Case`, so the rows must keep the enum's order: `Case::modified`
// is 2 and reads "Date Modified".
constexpr std::array<CaseText, 4> sortOrderTexts{{
    {u"Manual", QT_TRANSLATE_NOOP("BinderSortOrder", "Manual")},
    {u"Title", QT_TRANSLATE_NOOP("BinderSortOrder", "Title")},
    {u"Date Modified", QT_TRANSLATE_NOOP("BinderSortOrder", "Date Modified")},
    {u"Date Created", QT_TRANSLATE_NOOP("BinderSortOrder", "Date Created")},
}};

}  // namespace

std::optional<BinderSortOrder> BinderSortOrder::fromRawValue(QStringView raw)
{
    return caseWithRawValue<BinderSortOrder>(sortOrderTexts, raw);
}

const QList<BinderSortOrder>& BinderSortOrder::allCases()
{
    return casesInOrder<BinderSortOrder>(sortOrderTexts);
}

QString BinderSortOrder::rawValue() const { return rawValueText(sortOrderTexts[std::size_t(m_case)]); }
QString BinderSortOrder::title() const { return titleText("BinderSortOrder", sortOrderTexts[std::size_t(m_case)]); }

QList<BinderItem> BinderSortOrder::sorted(const QList<BinderItem>& items) const
{
    QList<BinderItem> result = items;
    switch (m_case) {
    case Case::manual:
        break;
    case Case::title:
        LocalizedOrder::stableSortByName(result, [](const BinderItem& item) { return item.title(); });
        break;
    case Case::modified:
        stableSortNewestFirst(result, [](const BinderItem& item) { return item.lastModifiedDate(); });
        break;
    case Case::created:
        stableSortNewestFirst(result, [](const BinderItem& item) { return item.creationDate(); });
        break;
    }
    return result;
}

bool BinderSortOrder::sortsBefore(const BinderItem& a, const BinderItem& b) const
{
    switch (m_case) {
    case Case::manual:
        return false;
    case Case::title:
        return LocalizedOrder::caseInsensitiveCollator().compare(a.title(), b.title()) < 0;
    case Case::modified:
        // Greater-than puts the newer date first; equal dates give false both ways round, as a
        // strict ordering requires.
        return a.lastModifiedDate() > b.lastModifiedDate();
    case Case::created:
        return a.creationDate() > b.creationDate();
    }
    return false;
}

// The four raw values differ, so equal orders hash alike and different ones hash different text.
size_t qHash(BinderSortOrder order, size_t seed) { return qHash(order.rawValue(), seed); }

QString rowDateLabel(const QDateTime& date)
{
    const QLocale locale;
    // Converted before the day is compared: 23:30 UTC is already 01:30 of the next day at UTC+2.
    const QDateTime local = date.toLocalTime();
    if (local.date() == Clock::current().today())
        return locale.toString(local.time(), QStringLiteral("HH:mm"));
    return locale.toString(local.date(), QLocale::ShortFormat);
}
