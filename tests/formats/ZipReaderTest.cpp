/*
 * Feeds ZipReader archives built in memory, where a single header field can be made to lie.
 * CraftedZip turns FixtureEntry values into plain archives; ZipWriter with lowered limits supplies
 * the ZIP64 ones, whose fields are then overwritten at places worked out by Zip64Places. The tests
 * keep two kinds of failure apart: an archive refused whole, with a reason and a refusal kind, and
 * an entry that gives no bytes while its neighbours still read. The last test reads in a forked
 * child under a memory limit and passes its verdict back as an exit code.
 */
#include "ZipReader.h"
#include "ZipWriter.h"
#include "CraftedZip.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include <functional>

#include <gtest/gtest.h>

#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace CraftedZip;

using Contents = QMap<QString, std::optional<QByteArray>>;

// Absence has two levels: expected without a value means no reader, while a name mapped to
// std::nullopt is an entry that is listed but gives no bytes. A name mapped to "" reads
// successfully as empty.
struct ReadCase {
    const char* name;
    QByteArray archive;
    std::optional<Contents> expected;  // nothing: no reader
};

TEST(ZipReader, ReadsArchivesAsBuiltByteByByte)
{
    const QByteArray text = "It was a dark and stormy night; the rain fell in torrents.";
    const QByteArray packed = deflated(text);
    FixtureEntry stored;
    stored.name = "sheet.html";
    stored.payload = "<p>stored</p>";
    FixtureEntry compressed;
    compressed.name = "notes.txt";
    compressed.payload = packed;
    compressed.method = 8;
    compressed.uncompressedSize = quint32(text.size());

    FixtureEntry sizeDiffers = stored;
    sizeDiffers.uncompressedSize = 99;
    FixtureEntry zeroSize = compressed;
    zeroSize.uncompressedSize = 0;
    // Deflating nothing still yields a few bytes of stream, so a recorded size of 0 beside a
    // non-empty payload is right here and wrong in zeroSize.
    FixtureEntry emptyDeflated = compressed;
    emptyDeflated.name = "empty.txt";
    emptyDeflated.payload = deflated({});
    emptyDeflated.uncompressedSize = 0;
    // The text is 58 bytes long: recorded as 59 the stream ends one byte early, and as 7 it runs
    // over.
    FixtureEntry streamShorter = compressed;
    streamShorter.uncompressedSize = quint32(text.size() + 1);
    FixtureEntry streamLonger = compressed;
    streamLonger.uncompressedSize = 7;
    FixtureEntry damaged = compressed;
    damaged.payload = QByteArray("\xFF\xFF\xFF\xFF", 4);
    FixtureEntry crafted = compressed;
    // Almost 4 GiB, yet below 0xFFFFFFFF, which would send the reader to a ZIP64 field instead.
    crafted.uncompressedSize = 0xFFFFFFF0;
    FixtureEntry shrunk = compressed;
    shrunk.payload = packed.left(packed.size() / 2);
    FixtureEntry method12 = stored;
    method12.name = "bzip2";
    method12.method = 12;
    FixtureEntry method14 = stored;
    method14.name = "lzma";
    method14.method = 14;
    FixtureEntry longerLocal = stored;
    // Only the local header carries these nine bytes and only the central record the text below,
    // so the data's start has to come from the local header's own lengths.
    longerLocal.localExtra = QByteArray("\x55\x54\x05\x00\x01\x00\x00\x00\x00", 9);
    longerLocal.centralExtraAndComment = "central extra and comment";
    // A bad local signature costs just this entry; a bad central one, as in badCentral, breaks the
    // walk through the directory and costs the whole archive.
    FixtureEntry badLocalSignature = stored;
    badLocalSignature.localSignature = "XXXX";
    FixtureEntry badCentral = compressed;
    badCentral.centralSignature = "PK\x01\x03";
    FixtureEntry latin1Name = stored;
    // In UTF-8 the byte E9 must be followed by continuation bytes; a dot follows, so it decodes to
    // U+FFFD.
    latin1Name.name = "caf\xE9.html";
    FixtureEntry pastTheEnd = stored;
    pastTheEnd.compressedSize = 10'000;
    FixtureEntry headerPastTheEnd = stored;
    headerPastTheEnd.localHeaderOffset = 1'000'000;
    FixtureEntry first = stored;
    first.payload = "first";
    FixtureEntry second = stored;
    second.payload = "second";

    const QByteArray empty = endRecord(0, 0, 0);
    QByteArray tooShort = empty;
    tooShort.chop(1);
    const QByteArray one = archive({stored});

    // The end record takes 22 bytes and a comment at most 65,535, so it can begin no more than
    // 65,557 bytes before the end. 65,535 appended spaces put it exactly there and it is found;
    // 65,536 put it one byte too far. The search runs from the end, which is why a signature
    // inside a comment wins over the real record before it. For the missing central record, the
    // 22-byte end record is cut off and replaced by one that counts two entries where one stands.
    const ReadCase cases[] = {
        {"21 bytes", tooShort, std::nullopt},
        {"no end record", QByteArray(200, '\0'), std::nullopt},
        {"an empty archive", empty, Contents{}},
        {"an end-record signature in the comment counts as the end record",
         archive({stored}, endRecord(0, 0, 0)), Contents{}},
        {"an end record 65,557 bytes before the end", one + QByteArray(65535, ' '),
         Contents{{"sheet.html", "<p>stored</p>"}}},
        {"an end record further back", one + QByteArray(65536, ' '), std::nullopt},
        {"one bad central signature refuses the archive", archive({stored, badCentral}), std::nullopt},
        {"central records announced but missing", one.left(one.size() - 22) + endRecord(2, 0, quint32(one.indexOf("PK\x01\x02"))),
         std::nullopt},
        {"the later of two equal names wins", archive({first, second}), Contents{{"sheet.html", "second"}}},
        {"stored and deflated entries", archive({stored, compressed}),
         Contents{{"sheet.html", "<p>stored</p>"}, {"notes.txt", text}}},
        {"a stored entry recorded at another size than its bytes gives nothing", archive({sizeDiffers}),
         Contents{{"sheet.html", std::nullopt}}},
        {"a deflated entry recorded as empty whose stream is not gives nothing", archive({zeroSize}),
         Contents{{"notes.txt", std::nullopt}}},
        {"an empty deflated entry is empty", archive({emptyDeflated}), Contents{{"empty.txt", ""}}},
        {"a stream shorter than recorded gives nothing", archive({streamShorter}), Contents{{"notes.txt", std::nullopt}}},
        {"a cut stream gives nothing", archive({shrunk}), Contents{{"notes.txt", std::nullopt}}},
        {"a stream longer than recorded gives nothing", archive({streamLonger}), Contents{{"notes.txt", std::nullopt}}},
        {"damaged deflate data gives nothing", archive({damaged}), Contents{{"notes.txt", std::nullopt}}},
        {"a size no stream could give reads as nothing, the budget unspent", archive({crafted, stored}),
         Contents{{"notes.txt", std::nullopt}, {"sheet.html", "<p>stored</p>"}}},
        {"unknown methods give nothing", archive({method12, stored, method14}),
         Contents{{"bzip2", std::nullopt}, {"sheet.html", "<p>stored</p>"}, {"lzma", std::nullopt}}},
        {"local extra lengths move the data", archive({longerLocal, compressed}),
         Contents{{"sheet.html", "<p>stored</p>"}, {"notes.txt", text}}},
        {"a wrong local signature gives nothing", archive({badLocalSignature}), Contents{{"sheet.html", std::nullopt}}},
        {"a name that is not UTF-8", archive({latin1Name}), Contents{{QStringLiteral("caf\uFFFD.html"), "<p>stored</p>"}}},
        {"data past the end of the archive", archive({pastTheEnd}), Contents{{"sheet.html", std::nullopt}}},
        {"a local header past the end of the archive", archive({headerPastTheEnd}), Contents{{"sheet.html", std::nullopt}}},
    };
    for (const auto& c : cases) {
        const auto reader = ZipReader::fromData(c.archive);
        ASSERT_EQ(reader.has_value(), c.expected.has_value()) << c.name;
        if (!reader)
            continue;
        // Equal counts rule out extra entries, which the loop over the expected names would not
        // notice.
        EXPECT_EQ(QStringList(reader->entries().keys()).size(), c.expected->size()) << c.name;
        for (auto entry = c.expected->cbegin(); entry != c.expected->cend(); ++entry) {
            EXPECT_TRUE(reader->entries().contains(entry.key())) << c.name;
            EXPECT_EQ(reader->data(entry.key()), entry.value()) << c.name;
        }
        EXPECT_EQ(reader->data(QStringLiteral("absent")), std::nullopt) << c.name;
    }
}

