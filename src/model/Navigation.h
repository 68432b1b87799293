#pragma once

// Where the writer is in the main window. These values name projects and
// groups by UUID and hold no model objects, so a selection outlives what it
// names and simply matches nothing once that is gone.

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

// The library rows at the top of the sidebar.
class LibraryScope {
public:
    enum Case { all, recent, archived, trash };

    constexpr LibraryScope(Case value) : m_case(value) {}
    // Only the exact raw value ("All Sheets", "Recent", ...) gives a scope.
    static std::optional<LibraryScope> fromRawValue(QStringView raw);
    static const QList<LibraryScope>& allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString symbolName() const;  // the icon of its sidebar row

    friend bool operator==(LibraryScope, LibraryScope) = default;

private:
    Case m_case;
};

// What the detail column shows.
class DetailMode {
public:
    enum Case { editor, cards };

    constexpr DetailMode(Case value) : m_case(value) {}
    static std::optional<DetailMode> fromRawValue(QStringView raw);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString title() const;
    QString symbolName() const;  // the icon in the detail-mode picker

    friend bool operator==(DetailMode, DetailMode) = default;

private:
    Case m_case;
};

// Which columns of the main window are visible; the raw value is what the
// "column_layout" preference stores.
class ColumnLayout {
public:
    enum Case { all, listAndEditor, editorOnly };

    constexpr ColumnLayout(Case value) : m_case(value) {}
    static std::optional<ColumnLayout> fromRawValue(QStringView raw);
    static const QList<ColumnLayout>& allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;

    friend bool operator==(ColumnLayout, ColumnLayout) = default;

private:
    Case m_case;
};

size_t qHash(LibraryScope scope, size_t seed = 0);
size_t qHash(DetailMode mode, size_t seed = 0);
size_t qHash(ColumnLayout layout, size_t seed = 0);

// The sidebar's selected row. "Nothing selected" is an absent optional, not
// a case of its own.
class SidebarSelection {
public:
    // The order of the cases is part of the hash.
    enum class Kind { library, project, group, tag };

    static SidebarSelection library(LibraryScope scope) { return SidebarSelection(Value(std::in_place_index<0>, scope)); }
    static SidebarSelection project(const QUuid& id) { return SidebarSelection(Value(std::in_place_index<1>, id)); }
    static SidebarSelection group(const QUuid& id) { return SidebarSelection(Value(std::in_place_index<2>, id)); }
    // Tag names are compared exactly, case included.
    static SidebarSelection tag(const QString& name) { return SidebarSelection(Value(std::in_place_index<3>, name)); }

    Kind kind() const { return Kind(m_value.index()); }
    // The value of the case, or nothing when the selection is another case.
    std::optional<LibraryScope> libraryScope() const { return valueAt<0>(); }
    std::optional<QUuid> projectID() const { return valueAt<1>(); }
    std::optional<QUuid> groupID() const { return valueAt<2>(); }
    std::optional<QString> tagName() const { return valueAt<3>(); }

    friend bool operator==(const SidebarSelection&, const SidebarSelection&) = default;
    // The case position first, then the case's value.
    friend size_t qHash(const SidebarSelection& selection, size_t seed = 0)
    {
        seed = qHash(selection.m_value.index(), seed);
        return std::visit([seed](const auto& value) { return qHash(value, seed); }, selection.m_value);
    }

private:
    // Project and group share a type; the variant's index tells them apart.
    using Value = std::variant<LibraryScope, QUuid, QUuid, QString>;
    explicit SidebarSelection(Value value) : m_value(std::move(value)) {}

    template <std::size_t Index>
    std::optional<std::variant_alternative_t<Index, Value>> valueAt() const
    {
        if (m_value.index() != Index)
            return std::nullopt;
        return std::get<Index>(m_value);
    }

    Value m_value;
};
