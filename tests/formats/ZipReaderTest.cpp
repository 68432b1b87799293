#include "ZipReader.h"
#include "CraftedZip.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace CraftedZip;

using Contents = QMap<QString, std::optional<QByteArray>>;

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
    FixtureEntry streamShorter = compressed;
    streamShorter.uncompressedSize = quint32(text.size() + 1);
    FixtureEntry streamLonger = compressed;
    streamLonger.uncompressedSize = 7;
    FixtureEntry damaged = compressed;
    damaged.payload = QByteArray("\xFF\xFF\xFF\xFF", 4);
    FixtureEntry crafted = compressed;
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
    longerLocal.localName = "a-longer-local-name.html";
    longerLocal.localExtra = QByteArray("\x55\x54\x05\x00\x01\x00\x00\x00\x00", 9);
    longerLocal.centralExtraAndComment = "central extra and comment";
    FixtureEntry badLocalSignature = stored;
    badLocalSignature.localSignature = "XXXX";
    FixtureEntry badCentral = compressed;
    badCentral.centralSignature = "PK\x01\x03";
    FixtureEntry latin1Name = stored;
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
        {"a stored entry gives its stored bytes whatever size is recorded", archive({sizeDiffers}),
         Contents{{"sheet.html", "<p>stored</p>"}}},
        {"a deflated entry of recorded size 0 is empty", archive({zeroSize}), Contents{{"notes.txt", ""}}},
        {"a stream shorter than recorded gives nothing", archive({streamShorter}), Contents{{"notes.txt", std::nullopt}}},
        {"a cut stream gives nothing", archive({shrunk}), Contents{{"notes.txt", std::nullopt}}},
        {"a stream longer than recorded is cut there", archive({streamLonger}), Contents{{"notes.txt", text.left(7)}}},
        {"damaged deflate data gives nothing", archive({damaged}), Contents{{"notes.txt", std::nullopt}}},
        {"a size no stream could give reads as nothing, the budget unspent", archive({crafted, stored}),
         Contents{{"notes.txt", std::nullopt}, {"sheet.html", "<p>stored</p>"}}},
        {"unknown methods give nothing", archive({method12, stored, method14}),
         Contents{{"bzip2", std::nullopt}, {"sheet.html", "<p>stored</p>"}, {"lzma", std::nullopt}}},
        {"local name and extra lengths move the data", archive({longerLocal, compressed}),
         Contents{{"sheet.html", "<p>stored</p>"}, {"notes.txt", text}}},
        {"a wrong local signature is read all the same", archive({badLocalSignature}),
         Contents{{"sheet.html", "<p>stored</p>"}}},
        {"a name that is not UTF-8", archive({latin1Name}), Contents{{QStringLiteral("caf\uFFFD.html"), "<p>stored</p>"}}},
        {"data past the end of the archive", archive({pastTheEnd}), Contents{{"sheet.html", std::nullopt}}},
        {"a local header past the end of the archive", archive({headerPastTheEnd}), Contents{{"sheet.html", std::nullopt}}},
    };
    for (const auto& c : cases) {
        const auto reader = ZipReader::fromData(c.archive);
        ASSERT_EQ(reader.has_value(), c.expected.has_value()) << c.name;
        if (!reader)
            continue;
        EXPECT_EQ(QStringList(reader->entries().keys()).size(), c.expected->size()) << c.name;
        for (auto entry = c.expected->cbegin(); entry != c.expected->cend(); ++entry) {
            EXPECT_TRUE(reader->entries().contains(entry.key())) << c.name;
            EXPECT_EQ(reader->data(entry.key()), entry.value()) << c.name;
        }
        EXPECT_EQ(reader->data(QStringLiteral("absent")), std::nullopt) << c.name;
    }
}

// What hostile archives get: a refusal with its reason, never part of the
// archive read as if it were all of it.
TEST(ZipReader, RefusesOverlappingZip64AndTooLargeArchives)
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
    FixtureEntry zip64Size = a;
    zip64Size.uncompressedSize = 0xFFFFFFFF;

    const QByteArray good = archive({a, b});
    const qint64 end = good.size() - 22;
    auto withEndField = [&](int offset, QByteArray value) {
        QByteArray bytes = good;
        bytes.replace(end + offset, value.size(), value);
        return bytes;
    };
    QByteArray withLocator = good.left(end);
    withLocator += QByteArray("PK\x06\x07", 4) + QByteArray(16, '\0');
    withLocator += good.mid(end);

    struct Case {
        const char* name;
        QByteArray archive;
        qint64 budget;
        const char* error;
    };
    const Case cases[] = {
        {"two records over one entry's data", archive({a, sameData}), ZipReader::defaultBudget, "overlap"},
        {"65,535 entries", withEndField(10, "\xFF\xFF"), ZipReader::defaultBudget, "ZIP64"},
        {"65,535 entries on this disk", withEndField(8, "\xFF\xFF"), ZipReader::defaultBudget, "ZIP64"},
        {"a directory size of 0xFFFFFFFF", withEndField(12, "\xFF\xFF\xFF\xFF"), ZipReader::defaultBudget, "ZIP64"},
        {"a directory offset of 0xFFFFFFFF", withEndField(16, "\xFF\xFF\xFF\xFF"), ZipReader::defaultBudget, "ZIP64"},
        {"a ZIP64 locator", withLocator, ZipReader::defaultBudget, "ZIP64"},
        {"an entry size of 0xFFFFFFFF", archive({zip64Size}), ZipReader::defaultBudget, "ZIP64"},
        {"more than the budget", archive({a, big}), 4000, "too large"},
    };
    for (const Case& c : cases) {
        const ZipReader::Opened opened = ZipReader::open(c.archive, c.budget);
        EXPECT_FALSE(opened.reader) << c.name;
        EXPECT_TRUE(opened.error.contains(QLatin1String(c.error))) << c.name << ": " << opened.error.toStdString();
        EXPECT_EQ(opened.refusal, ZipReader::Opened::Refusal::TooLarge) << c.name;
    }
    EXPECT_EQ(ZipReader::open(QByteArray(200, '\0')).refusal, ZipReader::Opened::Refusal::NotAnArchive);
    // Within the budget, and with the locator gone, the same archives read.
    EXPECT_TRUE(ZipReader::open(archive({a, big}), 4100).reader);
    EXPECT_TRUE(ZipReader::open(good).reader);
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
        limit.rlim_cur = rlim_t(used + (512 << 20));
        setrlimit(RLIMIT_AS, &limit);
        try {
            // A budget that lets the claims through, to see what reading allocates.
            const auto reader = ZipReader::fromData(bytes, qint64(16) << 30);
            const bool refused = reader && !reader->data("noise.bin") && !reader->data("tiny.txt");
            _exit(refused ? 0 : 1);
        } catch (const std::bad_alloc&) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "the reader ran out of memory";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