// An entry whose bytes or headers disagree with its central record gives no
// bytes, and the reason names it; its neighbours still read.
TEST(ZipReader, RefusesAnEntryThatDisagreesWithItsRecordNamingIt)
{
    const QByteArray text = QByteArray("<p>The rain fell on the roofs of the town.</p>\n").repeated(40);
    FixtureEntry deflatedSheet;
    deflatedSheet.name = "P/sheets/Rain.html";
    deflatedSheet.method = 8;
    deflatedSheet.payload = deflated(text);
    deflatedSheet.uncompressedSize = quint32(text.size());
    FixtureEntry storedSheet;
    storedSheet.name = "P/sheets/Stored.html";
    storedSheet.payload = text;
    FixtureEntry neighbour;
    neighbour.name = "P/notes.txt";
    neighbour.payload = "a note";

    // The entry is taken by value, so each case bends its own copy.
    const auto bent = [](FixtureEntry entry, const std::function<void(FixtureEntry&)>& bend) {
        bend(entry);
        return entry;
    };
    const struct {
        const char* name;
        FixtureEntry entry;
    } cases[] = {
        {"a wrong CRC-32", bent(deflatedSheet, [](FixtureEntry& e) { e.crc = 0x12345678; })},
        {"a deflated size smaller than the stream gives",
         bent(deflatedSheet, [&](FixtureEntry& e) { e.uncompressedSize = quint32(text.size() - 100); })},
        {"a deflated size larger than the stream gives",
         bent(deflatedSheet, [&](FixtureEntry& e) { e.uncompressedSize = quint32(text.size() + 100); })},
        {"a stored size smaller than the stored bytes",
         bent(storedSheet, [](FixtureEntry& e) { e.compressedSize = e.uncompressedSize = 3; })},
        {"a stored size larger than the stored bytes",
         bent(storedSheet, [&](FixtureEntry& e) { e.compressedSize = e.uncompressedSize = quint32(text.size() + 10); })},
        {"a stored entry cut short", bent(storedSheet, [&](FixtureEntry& e) {
             // The CRC-32 is taken before the payload is cut, so it belongs to the full text. The
             // sizes go on saying 1,880 while chop leaves 940 bytes; chopping first would change
             // what the case tests.
             e.crc = payloadCrc(e);
             e.compressedSize = e.uncompressedSize = quint32(text.size());
             e.payload.chop(text.size() / 2);
         })},
        {"a local name that differs from the central one",
         bent(deflatedSheet, [](FixtureEntry& e) { e.localName = "P/sheets/Snow.html"; })},
        {"a local size that differs from the central one",
         bent(storedSheet, [](FixtureEntry& e) { e.localUncompressedSize = 7; })},
        {"a local CRC-32 that differs from the central one",
         bent(storedSheet, [](FixtureEntry& e) { e.localCrc = 1; })},
        {"a local method that differs from the central one",
         bent(storedSheet, [](FixtureEntry& e) { e.localMethod = 8; })},
    };
    for (const auto& c : cases) {
        // The neighbour comes second so that a stored size of 1,890 for 1,880 bytes reaches into
        // its header. Cases like that may fail in open; the others must fail in read.
        const ZipReader::Opened opened = ZipReader::open(archive({c.entry, neighbour}));
        const QString name = QString::fromUtf8(c.entry.name);
        if (!opened.reader) {
            // Bytes that run into the next entry are refused at once.
            EXPECT_TRUE(opened.error.contains(name)) << c.name << ": " << opened.error.toStdString();
            continue;
        }
        const ZipReader::EntryData read = opened.reader->read(name);
        EXPECT_EQ(read.bytes, std::nullopt) << c.name;
        EXPECT_EQ(read.error, "\"" + name + "\" is damaged.") << c.name;
        EXPECT_EQ(opened.reader->data("P/notes.txt"), "a note") << c.name;
    }
    // Unbent, both read, and a sink sees the bytes piece by piece.
    const auto reader = ZipReader::fromData(archive({deflatedSheet, storedSheet, neighbour}));
    ASSERT_TRUE(reader);
    // The names come in the archive's order; sorted, "P/notes.txt" would stand first.
    EXPECT_EQ(reader->names(), (QStringList{"P/sheets/Rain.html", "P/sheets/Stored.html", "P/notes.txt"}));
    for (const char* name : {"P/sheets/Rain.html", "P/sheets/Stored.html"}) {
        QByteArray pieces;
        // An empty string means success, and the sink returns true to be given more.
        EXPECT_EQ(reader->readInto(name, [&](QByteArrayView piece) {
            pieces += piece;
            return true;
        }), "") << name;
        EXPECT_EQ(pieces, text) << name;
    }
    // Stopping on purpose is reported in the same words as damage, so a caller that stops has to
    // remember that it did.
    EXPECT_EQ(reader->readInto("P/notes.txt", [](QByteArrayView) { return false; }), "\"P/notes.txt\" is damaged.")
        << "a sink that stops ends the reading";
}

