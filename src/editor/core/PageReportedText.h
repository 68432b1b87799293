#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A text the editor page reports (its HTML or its JSON) as the host holds it,
// with the number of the page's report it came with. The page sends the text
// whole, or as one edit against the report before: the units in [from, to)
// of the text replaced by new ones, counted in UTF-16 units as the page's
// strings are.
class PageReportedText {
public:
    struct Edit {
        qint64 from = 0;
        qint64 to = 0;
        QString text;

        bool operator==(const Edit&) const = default;
    };

    PageReportedText() = default;
    // A text no report numbered (one the host loaded itself): no edit fits it.
    explicit PageReportedText(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    // The number of the report this text came with.
    std::optional<qint64> report() const { return m_report; }

    // The text as a report sent it whole; without a number no edit fits it.
    void setWhole(QString text, std::optional<qint64> report);
    // Whether the edit was made against this text: `base` is the report it
    // holds and the range lies inside it.
    bool fits(const Edit& edit, qint64 base) const;
    // Applies an edit that fits; the text is then that of `report`.
    void apply(const Edit& edit, qint64 report);
    // The same text no longer stands for any report (the page was given
    // another document): edits are refused until it is sent whole again.
    void forgetReport() { m_report.reset(); }

private:
    QString m_text;
    std::optional<qint64> m_report;
};
