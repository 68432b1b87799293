/*
 * Moves the report number along with every change of the text, so that fits() can refuse an edit
 * made against any other report.
 */
#include "PageReportedText.h"

void PageReportedText::setWhole(QString text, std::optional<qint64> report)
{
    m_text = std::move(text);
    m_report = report;
}

bool PageReportedText::fits(const Edit& edit, qint64 base) const
{
    return m_report == base && edit.from >= 0 && edit.from <= edit.to && edit.to <= m_text.size();
}

void PageReportedText::apply(const Edit& edit, qint64 report)
{
    Q_ASSERT(m_report && fits(edit, *m_report));
    m_text.replace(edit.from, edit.to - edit.from, edit.text);
    m_report = report;
}