// What hostile archives get: a refusal with its reason, never part of the
// archive read as if it were all of it.
TEST(ZipReader, RefusesOverlappingAndTooLargeArchives)
{
    FixtureEntry a;
    a.name = "a.txt";
    a.payload = "aaaa";
    FixtureEntry b = a;
    b.name = "b.txt";
    FixtureEntry sameData = b;
    sameData.localHeaderOffset = 0;  // b's record points at a's header and data
    FixtureEntry big = a;
    big.name = "big.bin";
    big.method = 8;
    big.payload = deflated(QByteArray(4096, 'x'));
    big.uncompressedSize = 4096;

    struct Case {
        const char* name;
        QByteArray archive;
        qint64 budget;
        const char* error;
    };
    // The budget counts uncompressed bytes over the whole archive: 4 for a.txt and 4,096 for
    // big.bin make 4,100. So 4,000 refuses, though the deflated data is far smaller, and 4,100 at
    // the end of the test is just enough. Overlapping records are refused under the same kind,
    // TooLarge.
    const Case cases[] = {
        {"two records over one entry's data", archive({a, sameData}), ZipReader::defaultBudget, "overlap"},
        {"more than the budget", archive({a, big}), 4000, "too large"},
    };
    for (const Case& c : cases) {
        const ZipReader::Opened opened = ZipReader::open(c.archive, c.budget);
        EXPECT_FALSE(opened.reader) << c.name;
        EXPECT_TRUE(opened.error.contains(QLatin1String(c.error))) << c.name << ": " << opened.error.toStdString();
        EXPECT_EQ(opened.refusal, ZipReader::Opened::Refusal::TooLarge) << c.name;
    }
    EXPECT_EQ(ZipReader::open(QByteArray(200, '\0')).refusal, ZipReader::Opened::Refusal::NotAnArchive);
    // Within the budget the same archive reads.
    EXPECT_TRUE(ZipReader::open(archive({a, big}), 4100).reader);
}

