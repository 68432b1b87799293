/*
 * Gathers the pieces of one report at a time. take() appends them strictly in order, and joined()
 * puts them before the last pieces if number and count agree, then empties the store for the next
 * report.
 */
#include "ReportParts.h"

#include "TiptapMessageFields.h"

using namespace Qt::StringLiterals;
namespace Fields = TiptapMessageFields;

void ReportParts::take(const QJsonObject& part)
{
    const std::optional<qint64> report = Fields::integer(part, "report"_L1);
    const std::optional<qint64> index = Fields::integer(part, "part"_L1);
    // clear() also drops the number, so the new one is set after it.
    if (index == 0) {
        clear();
        m_report = report;
    }
    // m_count is the place expected next: after parts 0 and 1 it is 2, so a part 3 spoils the
    // report until a new part 0 or clear().
    if (!report || report != m_report || index != m_count) {
        m_spoilt = true;
        return;
    }
    if (const std::optional<QString> html = Fields::string(part, "html"_L1))
        m_html += *html;
    else if (const std::optional<QString> json = Fields::string(part, "json"_L1))
        m_json += *json;
    else
        m_spoilt = true;
    ++m_count;
}

QJsonObject ReportParts::joined(QJsonObject report)
{
    if (!report.contains("parts"_L1))
        return report;
    const std::optional<qint64> parts = Fields::integer(report, "parts"_L1);
    const bool complete = !m_spoilt && m_report && parts == m_count &&
                          Fields::integer(report, "report"_L1) == m_report;
    if (complete) {
        const std::optional<QString> html = Fields::string(report, "html"_L1);
        const std::optional<QString> json = Fields::string(report, "json"_L1);
        if (html && json) {
            report.insert("html"_L1, m_html + *html);
            report.insert("json"_L1, m_json + *json);
            report.remove("parts"_L1);
        }
    }
    clear();
    return report;
}

void ReportParts::clear()
{
    m_report.reset();
    m_count = 0;
    m_spoilt = false;
    m_html.clear();
    m_json.clear();
}
