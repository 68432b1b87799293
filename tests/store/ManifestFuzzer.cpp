// Feeds arbitrary bytes to the manifest reader; whatever decodes must build a
// project and write back a manifest that decodes again.
#include "ProjectManifest.h"


#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto manifest = ProjectManifest::decode(QByteArrayView(data, qsizetype(size)));
    if (!manifest)
        return 0;
    const QByteArray saved = ProjectManifest(*manifest->makeProjectDoc("/p")).encode();
    if (!ProjectManifest::decode(saved))
        std::abort();
    return 0;
}
