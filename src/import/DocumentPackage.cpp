/*
 * Opens an archive under the overall budget, then fetches its main part through part(), which
 * compares the entry's size with the per-part limit before asking for its data.
 */
#include "DocumentPackage.h"

namespace DocumentPackage {

Opened open(const QByteArray& bytes, const QString& mainPart)
{
    ZipReader::Opened opened = ZipReader::open(bytes, budget);
    if (!opened.reader) {
        const bool tooLarge = opened.refusal == ZipReader::Opened::Refusal::TooLarge;
        return {std::nullopt, {}, tooLarge ? Failure::TooLarge : Failure::NotAPackage};
    }
    const Part main = part(*opened.reader, mainPart);
    if (!main.bytes)
        return {std::nullopt, {}, main.tooLarge ? Failure::TooLarge : Failure::NotAPackage};
    return {std::move(opened.reader), *main.bytes, Failure::None};
}

Part part(const ZipReader& zip, const QString& name)
{
    const auto entry = zip.entries().constFind(name);
    // A missing entry is not too large, so open() reports it as NotAPackage.
    if (entry == zip.entries().cend())
        return {};
    if (entry->unpackedSize() > maximumPartSize)
        return {std::nullopt, true};
    return {zip.data(name), false};
}

}  // namespace DocumentPackage
