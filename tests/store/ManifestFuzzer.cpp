// Feeds arbitrary bytes to the manifest reader; whatever decodes must build a
// project and write back a manifest that decodes again. Whatever the quick
// reader takes, the document reader must take and read the same.
#include "ManifestQuickReader.h"
#include "ProjectManifest.h"


#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    if (const auto quick = ManifestQuickReader::read(bytes)) {
        const auto document = ProjectManifest::decodeDocument(bytes);
        if (!document || document->encode() != quick->encode())
            std::abort();
    }
    const auto manifest = ProjectManifest::decode(bytes);
    if (!manifest)
        return 0;
    const QByteArray saved = ProjectManifest(*manifest->makeProjectDoc("/p")).encode();
    if (!ProjectManifest::decode(saved))
        std::abort();
    return 0;
}