// An archive whose last bytes never came is told from bytes that are no
// archive at all; a name listed twice is told to the caller, which cannot
// know which copy is the one meant.
TEST(ZipReader, TellsAnArchiveCutShortAndANameListedTwice)
{
    FixtureEntry a;
    a.name = "a.txt";
    a.payload = "aaaa";
    FixtureEntry b = a;
    b.name = "b.txt";
    const QByteArray whole = archive({a, b});
    // The cuts lose the last byte of the end record, the whole 22-byte record, half the archive,
    // and everything but the first local header's signature. Those four bytes are enough to be
    // told Incomplete; "PK" alone, below, is not.
    for (const QByteArray& cut : {whole.chopped(1), whole.chopped(22), whole.left(whole.size() / 2), whole.left(4)}) {
        const ZipReader::Opened opened = ZipReader::open(cut);
        EXPECT_FALSE(opened.reader) << cut.size();
        EXPECT_EQ(opened.refusal, ZipReader::Opened::Refusal::Incomplete) << cut.size();
        EXPECT_EQ(opened.error, "The archive is incomplete: its end is missing.");
    }
    for (const QByteArray& other : {QByteArray("plain text, long enough to hold an end record"), QByteArray("PK")})
        EXPECT_EQ(ZipReader::open(other).refusal, ZipReader::Opened::Refusal::NotAnArchive) << other.constData();

    EXPECT_EQ(ZipReader::open(whole).reader->repeatedNames(), QStringList());
    FixtureEntry again = a;
    again.payload = "other";
    // A name is reported once whether its copies differ, as for a.txt, or are the same, as for
    // b.txt.
    const std::optional<ZipReader> twice = ZipReader::fromData(archive({a, b, again, b}));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->repeatedNames(), QStringList({"a.txt", "b.txt"}));
}

