#include "EditorAssets.h"

#include "Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace EditorAssets {

namespace {

bool holdsIndex(const QString& folder)
{
    return QFileInfo(folder + "/index.html"_L1).isFile();
}

std::optional<QString> accept(const QString& folder, const char* how)
{
    Log::warning(Log::Tiptap, u"assets root (%1): %2"_s.arg(QLatin1String(how), folder));
    return folder;
}

}  // namespace

std::optional<QString> rootFolder()
{
    const QString override = qEnvironmentVariable(overrideVariable);
    if (!override.isEmpty()) {
        if (holdsIndex(override))
            return accept(override, overrideVariable);
        Log::warning(Log::Tiptap, "FAILED to locate TiptapAssets: no index.html in "_L1 + override);
        return std::nullopt;
    }

    const QString besideProgram = QCoreApplication::applicationDirPath() + "/TiptapAssets"_L1;
    if (holdsIndex(besideProgram))
        return accept(besideProgram, "beside the program");
    const QString buildFolder = QStringLiteral(TW_TIPTAP_ASSETS_BUILD_DIR);
    if (holdsIndex(buildFolder))
        return accept(buildFolder, "build folder");

    Log::warning(Log::Tiptap, "FAILED to locate TiptapAssets in "_L1 + QStringList{besideProgram, buildFolder}.join(", "_L1));
    return std::nullopt;
}

}  // namespace EditorAssets
