#include "BookLength.h"

#include "DocumentStats.h"
#include "SaturatingMath.h"
#include "StrictUtf8.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <memory>

std::optional<BookLength::Category> BookLength::category(qint64 words)
{
    if (words < 1)
        return std::nullopt;
    if (words < 1'000)
        return Category::flashFiction;
    if (words < 7'500)
        return Category::shortStory;
    if (words < 17'500)
        return Category::novelette;
    if (words < 40'000)
        return Category::novella;
    return Category::novel;
}

QString BookLength::title(Category category)
{
    switch (category) {
    case Category::flashFiction:
        return QCoreApplication::translate("BookLength", "Flash fiction");
    case Category::shortStory:
        return QCoreApplication::translate("BookLength", "Short story");
    case Category::novelette:
        return QCoreApplication::translate("BookLength", "Novelette");
    case Category::novella:
        return QCoreApplication::translate("BookLength", "Novella");
    case Category::novel:
        return QCoreApplication::translate("BookLength", "Novel");
    }
    Q_UNREACHABLE();
}

QString BookLength::rangeText(Category category, const QLocale& locale)
{
    auto range = [&locale](qint64 from, qint64 to) {
        return QCoreApplication::translate("BookLength", "%1\u2013%2 words")
            .arg(locale.toString(from), locale.toString(to));
    };
    switch (category) {
    case Category::flashFiction:
        return QCoreApplication::translate("BookLength", "Under %1 words").arg(locale.toString(1'000));
    case Category::shortStory:
        return range(1'000, 7'500);
    case Category::novelette:
        return range(7'500, 17'500);
    case Category::novella:
        return range(17'500, 40'000);
    case Category::novel:
        return QCoreApplication::translate("BookLength", "%1 words or more").arg(locale.toString(40'000));
    }
    Q_UNREACHABLE();
}

QFuture<BookLength> BookLength::compute(const QList<ManuscriptSheet>& sheets, MetaStripper stripMetaTags)
{
    const qint64 words = manuscriptWords(sheets);
    QStringList files;
    for (const ManuscriptSheet& sheet : sheets)
        if (!sheet.isReference)
            files.append(sheet.filePath);
    // Only the file paths and the stripper go to the pool thread. The work is
    // handed to the pool through a promise rather than QtConcurrent::run: a
    // caller that waits on a QtConcurrent future may be given the task to
    // run itself, and the files would then be read on its thread.
    auto promise = std::make_shared<QPromise<BookLength>>();
    QFuture<BookLength> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, words, files, stripMetaTags = std::move(stripMetaTags)] {
        qint64 characters = 0;
        for (const QString& file : files) {
            const QString html = StrictUtf8::readFile(file).value_or(QString());
            characters = SaturatingMath::add(characters, DocumentStats(stripMetaTags(html)).characters);
        }
        promise->addResult(BookLength{words, characters});
        promise->finish();
    });
    return future;
}