// A ZIP64 archive as the writer makes it with its plain limits lowered, so
// that a few bytes carry every ZIP64 record: "b.txt" has its sizes and
// offset in a ZIP64 extra field, "c/" its offset, and the count and the
// directory's place stand in the ZIP64 end record.
const QByteArray Zip64Text = QByteArray("a deflated line, a deflated line, a deflated line\n").repeated(6);

// The first limit is on the count, the second on sizes and offsets. With {1, 10}, three entries
// pass the first; "alpha", 5 bytes at offset 0, stays plain, and b.txt with its 300 bytes does
// not.
QByteArray zip64Archive(ZipWriter::PlainLimits limits = {1, 10})
{
    ZipWriter zip;
    zip.setPlainLimits(limits);
    zip.addData(QStringLiteral("a.txt"), "alpha");
    zip.addData(QStringLiteral("b.txt"), Zip64Text, ZipWriter::Compression::Deflated);
    zip.addFolder(QStringLiteral("c/"));
    return zip.finish().bytes;
}

// The places of the fields the cases bend.
struct Zip64Places {
    // Works back from the end: a 22-byte end record without a comment, before it a 20-byte locator
    // whose bytes 8 to 15 give the ZIP64 end record, whose bytes 48 to 55 give the directory.
    // b.txt's extra field then begins 46 + 5 + 46 + 5 = 102 bytes into the directory. That holds
    // only while a.txt comes first with no extra field or comment of its own, so changing the
    // entries in zip64Archive means changing this sum.
    explicit Zip64Places(const QByteArray& bytes)
        : end(bytes.size() - 22), locator(end - 20),
          record(qFromLittleEndian<qint64>(bytes.constData() + locator + 8)),
          directory(qFromLittleEndian<qint64>(bytes.constData() + record + 48)),
          // b.txt's central record follows a.txt's (46 bytes and its name).
          bExtra(directory + 46 + 5 + 46 + 5)
    {
    }
    // Members are initialised in this order and each is worked out from earlier ones, so it must
    // not change.
    qint64 end, locator, record, directory, bExtra;
};

// Overwrites width bytes at a place with the low bytes of value, little-endian: 3 with width 2
// becomes 03 00. The archive keeps its length, so the other places stay right and calls can be
// nested. The width may be at most 8.
QByteArray with(QByteArray bytes, qint64 at, quint64 value, int width)
{
    char field[8];
    qToLittleEndian(value, field);
    bytes.replace(at, width, QByteArray(field, width));
    return bytes;
}

const Contents Zip64Contents{{"a.txt", "alpha"}, {"b.txt", Zip64Text}, {"c/", ""}};

