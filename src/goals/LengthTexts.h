#pragma once

#include <QLocale>
#include <QString>

// The estimates the length summary shows beside the word count.

// Pages at 1,500 characters a page, rounded up, grouped in the locale.
QString pagesText(qint64 characters, const QLocale& locale = QLocale());

// Reading time at 200 words a minute, in hours and minutes with short unit
// names ("1h 5m" in US English), zero units left out.
QString readingTimeText(qint64 words, const QLocale& locale = QLocale());
