#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A whole content report that the page sent in parts, so that no one
// message holds its renderer from the writer's keys for long: first
// "contentPart" messages, each with the report's number ("report"), its
// place among the parts ("part", from 0) and a piece of the HTML ("html")
// or of the JSON text ("json"); then the "contentChanged" report itself,
// which says how many parts came before it ("parts") and carries the last
// piece of each text.
class ReportParts {
public:
    // Keeps the piece of a "contentPart" message. A first part starts the
    // pieces of its report afresh; one out of turn spoils them.
    void take(const QJsonObject& part);

    // The report with the pieces kept for it put before its own texts, once
    // all its parts came; a report sent in one message, unchanged. One whose
    // parts did not all come keeps its "parts" field: no text can be taken
    // from it. The pieces kept are let go either way.
    QJsonObject joined(QJsonObject report);

    void clear();

private:
    std::optional<qint64> m_report;
    qint64 m_count = 0;
    bool m_spoilt = false;
    QString m_html;
    QString m_json;
};