TEST(ZipReader, ReadsZip64RecordsWhereverTheyStand)
{
    const QByteArray bytes = zip64Archive();
    ASSERT_TRUE(bytes.endsWith(QByteArray("\x01\x00\x00\x00", 4) + endRecord(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)))
        << "a locator and an end record that says \"see ZIP64\"";
    const Zip64Places at(bytes);
    // Confirms the computed place before the cases below write to it.
    ASSERT_EQ(qFromLittleEndian<quint16>(bytes.constData() + at.bExtra), 0x0001) << "b.txt has a ZIP64 field";
    const qint64 directorySize = at.record - at.directory;

    // b.txt's values, after a timestamp field of another kind.
    FixtureEntry afterAnother;
    afterAnother.name = "after.txt";
    afterAnother.payload = "after another field";
    afterAnother.compressedSize = 0xFFFFFFFF;
    afterAnother.uncompressedSize = 0xFFFFFFFF;
    // The local header gives the true size, 19 bytes, in its plain fields; only the central record
    // refers to ZIP64.
    afterAnother.localCompressedSize = afterAnother.localUncompressedSize = 19;
    const QByteArray size19 = with(QByteArray(8, '\0'), 0, 19, 8);
    // The ZIP64 field is 16 bytes long because it holds only the values whose plain field is
    // 0xFFFFFFFF: the uncompressed size, then the compressed one. The offset is plain and so is
    // not in it.
    afterAnother.centralExtraAndComment = QByteArray("UT\x05\x00\x01\x00\x00\x00\x00", 9)
        + QByteArray("\x01\x00\x10\x00", 4) + size19 + size19;

    // With limits {1, 0xFFFFFFFE} only the count needs ZIP64. In the third case the end record's
    // two counts, at 8 and 10, and the directory size, at 12, hold real values that agree with the
    // ZIP64 record, while the offset still points there. The last case sets the locator's number
    // of disks to 0, which is accepted like 1.
    const ReadCase cases[] = {
        {"sizes, offsets, count and directory in ZIP64 records", bytes, Zip64Contents},
        {"only the count past the plain limit",
         zip64Archive({1, 0xFFFFFFFE}), Zip64Contents},
        {"the end record giving the values that fit it",
         with(with(with(bytes, at.end + 8, 3, 2), at.end + 10, 3, 2), at.end + 12, quint64(directorySize), 4),
         Zip64Contents},
        {"a ZIP64 field after a field of another kind", archive({afterAnother}),
         Contents{{"after.txt", "after another field"}}},
        {"no disks in all, as some writers record", with(bytes, at.locator + 16, 0, 4), Zip64Contents},
    };
    for (const auto& c : cases) {
        const auto reader = ZipReader::fromData(c.archive);
        // fromData gives no reason, so the message opens the bytes again to get one; that runs
        // only when the assertion fails.
        ASSERT_TRUE(reader) << c.name << ": " << ZipReader::open(c.archive).error.toStdString();
        EXPECT_EQ(reader->entries().size(), c.expected->size()) << c.name;
        for (auto entry = c.expected->cbegin(); entry != c.expected->cend(); ++entry)
            EXPECT_EQ(reader->data(entry.key()), entry.value()) << c.name << ": " << entry.key().toStdString();
    }
}

