// The Win32 backend's system services on the real Windows API (under Wine in
// the build): files, the templates folder, the table's resource, the
// clipboard, the error box, the instance mutex and the ANSI code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "runtime/Shell.h"
#include "runtime/Services.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Services.h"
#include "platform/win32/Wide.h"
#include "resources/TableText.h"
#include "support/RaisedNumber.h"
// After <windows.h>, which it needs.
#include <psapi.h>

namespace {

using namespace qorvane::platform::winapi;
using qorvane::testing::RaisedNumber;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A folder of its own under the system's temporary folder, as a path text.
class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder_ = std::wstring(temp) + L"qorvane-files-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    for (const auto& name : created_) DeleteFileW((folder_ + L"\\" + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::u16string Path(const std::wstring& name) {
    created_.push_back(name);
    return FromWide(folder_ + L"\\" + name);
  }
  std::wstring folder_;
  std::vector<std::wstring> created_;
  Win32Files files_;
};

TEST_F(Win32FilesTest, WritesAndReadsLinesThatEndAtCrLfOnly) {
  const std::u16string path = Path(L"lines.txt");
  auto out = files_.OpenForWrite(path);
  files_.Put(out, Bytes(std::string_view("A=1\r\nB\n=2\r\nC\r=3\r\n\r\nlast\0z", 25)));
  files_.Close(out);

  auto in = files_.OpenForInput(path);
  std::vector<std::string> lines;
  while (!files_.Eof(in)) lines.push_back(files_.LineInput(in));
  EXPECT_EQ(lines, (std::vector<std::string>{"A=1", "B\n=2", "C\r=3", "", std::string("last\0z", 6)}));
  EXPECT_EQ(RaisedNumber([&] { files_.LineInput(in); }), 62);
  EXPECT_EQ(RaisedNumber([&] { files_.Put(in, Bytes("x")); }), 54);
  files_.Close(in);
  EXPECT_EQ(RaisedNumber([&] { files_.Close(in); }), 52);

  // Reading every line at once gives the same lines.
  in = files_.OpenForInput(path);
  std::vector<std::string> each;
  files_.LineInputEach(in, [&](std::string_view line) { each.emplace_back(line); });
  EXPECT_EQ(each, lines);
  EXPECT_TRUE(files_.Eof(in));
  files_.Close(in);
}

TEST_F(Win32FilesTest, BinaryCreatesAMissingFileAndRefusesToReadPastItsEnd) {
  const std::u16string path = Path(L"binary.tmp");
  auto file = files_.OpenForBinary(path);
  EXPECT_EQ(files_.Lof(file), 0);
  EXPECT_TRUE(files_.Eof(file));
  files_.Put(file, Bytes("abcd"));
  files_.Close(file);

  file = files_.OpenForBinary(path);
  std::uint8_t two[2] = {};
  files_.Get(file, two);
  EXPECT_EQ(two[1], 'b');
  std::uint8_t three[3] = {};
  EXPECT_EQ(RaisedNumber([&] { files_.Get(file, three); }), 62);
  EXPECT_EQ(files_.Lof(file), 4);
  EXPECT_EQ(RaisedNumber([&] { files_.LineInput(file); }), 54);
  EXPECT_EQ(RaisedNumber([&] { files_.LineInputEach(file, [](std::string_view) {}); }), 54);
  files_.Close(file);

  EXPECT_TRUE(files_.DeleteFileA(path));
  EXPECT_FALSE(files_.DeleteFileA(path));
  EXPECT_FALSE(files_.DeleteFileA(FromWide(folder_)));  // a folder is not a file
}

TEST_F(Win32FilesTest, InputOfAMissingFileFailsWithFileNotFound) {
  EXPECT_EQ(RaisedNumber([&] { files_.OpenForInput(Path(L"missing.txt")); }), 53);
  EXPECT_EQ(RaisedNumber([&] { files_.OpenForInput(Path(L"no-folder\\missing.txt")); }), 53);
  EXPECT_EQ(RaisedNumber([&] { files_.OpenForWrite(Path(L"no-folder\\new.txt")); }), 75);
}

