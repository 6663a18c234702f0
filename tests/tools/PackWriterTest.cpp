#include "packwriter/PackWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "assets/LittleEndian.h"
#include "assets/PackFile.h"
#include "packwriter/FileBytes.h"
#include "support/TempFolder.h"

namespace es {
namespace {

TEST(PackWriter, LaysOutHeaderDirectoryAndEntries) {
    PackWriter pack;
    pack.add(0, 0, {'m', 'o', 'd', 'e', 'l'});
    pack.add(kEntryTga, kAlphaBrightness, {1, 2, 3});
    pack.add(kEntryCompressed, kAlphaColourKey, {});
    pack.add(7, 9, {0xFF});
    std::vector<unsigned char> bytes{42};
    ASSERT_TRUE(pack.write(bytes));

    const uint32_t length = 24 + 4 * 28 + 5 + 3 + 0 + 1;
    ASSERT_EQ(length, bytes.size());
    const unsigned char* p = bytes.data();
    EXPECT_EQ(0, std::memcmp(p, "KVRF", 4));
    EXPECT_EQ(0u, readU32(p + 4));
    EXPECT_EQ(0u, readU32(p + 8));
    EXPECT_EQ(4u, readU32(p + 12));
    EXPECT_EQ(~length, readU32(p + 16));
    EXPECT_EQ(24u, readU32(p + 20));

    struct Expected {
        uint32_t size, offset, type, alphaMode;
    };
    const Expected directory[] = {{5, 136, 0, 0}, {3, 141, 1, 2}, {0, 144, 3, 1}, {1, 144, 7, 9}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const unsigned char* record = p + 24 + 28 * i;
        EXPECT_EQ(directory[i].size, readU32(record));
        EXPECT_EQ(directory[i].offset, readU32(record + 4));
        EXPECT_EQ(directory[i].type, readU32(record + 8));
        EXPECT_EQ(directory[i].alphaMode, readU32(record + 12));
        for (int k = 16; k < 28; ++k) EXPECT_EQ(0, record[k]);
    }
}

TEST(PackWriter, SaverReaderOpensThePackAndReadsEveryEntry) {
    PackWriter pack;
    pack.add(0, 0, std::vector<unsigned char>(300, 0xAB));
    pack.add(kEntryTga, 0, {9, 8, 7, 6});
    pack.add(kEntryCompressed, kAlphaBrightness, {});
    TempFolder folder;
    const std::string path = folder.file("p.kvr");
    ASSERT_TRUE(pack.writeFile(path));

    PackFile file;
    ASSERT_TRUE(file.open(path.c_str()));
    ASSERT_EQ(3u, file.header.entryCount);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pack.entries[i].type, file.directory[i].type);
        EXPECT_EQ(pack.entries[i].alphaMode, file.directory[i].alphaMode);
        unsigned char* buffer = nullptr;
        ASSERT_TRUE(file.readEntry(i, buffer));
        EXPECT_EQ(pack.entries[i].bytes,
                  std::vector<unsigned char>(buffer, buffer + file.directory[i].size));
        delete[] buffer;
    }
}

TEST(PackWriter, EmptyPackOpensWithNoEntries) {
    TempFolder folder;
    const std::string path = folder.file("empty.kvr");
    ASSERT_TRUE(PackWriter{}.writeFile(path));
    PackFile file;
    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_EQ(0u, file.header.entryCount);
    EXPECT_EQ(24u, file.fileSize);
    EXPECT_FALSE(file.seekEntry(0));
}

TEST(PackWriter, UnwritablePathFails) {
    TempFolder folder;
    EXPECT_FALSE(PackWriter{}.writeFile(folder.file("missing/p.kvr")));
}

TEST(FileBytes, WriteReplacesTheWholeFileAndLeavesNothingBeside) {
    TempFolder folder;
    const std::string path = folder.file("f.bin");
    ASSERT_TRUE(writeFileBytes(path, std::vector<unsigned char>(100, 1)));
    ASSERT_TRUE(writeFileBytes(path, {7, 8}));
    std::vector<unsigned char> back;
    ASSERT_TRUE(readFileBytes(path, back));
    EXPECT_EQ((std::vector<unsigned char>{7, 8}), back);
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    // A folder in the way: the write fails and the folder stays.
    std::filesystem::create_directory(folder.file("d"));
    EXPECT_FALSE(writeFileBytes(folder.file("d"), {1}));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("d")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("d.partial")));
    EXPECT_FALSE(readFileBytes(folder.file("d"), back));
}

// What is in the way of a write decides it: only nothing or a regular file is replaced, and a
// link is followed to the regular file it leads to, which keeps its permissions.
TEST(FileBytes, WriteReplacesOnlyRegularFilesAndWritesThroughLinks) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> make;  // puts something at "out"
        bool written;
        std::function<void(const TempFolder&)> after;
    };
    const auto typeOf = [](const std::string& path) {
        std::error_code error;
        return fs::symlink_status(path, error).type();
    };
    const std::vector<unsigned char> bytes = {4, 5, 6};
    const std::vector<Case> cases = {
        {"a FIFO", [](const TempFolder& f) { ASSERT_EQ(0, mkfifo(f.file("out").c_str(), 0600)); },
         false,
         [&](const TempFolder& f) { EXPECT_EQ(fs::file_type::fifo, typeOf(f.file("out"))); }},
        {"a link to /dev/null",
         [](const TempFolder& f) { fs::create_symlink("/dev/null", f.file("out")); }, false,
         [&](const TempFolder& f) { EXPECT_EQ(fs::file_type::symlink, typeOf(f.file("out"))); }},
        {"a link to nothing",
         [](const TempFolder& f) { fs::create_symlink("none", f.file("out")); }, false,
         [&](const TempFolder& f) { EXPECT_FALSE(fs::exists(f.file("none"))); }},
        {"a link to a regular file",
         [](const TempFolder& f) {
             ASSERT_TRUE(writeFileBytes(f.file("real"), {1}));
             fs::permissions(f.file("real"), fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink("real", f.file("out"));
         },
         true,
         [&](const TempFolder& f) {
             EXPECT_EQ(fs::file_type::symlink, typeOf(f.file("out")));
             std::vector<unsigned char> back;
             ASSERT_TRUE(readFileBytes(f.file("real"), back));
             EXPECT_EQ(bytes, back);
             EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
                       fs::status(f.file("real")).permissions());
         }},
        {"a FIFO where the partial file goes",
         [](const TempFolder& f) { ASSERT_EQ(0, mkfifo(f.file("out.partial").c_str(), 0600)); },
         false,
         [&](const TempFolder& f) {
             EXPECT_FALSE(fs::exists(f.file("out")));
             EXPECT_EQ(fs::file_type::fifo, typeOf(f.file("out.partial")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.make(folder);
        EXPECT_EQ(c.written, writeFileBytes(folder.file("out"), bytes));
        c.after(folder);
    }
}

}  // namespace
}  // namespace es
