// Fuzzes the HTML tree: parsing never crashes, and whatever it parses
// serialises to well-formed XHTML (the e-book writer's chapter files).
//
// A longer run (clang, from the repository root):
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON
//   cmake --build build-fuzz --target html_tree_fuzz
//   mkdir -p build-fuzz/html-tree-corpus
//   build-fuzz/tests/export/html_tree_fuzz -max_total_time=3600 -rss_limit_mb=2048 -timeout=10 build-fuzz/html-tree-corpus tests/export/fuzz/html_tree
#include "HTMLTree.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString markup = HTMLTree::serialize(HTMLTree::parse(html));
    QXmlStreamReader reader(QStringLiteral("<root>") + markup + QStringLiteral("</root>"));
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort();
    return 0;
}