// Readying a block for the table's text maps every page of it, across
// several of the pieces it is locked in and from an odd address, and keeps
// what the block holds. Where the system refuses to lock as much (Windows'
// working-set quota), readying is only advice and there is nothing to see.
TEST_F(Win32FilesTest, PreparingABlockToFillMapsEveryPageOfItAndKeepsItsBytes) {
  constexpr std::size_t kBytes = std::size_t{5} << 20;
  auto* fresh = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, kBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(fresh, nullptr);
  const std::span<std::uint8_t> block(fresh + 3, kBytes - 7);
  // The pages the block touches, as the system reports them.
  const auto mapped = [&] {
    std::vector<PSAPI_WORKING_SET_EX_INFORMATION> pages(kBytes / 4096);
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i].VirtualAddress = fresh + i * 4096;
    EXPECT_TRUE(QueryWorkingSetEx(GetCurrentProcess(), pages.data(),
                                  static_cast<DWORD>(pages.size() * sizeof pages[0])));
    std::size_t count = 0;
    for (const auto& page : pages) count += page.VirtualAttributes.Valid;
    return count;
  };
  ASSERT_EQ(mapped(), 0u) << "fresh pages are mapped as they are first touched";
  files_.PrepareForFilling({});
  files_.PrepareForFilling(block);
  void* probe = VirtualAlloc(nullptr, std::size_t{1} << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  const bool locks = VirtualLock(probe, std::size_t{1} << 20) && VirtualUnlock(probe, std::size_t{1} << 20);
  VirtualFree(probe, 0, MEM_RELEASE);
  if (!locks) {
    VirtualFree(fresh, 0, MEM_RELEASE);
    GTEST_SKIP() << "the system locks no megabyte for this process";
  }
  EXPECT_EQ(mapped(), kBytes / 4096);
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }));
  VirtualFree(fresh, 0, MEM_RELEASE);
}

TEST(Win32Shell, TheTemplatesFolderExistsAndIsHandedOverInTheAnsiCodePage) {
  Win32Shell shell;
  char path[MAX_PATH];  // the macro of <windows.h>, as runtime::MAX_PATH
  std::fill(std::begin(path), std::end(path), '\x7f');
  ASSERT_TRUE(shell.SHGetSpecialFolderPathA(nullptr, path, qorvane::runtime::CSIDL_TEMPLATES, true));
  const std::wstring folder = AnsiToWide(path);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(folder.find(L'/'), std::wstring::npos);

  char tiny[4] = {'k', 'e', 'e', 'p'};
  EXPECT_FALSE(shell.SHGetSpecialFolderPathA(nullptr, tiny, qorvane::runtime::CSIDL_TEMPLATES, true));
  EXPECT_EQ(std::string(tiny, 4), "keep");
}

TEST(Win32Resources, TheTableIsResourceCustom101WithItsPadding) {
  Win32Resources resources;
  using namespace qorvane::resources;
  const auto bytes = resources.LoadResData(kTableResourceId, kTableResourceType);
  ASSERT_EQ(bytes.size(), (kTableTextLength + 3u) / 4u * 4u);
  std::ifstream in(QORVANE_SOURCE_DIR "/resources/constants.txt", std::ios::binary);
  const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kTableTextLength));
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data()), table.size()), table);
  for (std::size_t i = table.size(); i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;

  EXPECT_EQ(RaisedNumber([&] { resources.LoadResData(102, "CUSTOM"); }), 326);
  EXPECT_EQ(RaisedNumber([&] { resources.LoadResData(kTableResourceId, "RCDATA"); }), 326);
}

TEST(Win32Clipboard, HoldsTheTextAsUnicodeAndIsClearedEmpty) {
  Win32Clipboard clipboard;
  const std::u16string text = u"Private Const WM_USER = &H400\r\n' 错误 \U0001F600";
  clipboard.SetText(text);
  EXPECT_EQ(Win32Clipboard::Text(), text);
  clipboard.SetText(u"");
  EXPECT_EQ(Win32Clipboard::Text(), u"");
  clipboard.SetText(u"x");
  clipboard.Clear();
  EXPECT_EQ(Win32Clipboard::Text(), u"");
}

