#include "assets/PackFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "packwriter/PackWriter.h"
#include "assets/AssetFixtures.h"

namespace {

using es::test::putU32;
using es::test::writeFixture;

constexpr size_t kEntryCountAt = 12;
constexpr size_t kSizeCheckAt = 16;
constexpr size_t kDirectoryAt = 20;
constexpr size_t kFirstEntry = 24;  // the writer puts the directory right after the header

// Entries "model" (5 bytes), "tex" (3 bytes, type 1, alpha 2) and an empty one (type 3, alpha 1).
std::vector<unsigned char> samplePack() {
    es::PackWriter writer;
    writer.add(0, 0, {'m', 'o', 'd', 'e', 'l'});
    writer.add(es::kEntryTga, es::kAlphaBrightness, {'t', 'e', 'x'});
    writer.add(es::kEntryCompressed, es::kAlphaColourKey, {});
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(writer.write(bytes));
    return bytes;
}

struct PackFileTest : testing::Test {
    es::TempFolder folder;
    es::PackFile pack;

    bool openBytes(const std::vector<unsigned char>& bytes) {
        return pack.open(writeFixture(folder, "p.kvr", bytes).c_str());
    }
};

TEST_F(PackFileTest, OpensAndReadsEveryEntry) {
    const std::vector<unsigned char> bytes = samplePack();
    ASSERT_TRUE(openBytes(bytes));
    EXPECT_EQ(pack.fileSize, bytes.size());
    ASSERT_EQ(pack.header.entryCount, 3u);
    EXPECT_EQ(pack.directory[1].type, es::kEntryTga);
    EXPECT_EQ(pack.directory[1].alphaMode, 2u);
    EXPECT_EQ(pack.directory[2].alphaMode, 1u);

    unsigned char* buffer = nullptr;
    ASSERT_TRUE(pack.readEntry(1, buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "tex");
    delete[] buffer;

    // After a seek the stream serves the entry to a reader.
    ASSERT_TRUE(pack.seekEntry(0));
    char model[5];
    ASSERT_TRUE(pack.stream.read(model, 5));
    EXPECT_EQ(std::string(model, 5), "model");

    // A size-0 entry reads as an empty buffer.
    ASSERT_TRUE(pack.readEntry(2, buffer));
    EXPECT_NE(buffer, nullptr);
    delete[] buffer;

    pack.close();
    pack.close();
    EXPECT_FALSE(pack.seekEntry(0));
}

TEST_F(PackFileTest, RefusesBadHeaders) {
    struct Case {
        const char* name;
        size_t at;
        int sizeDelta;   // complement of the length plus this, when `at` is the size check
        uint32_t value;  // otherwise written at `at`
    };
    const std::vector<unsigned char> good = samplePack();
    const Case cases[] = {
        {"length one more", kSizeCheckAt, 1, 0},
        {"length one less", kSizeCheckAt, -1, 0},
        {"wrong magic", 0, 0, 0x4652564Cu},  // "LVRF"
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        if (c.at == kSizeCheckAt) {
            putU32(bytes, c.at, ~static_cast<uint32_t>(bytes.size() + c.sizeDelta));
        } else {
            putU32(bytes, c.at, c.value);
        }
        es::PackFile p;
        EXPECT_FALSE(p.open(writeFixture(folder, "bad.kvr", bytes).c_str())) << c.name;
        EXPECT_EQ(p.directory, nullptr) << c.name;
        EXPECT_FALSE(p.isOpen()) << c.name;
    }

    // A truncated or extended file no longer matches its size check.
    std::vector<unsigned char> shorter(good.begin(), good.end() - 1);
    EXPECT_FALSE(pack.open(writeFixture(folder, "short.kvr", shorter).c_str()));
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(pack.open(writeFixture(folder, "long.kvr", longer).c_str()));
    // Shorter than a header, and missing.
    std::vector<unsigned char> stub(good.begin(), good.begin() + 23);
    EXPECT_FALSE(pack.open(writeFixture(folder, "stub.kvr", stub).c_str()));
    EXPECT_FALSE(pack.open(folder.file("missing.kvr").c_str()));
}

TEST_F(PackFileTest, DirectoryPastTheEndOpensThenEveryAccessFails) {
    std::vector<unsigned char> bytes = samplePack();
    putU32(bytes, kDirectoryAt, static_cast<uint32_t>(bytes.size() - 30));
    ASSERT_TRUE(openBytes(bytes));
    unsigned char* buffer = nullptr;
    EXPECT_FALSE(pack.seekEntry(0));
    EXPECT_FALSE(pack.readEntry(1, buffer));
    EXPECT_EQ(buffer, nullptr);

    // The same with a count no file could hold: no directory of that size is made.
    bytes = samplePack();
    putU32(bytes, kEntryCountAt, 0xFFFFFFFFu);
    ASSERT_TRUE(openBytes(bytes));
    EXPECT_FALSE(pack.seekEntry(0));
    EXPECT_FALSE(pack.seekEntry(2));
}

TEST_F(PackFileTest, IndexOutsideTheDirectoryFails) {
    ASSERT_TRUE(openBytes(samplePack()));
    unsigned char* buffer = nullptr;
    for (int32_t index : {3, 4, -1, INT32_MIN}) {
        EXPECT_FALSE(pack.seekEntry(index)) << index;
        EXPECT_FALSE(pack.readEntry(index, buffer)) << index;
    }
    // The stream was not touched: valid entries still read.
    EXPECT_TRUE(pack.stream.good());
    ASSERT_TRUE(pack.readEntry(0, buffer));
    delete[] buffer;
}

TEST_F(PackFileTest, EmptyDirectoryOpensButHasNoEntries) {
    es::PackWriter writer;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(writer.write(bytes));
    ASSERT_TRUE(openBytes(bytes));
    EXPECT_EQ(pack.header.entryCount, 0u);
    EXPECT_FALSE(pack.seekEntry(0));
}

// An entry's size or offset from the file can claim up to 4 GiB: it must fail before allocating.
TEST_F(PackFileTest, EntryReachingPastTheEndFailsBeforeAllocating) {
    struct Case {
        const char* name;
        uint32_t size;
        uint32_t offset;
    };
    const std::vector<unsigned char> good = samplePack();
    const uint32_t length = static_cast<uint32_t>(good.size());
    const Case cases[] = {
        {"size of 4 GiB - 1", 0xFFFFFFFFu, 0},
        {"one byte past the end", 4, length - 3},
        {"offset past the end", 0, length + 1},
        {"offset and size wrapping round", 16, 0xFFFFFFF8u},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        putU32(bytes, kFirstEntry + 28 + 0, c.size);
        putU32(bytes, kFirstEntry + 28 + 4, c.offset);
        es::PackFile p;
        ASSERT_TRUE(p.open(writeFixture(folder, "e.kvr", bytes).c_str())) << c.name;
        unsigned char* buffer = nullptr;
        EXPECT_FALSE(p.readEntry(1, buffer)) << c.name;
        EXPECT_EQ(buffer, nullptr) << c.name;
    }
    // Exactly up to the last byte still reads.
    std::vector<unsigned char> bytes = good;
    putU32(bytes, kFirstEntry + 28, 3);
    putU32(bytes, kFirstEntry + 28 + 4, length - 3);
    ASSERT_TRUE(openBytes(bytes));
    unsigned char* buffer = nullptr;
    EXPECT_TRUE(pack.readEntry(1, buffer));
    delete[] buffer;
}

// The stream a reader gets holds the entry's bytes and no more, by small reads and by large ones
// (which bypass the stream's buffer).
TEST_F(PackFileTest, StreamEndsAtTheEntrysEnd) {
    std::vector<unsigned char> big(10000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
    es::PackWriter writer;
    writer.add(0, 0, big);
    writer.add(es::kEntryTga, 0, std::vector<unsigned char>(5000, 0xAB));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(writer.write(bytes));
    const std::string path = writeFixture(folder, "s.kvr", bytes);
    struct Case {
        const char* name;
        std::vector<std::streamsize> reads;
    };
    const Case cases[] = {
        {"one large read", {20000}},
        {"byte by byte", std::vector<std::streamsize>(10001, 1)},
        {"small then large", {3, 4096, 9000}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pack.open(path.c_str())) << c.name;
        ASSERT_TRUE(pack.seekEntry(0)) << c.name;
        std::vector<char> got;
        for (std::streamsize n : c.reads) {
            std::vector<char> chunk(static_cast<size_t>(n));
            pack.stream.read(chunk.data(), n);
            got.insert(got.end(), chunk.begin(), chunk.begin() + pack.stream.gcount());
        }
        EXPECT_TRUE(pack.stream.fail()) << c.name;
        EXPECT_EQ(std::vector<char>(big.begin(), big.end()), got) << c.name;
        // As after a read past the end of the file, the failure stays until the pack is closed.
        EXPECT_FALSE(pack.seekEntry(1)) << c.name;
        pack.close();
    }
}

// The size check holds 32 bits; a file of 4 GiB or more matching it modulo 2^32 is no pack.
TEST_F(PackFileTest, RefusesAFileOf4GiBOrMore) {
    const std::vector<unsigned char> bytes = samplePack();
    const std::string path = writeFixture(folder, "huge.kvr", bytes);
    // Sparse: the zeros past the pack's own bytes take no room on disk.
    ASSERT_EQ(truncate(path.c_str(), (off_t{1} << 32) + static_cast<off_t>(bytes.size())), 0);
    EXPECT_FALSE(pack.open(path.c_str()));
    EXPECT_FALSE(pack.isOpen());
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(bytes.size())), 0);
    EXPECT_TRUE(pack.open(path.c_str()));
}

// Opening a FIFO waits for a writer and a device may never end: only a regular file, or a link
// to one, is opened at all, and anything else is refused at once.
TEST_F(PackFileTest, OpensOnlyRegularFiles) {
    const std::string real = writeFixture(folder, "real.kvr", samplePack());
    ASSERT_EQ(mkfifo(folder.file("fifo.kvr").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.file("folder.kvr").c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), folder.file("link.kvr").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("fifo.kvr").c_str(), folder.file("fifo-link.kvr").c_str()), 0);
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {real, true},
        {folder.file("link.kvr"), true},
        {folder.file("fifo.kvr"), false},
        {folder.file("fifo-link.kvr"), false},
        {folder.file("folder.kvr"), false},
        {"/dev/zero", false},
        {folder.file("missing.kvr"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pack.open(c.path.c_str()), c.opens) << c.path;
        EXPECT_EQ(pack.isOpen(), c.opens) << c.path;
        pack.close();
    }
}

}  // namespace
