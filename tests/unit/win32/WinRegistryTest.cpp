// The directory memory in the real registry, under a key of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinRegistry.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {
namespace {

class WinRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str()); }

    WideString Key(const std::wstring& path) const { return FromWide((m_root + L"\\" + path).c_str()); }

    const std::wstring m_root = L"Software\\TessalineTest-" + std::to_wstring(GetCurrentProcessId());
    WinRegistry m_registry;
};

TEST_F(WinRegistryTest, MissingKeysGiveNothing)
{
    EXPECT_EQ(m_registry.ReadDefault(Key(L"opt\\dir")), std::nullopt);
}

// Written values come back whole: empty, beyond ASCII, and far longer than
// the 260 bytes a fixed buffer would offer.
TEST_F(WinRegistryTest, WritesCreateKeysAndValuesComeBackWhole)
{
    const WideString cases[] = {
        u"",
        u"C:\\Users\\Gr\u00fc\u00dfe\\\u65e5\u672c\\",
        u"C:\\" + WideString(5000, u'd') + u"\\",
    };
    for (const WideString& value : cases) {
        m_registry.WriteDefault(Key(L"Interface\\{guid}\\opt\\outputdir"), value);
        EXPECT_EQ(m_registry.ReadDefault(Key(L"Interface\\{guid}\\opt\\outputdir")), value);
    }
}

// The value is the key's default value, of type REG_SZ, as other tools see it.
TEST_F(WinRegistryTest, StoresTheKeysDefaultValueAsText)
{
    m_registry.WriteDefault(Key(L"opt\\dir"), u"C:\\data\\");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (m_root + L"\\opt\\dir").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    wchar_t data[64] = {};
    DWORD size = sizeof(data);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(std::wstring(data), L"C:\\data\\");
}

} // namespace
} // namespace tess::win32
