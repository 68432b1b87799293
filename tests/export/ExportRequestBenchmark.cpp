// Compiles a project of 500 sheets (200,000 words in all) into an export
// request, beside a bare read and decode of the same files.

#include "ExportLibraryFixture.h"

#include "ExportRequest.h"
#include "FileBytes.h"
#include "SheetFileStore.h"
#include "TextDecoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int sheetCount = 500;
constexpr int wordsPerSheet = 400;
constexpr int rounds = 5;

QString sheetText(int index)
{
    QString text;
    for (int paragraph = 0; paragraph < wordsPerSheet / 40; ++paragraph) {
        text += QStringLiteral("<p>");
        for (int word = 0; word < 40; ++word)
            text += QStringLiteral("word%1 ").arg((index + word) % 97);
        text += QStringLiteral("</p>");
    }
    return text;
}

double bestOf(const std::function<void()>& work)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ExportLibraryFixture library;
    QList<BinderItem> items;
    QList<SheetPtr> sheets;
    for (int group = 0; group < 10; ++group) {
        QList<BinderItem> children;
        for (int i = 0; i < sheetCount / 10; ++i) {
            const SheetPtr sheet = library.sheet(QStringLiteral("Sheet %1").arg(sheets.size()), sheetText(sheets.size()));
            sheets.append(sheet);
            children.append(BinderItem(sheet));
        }
        items.append(BinderItem(library.group(QStringLiteral("Chapter %1").arg(group + 1), children)));
    }
    const ProjectPtr project = library.project(QStringLiteral("Book"), items);

    qsizetype bareCharacters = 0;
    const double bare = bestOf([&] {
        for (const SheetPtr& sheet : sheets)
            bareCharacters += TextDecoding::decodeHtml(*FileBytes::read(sheetFileURL(*sheet, *project))).size();
    });
    qsizetype requestCharacters = 0;
    const double request = bestOf([&] { requestCharacters += ExportRequest::forProject(*project).bodyHTML.size(); });

    std::printf("forProject, %d sheets, %d words: %.1f ms\n", sheetCount, sheetCount * wordsPerSheet, request);
    std::printf("bare read and decode of the same files: %.1f ms\n", bare);
    std::printf("ratio: %.2fx (target at most 2x)\n", request / bare);
    return bareCharacters > 0 && requestCharacters > 0 ? 0 : 1;
}
