#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How the application looks: following the desktop, or always light or dark.
// Stored under "app_appearance" as its raw value.
class AppAppearance {
public:
    enum Case { system, light, dark };

    constexpr AppAppearance(Case value) : m_case(value) {}
    static std::optional<AppAppearance> fromRawValue(QStringView raw);
    static const QList<AppAppearance>& allCases();
    // The stored choice, read straight from the standard user defaults; any
    // text but exactly "light" or "dark" (and no text) gives system.
    static AppAppearance stored();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;

    friend bool operator==(AppAppearance, AppAppearance) = default;

private:
    Case m_case;
};
