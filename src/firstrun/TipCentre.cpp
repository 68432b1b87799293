/*
 * Decides when a tip may appear, from event counts, retired ids and first-shown days kept in the
 * user defaults. donate() raises counts, invalidate() retires a tip and markShown() records its
 * first day; mayShow() combines all three. Nothing is cached, so each question reads the defaults
 * again. Whoever displays a tip must call markShown(), or the limit of one new tip a day has
 * nothing to go by.
 */
#include "TipCentre.h"

#include "Clock.h"
#include "EditorSettings.h"
#include "UserDefaults.h"

#include <QMetaType>

namespace {

QString dayText(const QDate& day)
{
    // Stored and compared in this same form, so equal text means the same day.
    return day.toString(Qt::ISODate);
}

}  // namespace

TipCentre::TipCentre(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

void TipCentre::followTypewriter(const EditorSettings& settings)
{
    m_settings = &settings;
    connect(&settings, &EditorSettings::changed, this, [this] {
        // Runs on a change of the settings only. If the mode is already on when following starts,
        // the tip is not retired yet, but isEligible() holds it back.
        if (m_settings && m_settings->typewriter() && !isInvalidated(Tip::typewriter))
            invalidate(Tip::typewriter);
    });
}

void TipCentre::donate(const QString& event)
{
    QVariantMap counts = m_defaults.dictionaryValue(countsKey).value_or(QVariantMap());
    // Counting on from donations() repairs a damaged entry: a stored -4 reads as 0 and becomes 1.
    counts.insert(event, donations(event) + 1);
    m_defaults.setValue(countsKey, counts);
    emit changed();
}

qint64 TipCentre::donations(const QString& event) const
{
    const QVariant count = m_defaults.dictionaryValue(countsKey).value_or(QVariantMap()).value(event);
    if (count.typeId() != QMetaType::LongLong && count.typeId() != QMetaType::Int)
        return 0;
    return std::max<qint64>(0, count.toLongLong());
}

void TipCentre::invalidate(Tip tip)
{
    // Keeps an id from being listed twice and spares listeners a needless signal.
    if (isInvalidated(tip))
        return;
    QVariantList retired = m_defaults.arrayValue(retiredKey).value_or(QVariantList());
    retired.append(Tips::content(tip).id);
    m_defaults.setValue(retiredKey, retired);
    emit changed();
}

bool TipCentre::isInvalidated(Tip tip) const
{
    return m_defaults.arrayValue(retiredKey).value_or(QVariantList()).contains(Tips::content(tip).id);
}

bool TipCentre::isEligible(Tip tip) const
{
    if (isInvalidated(tip))
        return false;
    if (tip == Tip::typewriter && m_settings && m_settings->typewriter())
        return false;
    const Tips::Content content = Tips::content(tip);
    return donations(content.event) >= content.donationsNeeded;
}

bool TipCentre::mayShow(Tip tip) const
{
    if (!isEligible(tip))
        return false;
    const QVariantMap shown = firstShown();
    // A tip seen before skips the day limit, so it can return beside today's new one.
    if (shown.contains(Tips::content(tip).id))
        return true;
    const QString today = dayText(Clock::current().today());
    // This tip has no entry here, so a match is another tip's first day. If A first appeared on
    // Monday, B waits until Tuesday. Several new tips may pass until one is marked; changed() then
    // makes the others ask again.
    for (const QVariant& day : shown) {
        if (day.toString() == today)
            return false;
    }
    return true;
}

void TipCentre::markShown(Tip tip)
{
    QVariantMap shown = firstShown();
    const QString id = Tips::content(tip).id;
    // The first day is never overwritten; otherwise an old tip shown again would block new ones
    // that day.
    if (shown.contains(id))
        return;
    shown.insert(id, dayText(Clock::current().today()));
    m_defaults.setValue(firstShownKey, shown);
    emit changed();
}

QVariantMap TipCentre::firstShown() const
{
    return m_defaults.dictionaryValue(firstShownKey).value_or(QVariantMap());
}