// The box is answered by a helper thread as a user would: it finds the
// dialog this thread shows, reads it and presses OK. The helper gives up
// after a while, so a box that never shows cannot hang the test.
TEST(Win32MessageBoxes, ShowsTheWarningBoxWithItsTitleAndTextAndReturnsOk) {
  const DWORD shower = GetCurrentThreadId();
  std::wstring title, text;
  bool warningIcon = false;
  std::thread user([&] {
    for (int tries = 0; tries < 300; ++tries) {
      HWND box = nullptr;
      EnumThreadWindows(
          shower,
          [](HWND hwnd, LPARAM found) -> BOOL {
            wchar_t cls[16] = {};
            GetClassNameW(hwnd, cls, 16);
            if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        wchar_t buffer[256] = {};
        GetWindowTextW(box, buffer, 256);
        title = buffer;
        // The prompt and the icon are static controls of the box.
        struct Found {
          std::wstring text;
          HICON icon = nullptr;
        } found;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM into) -> BOOL {
              auto& found = *reinterpret_cast<Found*>(into);
              wchar_t cls[16] = {}, words[256] = {};
              GetClassNameW(child, cls, 16);
              if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
              if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                found.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
              } else if (GetWindowTextW(child, words, 256) > 0) {
                found.text = words;
              }
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        text = found.text;
        warningIcon = found.icon != nullptr && found.icon == LoadIconW(nullptr, IDI_WARNING);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(50);
    }
  });
  Win32MessageBoxes boxes;
  const int answer = boxes.MsgBox(u"文件未找到", qorvane::runtime::vbOKOnly | qorvane::runtime::vbExclamation, u"错误");
  user.join();
  EXPECT_EQ(answer, qorvane::runtime::vbOK);
  EXPECT_EQ(title, L"错误");
  EXPECT_EQ(text, L"文件未找到");
  EXPECT_TRUE(warningIcon);
}

TEST(Win32App, TheFirstInstanceOfAWorkingFileFindsNoOtherAndAnEndedOneNoLongerCounts) {
  const std::u16string name = u"Local\\qorvane-test-" + FromWide(std::to_wstring(GetCurrentProcessId()));
  const std::u16string file = u"C:\\Users\\A\\Templates\\API_235.tmp";
  {
    Win32App first(name);
    EXPECT_FALSE(first.PrevInstance(file));
    EXPECT_FALSE(first.PrevInstance(file));  // asking again changes nothing
    Win32App second(name);
    EXPECT_TRUE(second.PrevInstance(u"c:\\users\\a\\templates\\api_235.TMP"))
        << "the same file, whatever its case";
    Win32App other(name);
    EXPECT_FALSE(other.PrevInstance(u"C:\\Users\\B\\Templates\\API_235.tmp"))
        << "another user's working file";
  }
  Win32App later(name);
  EXPECT_FALSE(later.PrevInstance(file));
}

TEST(Win32App, TheMutexLivesInTheSessionNamespace) {
  Win32App app;
  const std::u16string file = u"C:\\Users\\A\\Templates\\API_235.tmp";
  app.PrevInstance(file);
  const std::wstring name = ToWide(Win32App::MutexName(u"Local\\io.github.qorvane.Qorvane", file));
  ASSERT_EQ(name.rfind(L"Local\\io.github.qorvane.Qorvane.", 0), 0u);
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_NE(mutex, nullptr);
  if (mutex != nullptr) CloseHandle(mutex);
  EXPECT_EQ(app.Major(), QORVANE_VERSION_MAJOR);
  EXPECT_EQ(app.Minor(), QORVANE_VERSION_MINOR);
}

TEST(AnsiCodePage, ConvertsThroughTheSystemsCodePage) {
  const UINT codePage = GetACP();
  EXPECT_EQ(AnsiToWide("WM_USER=&H400"), L"WM_USER=&H400");
  // A character the code page lacks becomes its default character.
  const std::string lacking = WideToAnsi(L"\U0001F600");
  EXPECT_NE(lacking.find('?'), std::string::npos) << codePage;
  if (codePage == 1252) {
    EXPECT_EQ(AnsiToWide("Ren\xE9"), L"Ren\u00E9");
    EXPECT_EQ(WideToAnsi(L"Ren\u00E9\u20AC"), "Ren\xE9\x80");
  }
}

// Run by CTest under Wine once in each language, Wine taking the user's
// interface language from the locale environment it starts in
// (QORVANE_EXPECTED_LANGUAGE names the language that environment means).
TEST(SystemLanguage, IsTheUsersInterfaceLanguage) {
  const char* expected = std::getenv("QORVANE_EXPECTED_LANGUAGE");
  if (expected == nullptr) GTEST_SKIP() << "run with the language its environment means";
  const qorvane::runtime::Language language = qorvane::platform::Application::InterfaceLanguage();
  EXPECT_EQ(language == qorvane::runtime::Language::English ? "English" : "Chinese", std::string(expected))
      << "GetUserDefaultUILanguage: " << std::hex << GetUserDefaultUILanguage();
}

}  // namespace
