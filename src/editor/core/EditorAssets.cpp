/*
 * Picks the folder the editor page is served from by testing candidates for an index.html file and
 * taking the first that has one.
 */
#include "EditorAssets.h"

#include "Log.h"
#include "ProgramFolders.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace EditorAssets {

namespace {

bool holdsIndex(const QString& folder)
{
    return QFileInfo(folder + "/index.html"_L1).isFile();
}

// Hands the folder back unchanged, so a search can log its choice and end in one return.
std::optional<QString> accept(const QString& folder, const char* how)
{
    Log::warning(Log::Tiptap, u"assets root (%1): %2"_s.arg(QLatin1String(how), folder));
    return folder;
}

}  // namespace

std::optional<QString> rootFolder()
{
    const QString override = qEnvironmentVariable(overrideVariable);
    // A set but unusable override ends the search, so a mistyped path isn't hidden by falling back
    // to another folder. An empty value counts as unset.
    if (!override.isEmpty()) {
        if (holdsIndex(override))
            return accept(override, overrideVariable);
        Log::warning(Log::Tiptap, "FAILED to locate TiptapAssets: no index.html in "_L1 + override);
        return std::nullopt;
    }

    const QStringList candidates = ProgramFolders::candidates(u"TiptapAssets"_s);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (holdsIndex(candidates.at(i)))
            return accept(candidates.at(i), i == 0 ? "beside the program" : "build tree");
    }

    Log::warning(Log::Tiptap, "FAILED to locate TiptapAssets in "_L1 + candidates.join(", "_L1));
    return std::nullopt;
}

}  // namespace EditorAssets