// ZIP64 records that lie are refused whole, as damaged archives, before
// anything is reserved for what they claim.
TEST(ZipReader, RefusesZip64RecordsThatLie)
{
    const QByteArray bytes = zip64Archive();
    ASSERT_TRUE(bytes.endsWith(QByteArray("\x01\x00\x00\x00", 4) + endRecord(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)));
    const Zip64Places at(bytes);
    const quint64 count = qFromLittleEndian<quint64>(bytes.constData() + at.record + 32);
    const quint64 directorySize = quint64(at.record - at.directory);
    ASSERT_EQ(count, 3u);
    // Both counts change together, so that the size of the count is what gets refused and not a
    // difference between the two, which has its own case.
    const auto withCount = [&](quint64 value) { return with(with(bytes, at.record + 24, value, 8), at.record + 32, value, 8); };

    FixtureEntry plain;
    plain.name = "a.txt";
    plain.payload = "aaaa";
    const QByteArray good = archive({plain, plain});
    FixtureEntry sentinelSize = plain;
    sentinelSize.uncompressedSize = 0xFFFFFFFF;
    // Slips a 20-byte locator in before the end record. Its zero offset leads to the archive's
    // start, where a local header stands and no ZIP64 end record.
    QByteArray zeroLocator = good.left(good.size() - 22) + QByteArray("PK\x06\x07", 4) + QByteArray(16, '\0');
    zeroLocator += good.right(22);

    // In the plain archive, size - 14, - 12, - 10 and - 6 are bytes 8, 10, 12 and 16 of the end
    // record. In b.txt's extra field, byte 0 is the kind, 2 the length, 4 the uncompressed size,
    // 12 the compressed size and 20 the offset, so a length of 16 leaves the offset out and 40
    // passes the 24 bytes present. A central record takes at least 46 bytes: four announced
    // entries need 184, and the case gives the directory 183.
    const struct {
        const char* name;
        QByteArray archive;
    } cases[] = {
        {"an end record of 65,535 entries without a locator", with(good, good.size() - 12, 0xFFFF, 2)},
        {"65,535 entries on this disk without a locator", with(good, good.size() - 14, 0xFFFF, 2)},
        {"a directory size of 0xFFFFFFFF without a locator", with(good, good.size() - 10, 0xFFFFFFFF, 4)},
        {"a directory offset of 0xFFFFFFFF without a locator", with(good, good.size() - 6, 0xFFFFFFFF, 4)},
        {"a locator pointing at the archive's start", zeroLocator},
        {"a locator pointing past the end", with(bytes, at.locator + 8, quint64(1) << 40, 8)},
        {"a locator pointing at its own bytes", with(bytes, at.locator + 8, quint64(at.locator), 8)},
        {"a locator pointing 2^63 bytes on", with(bytes, at.locator + 8, quint64(1) << 63, 8)},
        {"a ZIP64 end record on disk 1", with(bytes, at.locator + 4, 1, 4)},
        {"five disks in all", with(bytes, at.locator + 16, 5, 4)},
        {"a record size past the locator", with(bytes, at.record + 4, quint64(1) << 62, 8)},
        {"a record size too small for its fields", with(bytes, at.record + 4, 20, 8)},
        {"the directory on another disk", with(bytes, at.record + 20, 1, 4)},
        {"a count of 2^62 entries", withCount(quint64(1) << 62)},
        {"a count of 2^64 - 1 entries", withCount(~quint64(0))},
        {"a count one more than the records", withCount(count + 1)},
        {"a count the directory's size cannot hold", with(withCount(count + 1), at.record + 40, (count + 1) * 46 - 1, 8)},
        {"counts that differ", with(bytes, at.record + 24, count + 1, 8)},
        {"an end record counting other entries", with(bytes, at.end + 10, 2, 2)},
        {"an end record giving another directory size", with(bytes, at.end + 12, directorySize + 1, 4)},
        {"a directory offset past the file", with(bytes, at.record + 48, quint64(1) << 50, 8)},
        {"a directory offset past the ZIP64 record", with(bytes, at.record + 48, quint64(at.record) + 1, 8)},
        {"a directory running into the ZIP64 record", with(bytes, at.record + 40, directorySize + 1, 8)},
        {"a directory size of 2^64 - 1", with(bytes, at.record + 40, ~quint64(0), 8)},
        {"an entry's sentinel size without a ZIP64 field", archive({sentinelSize})},
        {"an entry's ZIP64 field of another kind", with(bytes, at.bExtra, 0x5455, 2)},
        {"an entry's ZIP64 field too short for its values", with(bytes, at.bExtra + 2, 16, 2)},
        {"an entry's ZIP64 field longer than its extra field", with(bytes, at.bExtra + 2, 40, 2)},
        {"an entry's uncompressed size past any expansion", with(bytes, at.bExtra + 4, quint64(1) << 62, 8)},
        {"an entry's uncompressed size of 2^64 - 1", with(bytes, at.bExtra + 4, ~quint64(0), 8)},
        {"an entry's compressed size past the file", with(bytes, at.bExtra + 12, quint64(1) << 40, 8)},
        {"an entry's compressed size of 2^64 - 1", with(bytes, at.bExtra + 12, ~quint64(0), 8)},
        {"an entry's offset past the file", with(bytes, at.bExtra + 20, quint64(bytes.size()) + 1, 8)},
        {"an entry's offset of 2^63", with(bytes, at.bExtra + 20, quint64(1) << 63, 8)},
    };
    // The unbent archives must read, or the cases could be refused for some other reason.
    ASSERT_TRUE(ZipReader::fromData(bytes));
    ASSERT_TRUE(ZipReader::fromData(good));
    for (const auto& c : cases) {
        // Catches a case that wrote a value already there and so tests nothing.
        ASSERT_NE(c.archive, bytes) << c.name;
        const ZipReader::Opened opened = ZipReader::open(c.archive);
        EXPECT_FALSE(opened.reader) << c.name;
        // Even claims of 2^62 bytes count as damage here, not as TooLarge.
        EXPECT_EQ(opened.refusal, ZipReader::Opened::Refusal::NotAnArchive) << c.name;
        EXPECT_FALSE(opened.error.isEmpty()) << c.name;
    }
}

