#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <utility>

// The equality a model setter uses to decide whether a new value is a change.
// Text is compared canonically (a precomposed and a decomposed accented letter
// are the same text); case matters. Everything else compares by ==.
namespace ModelValues {

bool sameText(const QString& a, const QString& b);
// Canonical equality that also ignores case (not locale-sensitive).
bool sameTextIgnoringCase(const QString& a, const QString& b);

inline bool same(const QString& a, const QString& b) { return sameText(a, b); }
bool same(const std::optional<QString>& a, const std::optional<QString>& b);
bool same(const QStringList& a, const QStringList& b);
bool same(const QMap<QString, QString>& a, const QMap<QString, QString>& b);

template <typename T>
bool same(const T& a, const T& b)
{
    return a == b;
}

// Stores the new value in any case (an equal text may still be spelled
// differently) and tells whether it was a change worth announcing.
template <typename T>
bool assign(T& stored, T value)
{
    const bool changed = !same(stored, value);
    stored = std::move(value);
    return changed;
}

// A setter's whole body: assigns and, on a real change, emits the
// property's change signal. Tells whether it did.
template <typename Object, typename T>
bool update(Object* object, T& stored, const std::type_identity_t<T>& value, void (Object::*changed)())
{
    if (!assign(stored, T(value)))
        return false;
    (object->*changed)();
    return true;
}

}  // namespace ModelValues
