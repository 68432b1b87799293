/*
 * Puts a bar with the mode picker above a summary that takes the remaining height. The summary
 * widget is the sole holder of the texts: setSelection words them through SelectionSummary, and
 * the two getters read them back from it.
 */
#include "MultipleSheetsSelectedView.h"

#include "ContentUnavailableView.h"
#include "DetailModePicker.h"
#include "SelectionSummary.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MultipleSheetsSelectedView::MultipleSheetsSelectedView(qint64 count, qint64 words, QWidget* parent)
    : QWidget(parent)
    , m_summary(new ContentUnavailableView(QStringLiteral("doc.on.doc"), QString(), QString(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addWidget(new DetailModePicker(this));
    bar->addStretch(1);
    column->addLayout(bar);
    column->addWidget(m_summary, 1);
    // The summary was created with empty texts, so the first counts take the same path as later
    // changes.
    setSelection(count, words);
}

void MultipleSheetsSelectedView::setSelection(qint64 count, qint64 words)
{
    m_summary->setTitle(SelectionSummary::title(count));
    m_summary->setMessage(SelectionSummary::description(words));
}

QString MultipleSheetsSelectedView::title() const
{
    return m_summary->title();
}

QString MultipleSheetsSelectedView::description() const
{
    return m_summary->message();
}