TEST(ZipReader, EncryptedAndUnknownEntriesGiveNoDataButTheirReason)
{
    FixtureEntry plain;
    plain.name = "plain.txt";
    plain.payload = "readable";
    FixtureEntry secret = plain;
    secret.name = "Secret Diary.txt";
    secret.flags = 0x0001;
    secret.payload = "\x8a\x11\xf0ciphertext";
    FixtureEntry secretDeflated = secret;
    secretDeflated.name = "deflated secret";
    // The reason expected is encryption, not damage, so the flag has to be looked at before the
    // bytes are inflated.
    secretDeflated.method = 8;
    FixtureEntry bzip2 = plain;
    bzip2.name = "packed.bz2";
    bzip2.method = 12;
    const auto reader = ZipReader::fromData(archive({plain, secret, secretDeflated, bzip2}));
    ASSERT_TRUE(reader);

    EXPECT_EQ(reader->read("plain.txt").bytes, "readable");
    EXPECT_TRUE(reader->read("plain.txt").error.isEmpty());
    struct Case {
        const char* name;
        const char* error;
    };
    for (const Case& c : {Case{"Secret Diary.txt", "\"Secret Diary.txt\" is encrypted"},
                          Case{"deflated secret", "\"deflated secret\" is encrypted"},
                          Case{"packed.bz2", "\"packed.bz2\" uses an unsupported compression method (12)"},
                          Case{"absent", "no entry \"absent\""}}) {
        const ZipReader::EntryData data = reader->read(QString::fromUtf8(c.name));
        EXPECT_FALSE(data.bytes) << c.name;
        EXPECT_TRUE(data.error.contains(QString::fromUtf8(c.error))) << data.error.toStdString();
    }
}

// A header may claim up to 4 GiB; what is allocated must follow what the
// compressed data really yields.
TEST(ZipReader, CraftedSizesCannotForceLargeAllocations)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves a vast range of addresses for itself, far beyond the limit set
    // below.
    GTEST_SKIP() << "the address-space limit cannot be used under AddressSanitizer";
#else
    QByteArray noise(8 << 20, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // Eight megabytes of real data behind a claim of almost 4 GiB, and a
    // short stream behind the same claim.
    FixtureEntry real;
    real.name = "noise.bin";
    real.payload = deflated(noise);
    real.method = 8;
    real.uncompressedSize = 0xFFFFFF00;
    FixtureEntry tiny = real;
    tiny.name = "tiny.txt";
    tiny.payload = deflated("tiny");
    const QByteArray bytes = archive({real, tiny});

    // The limit holds for a whole process, so a child takes it and the other tests keep their
    // memory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 used = 0;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmSize:"))
                    used = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
            }
        }
        // Allows 512 MiB beyond what the child already maps, which VmSize gives in kB. That is
        // ample for 8 MiB of real data and far too little for a buffer of almost 4 GiB. If the
        // status cannot be read, used stays 0 and the limit is 512 MiB in all.
        limit.rlim_cur = rlim_t(used + (512 << 20));
        setrlimit(RLIMIT_AS, &limit);
        try {
            // A budget that lets the claims through, to see what reading allocates.
            const auto reader = ZipReader::fromData(bytes, qint64(16) << 30);
            // Both streams end far short of their claims, so neither entry may give bytes.
            const bool refused = reader && !reader->data("noise.bin") && !reader->data("tiny.txt");
            // _exit skips the exit handlers and buffered output copied from the parent. 0 means
            // both entries were refused, 1 that one was read or no reader came, 2 that memory ran
            // out.
            _exit(refused ? 0 : 1);
        } catch (const std::bad_alloc&) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code, so this must hold before the code is looked at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "the reader ran out of memory";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
