#include "registry_writer_win.h"

#include <gtest/gtest.h>

#include "wine_test_support.h"

#include <cstdlib>
#include <sddl.h>  // after <windows.h>, which wine_test_support.h brings

namespace {

const std::string kTestKey = "Software\\OemDiyTest";

class RegistryWriterTest : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean() {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) deleteTree(root, kTestKey);
        deleteTree(HKEY_CURRENT_USER, "Software\\Test");
        RegDeleteValueA(HKEY_CURRENT_USER, "OemDiyRootValue");
    }
    WinRegistryWriter writer_{onWow64()};
};

std::vector<BYTE> bytesOf(const char* s, size_t n) { return std::vector<BYTE>(s, s + n); }

TEST_F(RegistryWriterTest, StoresEachKindWithItsTypeAndSize) {
    struct Case { const char* name; RegistryValue value; DWORD type; std::vector<BYTE> bytes; };
    const Case cases[] = {
        {"Text", std::string("戴尔中国有限公司"), REG_SZ, bytesOf("戴尔中国有限公司", 17)},
        {"Empty", std::string(""), REG_SZ, {0}},  // an empty text stays a value of one zero byte
        {"One", int32_t{1}, REG_DWORD, {1, 0, 0, 0}},
        {"Zero", int32_t{0}, REG_DWORD, {0, 0, 0, 0}},
        {"Negative", int32_t{-2}, REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"Bytes", ByteBuffer(std::vector<uint8_t>{'a', 0, 'c'}), REG_BINARY, {'a', 0, 'c'}},
        {"NoBytes", ByteBuffer(), REG_BINARY, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key does not exist before the first write: the open fails and the create makes it.
        EXPECT_TRUE(writer_.writeValue(kLocalMachine, kTestKey + "\\Deep\\Er\\" + c.name, c.value));
        const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kTestKey + "\\Deep\\Er", c.name);
        ASSERT_TRUE(v.found);
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.bytes, c.bytes);
    }
}

TEST_F(RegistryWriterTest, RootNumbersOutsideTheTableMeanCurrentUser) {
    for (int root : {0, 3, 6, -1}) {
        SCOPED_TRACE(root);
        clean();
        EXPECT_TRUE(writer_.writeValue(root, kTestKey + "\\V", int32_t{root}));
        const StoredValue v = queryValue(HKEY_CURRENT_USER, kTestKey, "V");
        ASSERT_TRUE(v.found);
        EXPECT_EQ(v.bytes[0], static_cast<BYTE>(root));
    }
}

TEST_F(RegistryWriterTest, PathShapes) {
    // No backslash: a value of the root key itself.
    EXPECT_TRUE(writer_.writeValue(kCurrentUser, "OemDiyRootValue", std::string("r")));
    EXPECT_TRUE(queryValue(HKEY_CURRENT_USER, "", "OemDiyRootValue").found);
    // A trailing backslash: the key's default value.
    EXPECT_TRUE(writer_.writeValue(kCurrentUser, kTestKey + "\\", std::string("default")));
    const StoredValue def = queryValue(HKEY_CURRENT_USER, kTestKey, "");
    ASSERT_TRUE(def.found);
    EXPECT_EQ(def.bytes, bytesOf("default", 8));
    // A two-byte character whose second byte is 0x5C belongs to the value name.
    EXPECT_TRUE(writer_.writeValue(kCurrentUser, "Software\\Test\x9C\x5C", int32_t{7}));
    EXPECT_TRUE(queryValue(HKEY_CURRENT_USER, "Software", "Test\x9C\x5C").found);
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Test"));
}

TEST_F(RegistryWriterTest, ReadOnlyKeyGivesFalseAndStoresNothing) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR sd = nullptr;
    // Everyone may read the key; nobody may write to it.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KR;;;WD)", SDDL_REVISION_1, &sd, nullptr));
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
    LocalFree(sd);
    RegCloseKey(key);

    EXPECT_FALSE(writer_.writeValue(kCurrentUser, kTestKey + "\\Blocked", std::string("x")));
    EXPECT_FALSE(queryValue(HKEY_CURRENT_USER, kTestKey, "Blocked").found);

    // Give the key back so the fixture can delete it.
    HKEY owner = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, WRITE_DAC, &owner) == ERROR_SUCCESS) {
        ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KA;;;WD)", SDDL_REVISION_1, &sd, nullptr);
        RegSetKeySecurity(owner, DACL_SECURITY_INFORMATION, sd);
        LocalFree(sd);
        RegCloseKey(owner);
    }
}

TEST_F(RegistryWriterTest, On64BitWindowsWritesTheNativeView) {
    if (!onWow64()) GTEST_SKIP() << "32-bit Windows has one view";
    EXPECT_TRUE(writer_.writeValue(kLocalMachine, kTestKey + "\\Native", int32_t{1}));
    EXPECT_TRUE(queryValue(HKEY_LOCAL_MACHINE, kTestKey, "Native", KEY_WOW64_64KEY).found);
    EXPECT_FALSE(queryValue(HKEY_LOCAL_MACHINE, kTestKey, "Native", KEY_WOW64_32KEY).found);
}

}  // namespace

namespace {

TEST(Wow64Detection, MatchesThePrefixTheTestRunsIn) {
    // The test runner names the prefix; the program must find out for itself.
    const char* arch = std::getenv("OEMDIY_WINEARCH");
    if (arch == nullptr) GTEST_SKIP() << "not started by the test runner";
    EXPECT_EQ(runningUnderWow64(), std::string(arch) == "win64");
}

}  // namespace
