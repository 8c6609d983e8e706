/*
 * Exercises the Windows file store against a real scratch folder: whole-file reads and writes,
 * folder creation, size lookup, folder listing and the path it actually creates. Each fixture test
 * gets a fresh folder from scratchFolder and removes it afterwards, and builds its store with the
 * same WOW64 flag the program would use. Several tests hold a file open with a chosen sharing mode
 * to provoke sharing failures, or place same-named files in the native and 32-bit system folders
 * to check which one the store reads. The last test calls creationPath directly on stores built
 * with either flag, with no files involved.
 */
#include "file_store_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "wine_test_support.h"

namespace {

// The fixture itself writes files with helper calls, so the store's own results can be compared
// with what is really on disk.
class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratchFolder("files"); }
    void TearDown() override { removeTree(dir_); }
    // Joins a name onto the scratch folder with a backslash; a name may itself contain a backslash
    // to reach a subfolder.
    std::string at(const std::string& name) const { return dir_ + "\\" + name; }
    std::string dir_;
    // Built with onWow64(), so on a 32-bit process under WOW64 it redirects System32 paths as the
    // program does.
    WinFileStore store_{onWow64()};
};

// Uses strlen, so the terminating zero is not part of the bytes.
std::vector<uint8_t> bytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

TEST_F(FileStoreTest, ReadGivesTheWholeFileOrNothing) {
    writeFileBytes(at("full.bin"), bytes("hello"));
    writeFileBytes(at("empty.bin"), {});
    CreateDirectoryA(at("folder").c_str(), nullptr);
    writeFileBytes(at("locked.bin"), bytes("locked"));
    // Someone else holds this one open for writing: our read, which refuses to share writing, must fail.
    HANDLE writer = CreateFileA(at("locked.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // 2 GiB does not fit a ByteBuffer's signed count. Sparse, so it costs no disk.
    HANDLE big = CreateFileA(at("2gib.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(big, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    // 1 << 31 is 2147483648, one more than the largest int32_t, 2147483647.
    end.QuadPart = LONGLONG{1} << 31;
    // Moving the pointer past the end and calling SetEndOfFile extends the file to that length
    // without writing data.
    ASSERT_TRUE(SetFilePointerEx(big, end, nullptr, FILE_BEGIN) && SetEndOfFile(big));
    CloseHandle(big);

    struct Case { std::string path; std::vector<uint8_t> want; };
    // Every case but the first must come back empty: no path, no file, a zero-length file, a
    // folder, a sharing conflict and a file too large to count.
    const Case cases[] = {
        {at("full.bin"), bytes("hello")},
        {"", {}},
        {at("missing.bin"), {}},
        {at("empty.bin"), {}},
        {at("folder"), {}},
        {at("locked.bin"), {}},
        {at("2gib.bin"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ByteBuffer got = store_.readWholeFile(c.path);
        EXPECT_EQ(got.bytes(), c.want);
        // Checks the stored count as well, so a failed read has a zero length and not only empty
        // bytes.
        EXPECT_EQ(byteLength(&got), static_cast<int32_t>(c.want.size()));
    }
    // Releasing the writer first; the write below would otherwise meet the same sharing conflict.
    CloseHandle(writer);
    // Our own read handle is closed again: the file can be written by anyone now.
    EXPECT_EQ(store_.writeWholeFile(at("locked.bin"), ByteBuffer::fromString("x")).status,
              WriteStatus::Written);
}

TEST_F(FileStoreTest, WriteReplacesTheWholeFile) {
    // The old content is 25 bytes, so replacing it with 3 must truncate and not leave the old
    // tail.
    writeFileBytes(at("long.bin"), bytes("a much longer old content"));
    EXPECT_EQ(store_.writeWholeFile(at("long.bin"), ByteBuffer::fromString("new")).status,
              WriteStatus::Written);
    EXPECT_EQ(fileBytes(at("long.bin")), bytes("new"));

    // An empty buffer still leaves the file in place, at zero length.
    EXPECT_EQ(store_.writeWholeFile(at("long.bin"), ByteBuffer()).status, WriteStatus::Written);
    EXPECT_TRUE(fileExists(at("long.bin")));
    EXPECT_TRUE(fileBytes(at("long.bin")).empty());

    const ByteBuffer a = ByteBuffer::fromString("abc"), none, b = ByteBuffer::fromString("de");
    // The buffers are joined in order and the empty one adds nothing: 3 + 0 + 2 gives 5 bytes.
    EXPECT_EQ(store_.writeWholeFile(at("three.bin"), {&a, &none, &b}).status, WriteStatus::Written);
    EXPECT_EQ(fileBytes(at("three.bin")), bytes("abcde"));

    // Listing the folder after all writes shows whether a temporary file was left next to the
    // targets.
    std::vector<std::u16string> names = store_.writtenFolderFiles(dir_);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"long.bin", u"three.bin"})) << "no temporary file stays";
}

TEST_F(FileStoreTest, WriteTakesOverWhatAPowerCutLeftBehind) {
    writeFileBytes(at("pic.jpg"), bytes("old"));
    // A stale temporary file, longer than the new content, stands where the store builds its own.
    writeFileBytes(at("pic.jpg.oemdiy.tmp"), bytes("half of an earlier, longer write"));
    EXPECT_EQ(store_.writeWholeFile(at("pic.jpg"), ByteBuffer::fromString("new")).status,
              WriteStatus::Written);
    EXPECT_EQ(fileBytes(at("pic.jpg")), bytes("new"));
    // The leftover is consumed: after the write only the target holds content.
    EXPECT_FALSE(fileExists(at("pic.jpg.oemdiy.tmp")));
}

TEST_F(FileStoreTest, WriteFailuresTouchNothing) {
    // An empty path fails without a file being created.
    EXPECT_EQ(store_.writeWholeFile("", ByteBuffer::fromString("x")).status, WriteStatus::Failed);

    // The parent folder does not exist; the store neither writes nor creates it.
    EXPECT_EQ(store_.writeWholeFile(at("nowhere\\file.bin"), ByteBuffer::fromString("x")).status,
              WriteStatus::Failed);
    EXPECT_FALSE(folderExists(at("nowhere")));

    // A file in use by someone who shares nothing keeps its content, and is not written over in place.
    writeFileBytes(at("busy.bin"), bytes("old"));
    // Share mode 0 denies every other open, including one for delete or rename.
    HANDLE holder = CreateFileA(at("busy.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // A sharing conflict is reported as InUse, apart from other failures.
    EXPECT_EQ(store_.writeWholeFile(at("busy.bin"), ByteBuffer::fromString("new")).status,
              WriteStatus::InUse);
    CloseHandle(holder);
    // Checked after releasing the holder, so the old bytes can be read again.
    EXPECT_EQ(fileBytes(at("busy.bin")), bytes("old"));
    EXPECT_FALSE(fileExists(at("busy.bin.oemdiy.tmp")));
}

TEST_F(FileStoreTest, CreateDirectoryMakesOnlyTheLastLevel) {
    EXPECT_TRUE(store_.createDirectory(at("one")));
    EXPECT_TRUE(folderExists(at("one")));
    EXPECT_FALSE(store_.createDirectory(at("one")));  // exists already
    // Only the last path level is created; a missing parent makes it fail.
    EXPECT_FALSE(store_.createDirectory(at("two\\three")));
    EXPECT_FALSE(folderExists(at("two")));
}

TEST_F(FileStoreTest, WrittenFileSizeIsTheLengthOfAFileOrMinusOne) {
    writeFileBytes(at("full.bin"), bytes("hello"));
    writeFileBytes(at("empty.bin"), {});
    CreateDirectoryA(at("folder").c_str(), nullptr);
    writeFileBytes(at("busy.bin"), bytes("busy"));
    // Held by someone who shares nothing: the size comes from the folder entry, so it is still known.
    HANDLE holder = CreateFileA(at("busy.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    struct Case { std::string path; int64_t want; };
    // Missing files, folders and the empty path all give -1, while an empty file gives 0.
    const Case cases[] = {
        {at("full.bin"), 5}, {at("empty.bin"), 0}, {at("busy.bin"), 4},
        {at("missing.bin"), -1}, {at("folder"), -1}, {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The busy file reports 4 despite being locked, as the size is not read through an open
        // handle.
        EXPECT_EQ(store_.writtenFileSize(c.path), c.want);
    }
    CloseHandle(holder);
}

TEST_F(FileStoreTest, WrittenFileSizeLooksWhereTheWriteWent) {
    // A file of one name in both system folders: only the native one is the file this program wrote.
    const std::string name = "oemdiy-size-probe.bin";
    // Different lengths, 6 and 2, show which of the two files the store measured.
    writeFileBytes(nativeSystemFolder() + "\\" + name, bytes("native"));
    if (onWow64()) writeFileBytes(wow64SystemFolder() + "\\" + name, bytes("32"));
    // The path is given as System32, as the program writes it.
    EXPECT_EQ(store_.writtenFileSize("C:\\Windows\\System32\\" + name), 6);
    removeTree(nativeSystemFolder() + "\\" + name);
    if (onWow64()) {
        // With the native file gone the answer is -1, not the 2 bytes of the 32-bit file.
        EXPECT_EQ(store_.writtenFileSize("C:\\Windows\\System32\\" + name), -1)
            << "the 32-bit twin is not ours";
        removeTree(wow64SystemFolder() + "\\" + name);
    }
}

TEST_F(FileStoreTest, WrittenFolderFilesNamesPlainFilesOnly) {
    writeFileBytes(at("a.jpg"), bytes("a"));
    // A zero-length file still counts as a written file, and its name keeps its case.
    writeFileBytes(at("Empty.JPG"), {});
    CreateDirectoryA(at("sub").c_str(), nullptr);
    writeFileBytes(at("sub\\deeper.jpg"), bytes("d"));
    // Only direct files of the folder are named; the subfolder and what lies inside it are left
    // out.
    std::vector<std::u16string> names = store_.writtenFolderFiles(dir_);
    std::sort(names.begin(), names.end());  // the file system decides the order
    // Sorted by code unit, 'E' (0x45) comes before 'a' (0x61), so Empty.JPG is first.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Empty.JPG", u"a.jpg"}));

    // A missing folder, a file and an empty path all give an empty list rather than an error.
    EXPECT_TRUE(store_.writtenFolderFiles(at("missing")).empty());
    EXPECT_TRUE(store_.writtenFolderFiles(at("a.jpg")).empty()) << "a file is no folder";
    EXPECT_TRUE(store_.writtenFolderFiles("").empty());
}

TEST_F(FileStoreTest, WrittenFolderFilesLooksWhereTheWriteWent) {
    const std::string name = "oemdiy-list-probe";
    const std::string native = nativeSystemFolder() + "\\" + name;
    CreateDirectoryA(native.c_str(), nullptr);
    writeFileBytes(native + "\\native.jpg", bytes("n"));
    if (onWow64()) {
        const std::string twin = wow64SystemFolder() + "\\" + name;
        CreateDirectoryA(twin.c_str(), nullptr);
        writeFileBytes(twin + "\\twin.jpg", bytes("t"));
    }
    // Asked by the System32 name; the result must name the native folder's file only, never
    // twin.jpg.
    const std::vector<std::u16string> names = store_.writtenFolderFiles("C:\\Windows\\System32\\" + name);
    removeTree(native);
    if (onWow64()) removeTree(wow64SystemFolder() + "\\" + name);
    // The probe folders are already removed before this check, so a failure leaves nothing in the
    // system folders.
    EXPECT_EQ(names, std::vector<std::u16string>{u"native.jpg"});
}

TEST(FileStorePaths, SystemFolderGoesNativeOnlyWhenAsked) {
    struct Case { bool native; const char* path; const char* want; };
    // Matching is case-insensitive and by whole folder name: System32x is left alone, other drives
    // are untouched, and the rest of the path keeps its case.
    const Case cases[] = {
        {true, "C:\\Windows\\System32\\oobe\\info", "C:\\Windows\\Sysnative\\oobe\\info"},
        {true, "c:\\windows\\system32\\OOBE", "C:\\Windows\\Sysnative\\OOBE"},
        {true, "C:\\Windows\\System32x\\a", "C:\\Windows\\System32x\\a"},
        {true, "D:\\pictures\\a.jpg", "D:\\pictures\\a.jpg"},
        {false, "C:\\Windows\\System32\\oobe\\info", "C:\\Windows\\System32\\oobe\\info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The flag alone decides: with false even a System32 path is returned unchanged.
        EXPECT_EQ(WinFileStore(c.native).creationPath(c.path), c.want);
    }
}

}  // namespace
