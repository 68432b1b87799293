// Checks the naming rules on arbitrary titles: the sanitized name is never
// empty and holds nothing forbidden; the cut base fits and is a prefix.
#include "FileNames.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString title = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = ProjectStore::sanitizeFileName(title, QStringLiteral("F"));
    check(!name.isEmpty() && !name.startsWith(u'.') && !name.back().isSpace());
    for (const char32_t c : name.toUcs4()) {
        const auto category = QChar::category(c);
        check(category != QChar::Other_Control && category != QChar::Other_Format);
        check(c > 0xFFFF || !QStringView(u"/\\:*?\"<>|\u2028\u2029").contains(QChar(c)));
    }

    const QString base = ProjectStore::fileNameBase(title, QStringLiteral("F"));
    // A lone grapheme cluster too long for a name leaves only the fallback.
    check(base.toUtf8().size() <= 225 && !base.back().isSpace());
    check(base == u"F" || name.startsWith(base));
    return 0;
}
