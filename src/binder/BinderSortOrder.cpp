#include "BinderSortOrder.h"

#include "CaseTable.h"
#include "Clock.h"
#include "LocalizedOrder.h"
#include "NewestFirst.h"

#include <QLocale>

namespace {

constexpr std::array<CaseText, 4> sortOrderTexts{{
    {u"Manual", QT_TRANSLATE_NOOP("BinderSortOrder", "Manual"), nullptr},
    {u"Title", QT_TRANSLATE_NOOP("BinderSortOrder", "Title"), nullptr},
    {u"Date Modified", QT_TRANSLATE_NOOP("BinderSortOrder", "Date Modified"), nullptr},
    {u"Date Created", QT_TRANSLATE_NOOP("BinderSortOrder", "Date Created"), nullptr},
}};

}  // namespace

std::optional<BinderSortOrder> BinderSortOrder::fromRawValue(QStringView raw)
{
    return CaseTable::fromRaw<BinderSortOrder>(sortOrderTexts, raw);
}

const QList<BinderSortOrder>& BinderSortOrder::allCases()
{
    static const QList<BinderSortOrder> cases = CaseTable::everyCase<BinderSortOrder, sortOrderTexts.size()>();
    return cases;
}

QString BinderSortOrder::rawValue() const { return CaseTable::raw(sortOrderTexts[std::size_t(m_case)]); }
QString BinderSortOrder::title() const { return CaseTable::translated("BinderSortOrder", sortOrderTexts[std::size_t(m_case)]); }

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

size_t qHash(BinderSortOrder order, size_t seed) { return qHash(order.rawValue(), seed); }

QString rowDateLabel(const QDateTime& date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    if (local.date() == Clock::current().today())
        return locale.toString(local.time(), QStringLiteral("HH:mm"));
    return locale.toString(local.date(), QLocale::ShortFormat);
}
