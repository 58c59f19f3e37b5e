// The system services on Qt: disk files, the templates folder, the embedded
// table, the clipboard, message boxes and the single instance. Nothing here
// touches the real user's folders: HOME and the XDG folders are temporary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "database/AnsiCodePage.h"
#include "database/Module2.h"
#include "runtime/RuntimeError.h"
#include "database/WorkFile.h"
#include "platform/qt/DiskFiles.h"
#include "platform/qt/EmbeddedResources.h"
#include "platform/qt/InstanceLock.h"
#include "platform/shared/Faults.h"
#include "platform/qt/ModalMessageBoxes.h"
#include "platform/qt/SystemClipboard.h"
#include "platform/qt/QtText.h"
#include "platform/qt/UserFolders.h"
#include "resources/TableText.h"
#include "support/RaisedNumber.h"

namespace qorvane::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using qorvane::testing::RaisedNumber;

// Reads a file through Qt rather than DiskFiles, so checks see what is really on disk. A file that
// cannot be opened gives the marker "<missing>", not empty bytes, so an absent file is never taken
// for an empty one; the check that a failed Put leaves an empty file depends on this.
QByteArray ReadNative(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The ASSERTs here end only this helper, not the calling test. A failed write is reported, but the
// test goes on.
void WriteNative(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each test gets a fresh temporary folder as the drive root and a FaultPlan that DiskFiles holds
// by pointer, so a test can make chosen calls fail. root and faults are declared before files, so
// they are built first and files' initializer can use root.path() and &faults.
class DiskFilesTest : public ::testing::Test {
 protected:
  QTemporaryDir root;
  FaultPlan faults;
  // Paths that begin with a backslash are placed under root, so u"\\t.txt" is the t.txt that
  // At("t.txt") names natively.
  DiskFiles files{root.path().toStdString(), &faults};

  QString At(const char* name) const { return root.filePath(QString::fromUtf8(name)); }

  // Writes the bytes to t.txt and reads them three ways: LineInput until Eof, LineInputEach and
  // LineInputRuns. All three must agree, and the LineInput result is returned for the caller to
  // compare.
  std::vector<std::string> Lines(const QByteArray& bytes) {
    WriteNative(At("t.txt"), bytes);
    const auto file = files.OpenForInput(u"\\t.txt");
    std::vector<std::string> lines;
    while (!files.Eof(file)) lines.push_back(files.LineInput(file));
    // After Eof, one more LineInput must raise 62. The loop therefore stops exactly at the end,
    // and reading past the end does not quietly give an empty line.
    EXPECT_EQ(RaisedNumber([&] { files.LineInput(file); }), 62);
    files.Close(file);
    // Reading every line at once gives the same lines.
    const auto again = files.OpenForInput(u"\\t.txt");
    std::vector<std::string> each;
    // The callback gets every remaining line in order, and afterwards the handle must be at Eof
    // just as after the LineInput loop.
    files.LineInputEach(again, [&](std::string_view line) { each.emplace_back(line); });
    EXPECT_TRUE(files.Eof(again));
    files.Close(again);
    EXPECT_EQ(each, lines);
    // And in runs of whole lines, each ended by CR LF.
    const auto third = files.OpenForInput(u"\\t.txt");
    std::vector<std::string> cut;
    // Each run is whole lines, each ended by CR LF, even when the file's last line has none (the
    // "A=1\r\nB=2" case). Because a run always ends in CR LF, the find below always succeeds.
    files.LineInputRuns(third, [&](std::string_view run) {
      EXPECT_TRUE(run.ends_with("\r\n")) << run;
      // Cuts at the next CR LF and steps past its two bytes. For "A=1\r\nB=2\r\n": end 3 gives
      // "A=1" and at becomes 5; end 8 gives "B=2" and at becomes 10, the run's size. A lone CR
      // before CR LF stays in the line: "a\r\r\n" cuts at 2 to give "a\r".
      for (std::size_t at = 0; at < run.size();) {
        const std::size_t end = run.find("\r\n", at);
        cut.emplace_back(run.substr(at, end - at));
        at = end + 2;
      }
    });
    EXPECT_TRUE(files.Eof(third));
    files.Close(third);
    EXPECT_EQ(cut, lines);
    return lines;
  }
};

// Only CR LF ends a line. A lone CR or LF stays inside the line, a missing final CR LF still gives
// the last line, and an empty file gives no lines. NUL and 0x1A bytes are expected to stay. For
// "a\r\r\n\n", the CR LF at bytes 2 and 3 ends "a\r", and the lone "\n" left is a last line
// without an end.
TEST_F(DiskFilesTest, LinesEndAtCarriageReturnLineFeedOnly) {
  const std::pair<QByteArray, std::vector<std::string>> cases[] = {
      {"A=1\r\nB=2\r\n", {"A=1", "B=2"}},
      {"A=1\r\nB=2", {"A=1", "B=2"}},
      {"", {}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\nc\r\n", {"a\rb\nc"}},
      {"a\r", {"a\r"}},
      {"a\n", {"a\n"}},
      {"a\r\r\n\n", {"a\r", "\n"}},
      {QByteArray("a\0b\x1A"
                  "c\r\n",
                  7),
       {std::string("a\0b\x1A"
                    "c",
                    5)}},
  };
  // SCOPED_TRACE adds the input bytes to any failure inside this iteration.
  for (const auto& [bytes, lines] : cases) {
    SCOPED_TRACE(bytes.toStdString());
    EXPECT_EQ(Lines(bytes), lines);
  }
}

// The file is read ahead 64 KiB at a time: a line end, or a lone CR, may lie
// across the edge of two reads.
TEST_F(DiskFilesTest, LineEndsAcrossTheEdgeOfTheReadAhead) {
  // head holds kChunk - 1 bytes, so the next byte falls on the last position of the first 64 KiB
  // read. In the cases, a CR LF is split across the two reads; a lone CR at the chunk's end is
  // followed by 'B' and must stay in the line; an extra 'x' fills the chunk so CR LF opens the
  // second read; and a file ends in a lone CR.
  constexpr int kChunk = 64 * 1024;
  const std::string head(kChunk - 1, 'x');
  const std::pair<QByteArray, std::vector<std::string>> cases[] = {
      {QByteArray::fromStdString(head + "\r\nB=2\r\n"), {head, "B=2"}},
      {QByteArray::fromStdString(head + "\rB=2\r\n"), {head + "\rB=2"}},
      {QByteArray::fromStdString(head + "x\r\nB=2"), {head + "x", "B=2"}},
      {QByteArray::fromStdString(head + "\r"), {head + "\r"}},
  };
  for (const auto& [bytes, lines] : cases) {
    // The trace is the input's size, since 64 KiB of bytes would be unreadable in a failure
    // message.
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(Lines(bytes), lines);
  }
}

// A table-sized file, with line ends falling on every side of the read-ahead's
// chunk boundaries.
TEST_F(DiskFilesTest, ReadsALargeFileLineByLine) {
  // About 120000 lines. The first is 65535 bytes, so its CR is the last byte of the first chunk.
  // Later lines vary in length by i % 97, which puts line ends at many offsets from the chunk
  // edges. Some lines carry a trailing lone CR or LF that must stay in the line.
  std::vector<std::string> expected;
  QByteArray bytes;
  expected.push_back(std::string(65535, 'x'));  // its CR ends a 64 KiB chunk
  // The loop stops once expected holds 120000 lines, the first long line included, so i runs from
  // 0 to 119998.
  for (int i = 0; expected.size() < 120000; ++i) {
    std::string line =
        "NAME_" + std::to_string(i) + "=" + std::string(static_cast<std::size_t>(i % 97), 'v');
    // The line then ends "\r\r\n": only the last two bytes end it, and the line keeps its own CR.
    if (i % 1000 == 7) line += "\r";
    if (i % 1000 == 8) line += "\n";
    expected.push_back(line);
  }
  for (const auto& line : expected) bytes += QByteArray::fromStdString(line) + "\r\n";

  QElapsedTimer timer;
  timer.start();
  // The timed span covers all three reads that Lines makes of the file.
  const auto lines = Lines(bytes);
  const qint64 ms = timer.elapsed();
  ASSERT_EQ(lines.size(), expected.size());
  // Compared with == under EXPECT_TRUE, a failure reports only false rather than printing two
  // vectors of 120000 strings.
  EXPECT_TRUE(lines == expected);
  // How long the read takes is measured in bench/files_bench.cpp; this bound
  // only catches a read that has become pathologically slow.
  EXPECT_LT(ms, 30000) << "hang guard: ms to read " << bytes.size() << " bytes";
}

// Each open mode behaves differently. Input raises 53 on a missing file. Binary creates an empty
// file (Lof 0, already at Eof, and Get raises 62). Write truncates an existing file. Opening in a
// missing folder raises 76 for write but 75 for binary.
TEST_F(DiskFilesTest, OpensAsEachModeRequires) {
  // Input wants the file to exist; binary makes it.
  EXPECT_EQ(RaisedNumber([&] { files.OpenForInput(u"\\missing.txt"); }), 53);
  const auto made = files.OpenForBinary(u"\\made.txt");
  EXPECT_TRUE(QFile::exists(At("made.txt")));
  EXPECT_EQ(files.Lof(made), 0);
  EXPECT_TRUE(files.Eof(made));
  std::uint8_t one[1];
  EXPECT_EQ(RaisedNumber([&] { files.Get(made, one); }), 62);
  files.Close(made);

  // Writing replaces a longer file whole.
  WriteNative(At("w.txt"), QByteArray(1000, 'x'));
  // Opened for write over 1000 bytes and given 3, the file then holds only "abc", so opening for
  // write empties the old contents.
  const auto out = files.OpenForWrite(u"\\w.txt");
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  files.Put(out, abc);
  files.Close(out);
  EXPECT_EQ(ReadNative(At("w.txt")), "abc");

  // The whole file in one read.
  const auto in = files.OpenForBinary(u"\\w.txt");
  // Lof reports 3, Get fills the three-byte buffer in one call, and Eof is then true.
  EXPECT_EQ(files.Lof(in), 3);
  std::uint8_t got[3] = {};
  files.Get(in, got);
  EXPECT_THAT(got, ElementsAre('a', 'b', 'c'));
  EXPECT_TRUE(files.Eof(in));
  files.Close(in);

  EXPECT_EQ(RaisedNumber([&] { files.OpenForWrite(u"\\no\\such\\folder\\w.txt"); }), 76);
  EXPECT_EQ(RaisedNumber([&] { files.OpenForBinary(u"\\no\\such\\folder\\w.txt"); }), 75);
}

// Once closed, a handle fails every operation with 52, including a second Close. So does a number
// that was never handed out (12345).
TEST_F(DiskFilesTest, AClosedOrUnknownHandleIsABadFileNumber) {
  const auto file = files.OpenForBinary(u"\\f.txt");
  files.Close(file);
  std::uint8_t byte[1] = {};
  // Each call is wrapped as a std::function so that one loop can pass all of them through
  // RaisedNumber.
  const std::vector<std::function<void()>> calls = {
      [&] { files.Put(file, byte); }, [&] { files.Get(file, byte); }, [&] { files.Lof(file); },
      [&] { files.Eof(file); },       [&] { files.LineInput(file); }, [&] { files.Close(file); },
      [&] { files.Lof(12345); },
  };
  for (const auto& call : calls) EXPECT_EQ(RaisedNumber(call), 52);
}

TEST_F(DiskFilesTest, PathsUseTheDriveRootAndTheAnsiCodePage) {
  const std::string top = root.path().toStdString();
  EXPECT_EQ(files.NativePath(u"\\API_235.tmp"), top + "/API_235.tmp");
  EXPECT_EQ(files.NativePath(u"\\a\\b.txt"), top + "/a/b.txt");
  EXPECT_EQ(files.NativePath(u"a\\b.txt"), "a/b.txt");
  // A folder's own path, as the templates lookup gives it, is not moved.
  EXPECT_EQ(files.NativePath(u"/home/u\\API_235.tmp"), "/home/u/API_235.tmp");
  // Texts of paths are the file system's bytes, one character each.
  EXPECT_EQ(files.NativePath(u"\\Mod\u00C3\u00A8les"), top + "/Mod\xC3\xA8les");
  EXPECT_EQ(files.NativePath(u"\\\u00E6\u00A8\u00A1\u00E6\u009D\u00BF"), top + "/\u6A21\u677F");
  EXPECT_EQ(files.NativePath(u"\\\u6A21"), top + "/?") << "no byte stands for this character";
  // With "/" as the root, the result has a single slash, not "//API_235.tmp".
  EXPECT_EQ(DiskFiles("/").NativePath(u"\\API_235.tmp"), "/API_235.tmp");

  // The folder is made through Qt under its real name. Opening w.txt through the
  // byte-per-character path then reaches it, so NativePath's bytes name the real folder.
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("Mod\u00E8les")));
  const auto file = files.OpenForWrite(u"\\Mod\u00C3\u00A8les\\w.txt");
  files.Close(file);
  EXPECT_TRUE(QFile::exists(At("Mod\xC3\xA8les/w.txt")));
}

// DeleteFileA returns whether a file went away and never raises. A file already gone and a folder
// both give false, and the folder is left in place.
TEST_F(DiskFilesTest, DeleteFileTellsWhetherItDeletedAndNeverRaises) {
  WriteNative(At("d.txt"), "x");
  EXPECT_TRUE(files.DeleteFileA(u"\\d.txt"));
  EXPECT_FALSE(QFile::exists(At("d.txt")));
  EXPECT_FALSE(files.DeleteFileA(u"\\d.txt"));
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("folder")));
  EXPECT_FALSE(files.DeleteFileA(u"\\folder"));
  EXPECT_TRUE(QFileInfo(At("folder")).isDir());
}

// FailCall(kind, n) fails the nth call of that kind counted from the plan's start; the resource
// and clipboard tests below, where earlier calls count, show this. FailNext fails the next call,
// FailEvery fails all of them, and Calls counts the calls, failed ones included.
TEST_F(DiskFilesTest, InjectedFaultsFailAsTheRealFailureWould) {
  WriteNative(At("f.txt"), "A=1\r\nB=2\r\n");
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  std::uint8_t two[2];

  faults.FailCall(Fault::FileCreate, 1);
  EXPECT_EQ(RaisedNumber([&] { files.OpenForWrite(u"\\new.txt"); }), 75);
  // A failed create leaves no file behind.
  EXPECT_FALSE(QFile::exists(At("new.txt")));

  const auto out = files.OpenForWrite(u"\\new.txt");
  faults.FailCall(Fault::FileWrite, 1);
  EXPECT_EQ(RaisedNumber([&] { files.Put(out, abc); }), 57);
  files.Close(out);
  // The failed Put wrote nothing, so after Close the file is empty rather than "abc".
  EXPECT_EQ(ReadNative(At("new.txt")), "");

  const auto bin = files.OpenForBinary(u"\\f.txt");
  faults.FailCall(Fault::FileLength, 1);
  EXPECT_EQ(RaisedNumber([&] { files.Lof(bin); }), 57);
  // The failed Lof does not spoil the next one, which gives the real length: "A=1\r\nB=2\r\n" is
  // 10 bytes.
  EXPECT_EQ(files.Lof(bin), 10);
  faults.FailCall(Fault::FileRead, 1);
  EXPECT_EQ(RaisedNumber([&] { files.Get(bin, two); }), 57);
  files.Get(bin, two);  // nothing was read by the failed call
  EXPECT_THAT(two, ElementsAre('A', '='));
  faults.FailNext(Fault::FileClose);
  EXPECT_EQ(RaisedNumber([&] { files.Close(bin); }), 57);
  EXPECT_EQ(RaisedNumber([&] { files.Close(bin); }), 52) << "a failed close keeps the handle";

  // Only the second line read fails, and it consumes nothing.
  const auto in = files.OpenForInput(u"\\f.txt");
  faults.FailCall(Fault::LineRead, 2);
  EXPECT_EQ(files.LineInput(in), "A=1");
  EXPECT_EQ(RaisedNumber([&] { files.LineInput(in); }), 57);
  EXPECT_EQ(files.LineInput(in), "B=2");
  files.Close(in);

  faults.FailEvery(Fault::FileDelete);
  EXPECT_FALSE(files.DeleteFileA(u"\\f.txt"));
  EXPECT_FALSE(files.DeleteFileA(u"\\f.txt"));
  EXPECT_TRUE(QFile::exists(At("f.txt")));
  // Both deletes were attempted and failed, so both are counted, and the file is still there.
  EXPECT_EQ(faults.Calls(Fault::FileDelete), 2);
}

// HOME and the desktop's user-dirs settings in a temporary folder.
class UserFoldersTest : public ::testing::Test {
 protected:
  // folders is built before SetUp sets HOME, since the fixture's members are constructed first.
  // These tests therefore pass only if the lookup reads the environment when it is called.
  QTemporaryDir home;
  FaultPlan faults;
  UserFolders folders{&faults};

  void SetUp() override {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
  }
  // Writes a user-dirs file whose templates line is "$HOME/" plus the given folder, after a
  // desktop line that the lookup must pass over.
  void NameTemplates(const QByteArray& folder) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
    WriteNative(home.filePath(QStringLiteral(".config/user-dirs.dirs")),
                "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"$HOME/" + folder + "\"\n");
  }
  // The native path that the lookup is expected to give for a folder in the temporary home.
  std::string Templates(const char* name) const {
    return home.filePath(QString::fromUtf8(name)).toStdString();
  }
};

// With create set, the named folder is made, and its path is written into the buffer followed by a
// NUL.
TEST_F(UserFoldersTest, TemplatesIsTheUserDirsFolderMadeWhenMissing) {
  NameTemplates("Vorlagen");
  std::vector<char> buffer(260, '\0');
  EXPECT_TRUE(folders.SHGetSpecialFolderPathA(nullptr, buffer, runtime::CSIDL_TEMPLATES, true));
  EXPECT_EQ(std::string(buffer.data()), Templates("Vorlagen"));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Templates("Vorlagen"))).isDir());
}

// Without a user-dirs file, the templates folder falls back to Templates in HOME.
TEST_F(UserFoldersTest, WithoutUserDirsSettingsTemplatesIsInHome) {
  std::vector<char> buffer(260, '\0');
  EXPECT_TRUE(folders.SHGetSpecialFolderPathA(nullptr, buffer, runtime::CSIDL_TEMPLATES, true));
  EXPECT_EQ(std::string(buffer.data()), Templates("Templates"));
}

// Only a value that is absolute or begins with $HOME names the folder, as the
// user-dirs rules have it; anything else is passed over, and is never made
// relative to the current folder.
TEST_F(UserFoldersTest, OnlyAnAbsoluteOrHomeValueNamesTheTemplatesFolder) {
  // encodeName gives the file-system bytes, so the value in the file matches the path the lookup
  // returns.
  const QByteArray absolute = QFile::encodeName(home.filePath(QStringLiteral("abs/tpl")));
  struct Case {
    const char* name;
    QByteArray dirs;  // user-dirs.dirs
    const char* folder;  // in home
  };
  // Rejected values fall back to the Templates folder. Blanks around the name and "=" are
  // accepted, and an escaped quote is unescaped. A bad line does not override an earlier good one,
  // and of two good lines the last wins, even without a final newline.
  const Case cases[] = {
      {"relative", "XDG_TEMPLATES_DIR=\"rel/tpl\"\n", "Templates"},
      {"a newline inside the quotes", "XDG_TEMPLATES_DIR=\"$HOME/line1\nline2\"\n", "Templates"},
      {"a tab", "XDG_TEMPLATES_DIR=\"$HOME/a\tb\"\n", "Templates"},
      {"an escape character", "XDG_TEMPLATES_DIR=\"$HOME/a\x1B[0mb\"\n", "Templates"},
      {"$HOME run into a name", "XDG_TEMPLATES_DIR=\"$HOMEtpl\"\n", "Templates"},
      {"no closing quote", "XDG_TEMPLATES_DIR=\"$HOME/open\n", "Templates"},
      {"unquoted", "XDG_TEMPLATES_DIR=$HOME/bare\n", "Templates"},
      {"absolute", "XDG_TEMPLATES_DIR=\"" + absolute + "\"\n", "abs/tpl"},
      {"blanks and an escaped quote", "  XDG_TEMPLATES_DIR = \"$HOME/say \\\"hi\\\"\"\n",
       "say \"hi\""},
      {"a bad line after a good one", "XDG_TEMPLATES_DIR=\"$HOME/good\"\nXDG_TEMPLATES_DIR=\"bad\"\n",
       "good"},
      {"the last good line", "XDG_TEMPLATES_DIR=\"$HOME/one\"\nXDG_TEMPLATES_DIR=\"$HOME/two\"",
       "two"},
  };
  // The current folder becomes an empty temporary one, so a value resolved relative to it would
  // leave something there, which the check inside the loop would catch. The old folder is restored
  // after the loop.
  const QString cwd = QDir::currentPath();
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the settings file; folders made by earlier cases stay in home, and only
    // the buffer's path is compared.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
    WriteNative(home.filePath(QStringLiteral(".config/user-dirs.dirs")), c.dirs);
    std::vector<char> buffer(260, '\0');
    EXPECT_TRUE(folders.SHGetSpecialFolderPathA(nullptr, buffer, runtime::CSIDL_TEMPLATES, true));
    EXPECT_EQ(std::string(buffer.data()), Templates(c.folder));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "made a folder in the current one";
  }
  QDir::setCurrent(cwd);
}

// On failure the buffer keeps every 'Z'. The cases are: the folder is missing and create is false
// (this runs first, before anything has made Vorlagen); the buffer is exactly the path's length
// with no room for the NUL; folder number 5 is not known; and an injected lookup fault.
TEST_F(UserFoldersTest, AFolderThatCannotBeHadLeavesTheBufferUntouched) {
  NameTemplates("Vorlagen");
  const std::size_t length = Templates("Vorlagen").size();
  struct Case {
    const char* name;
    std::size_t size;
    int csidl;
    bool create;
    bool fault;
  };
  const Case cases[] = {
      {"missing and not to be made", 260, runtime::CSIDL_TEMPLATES, false, false},
      {"no room for the NUL", length, runtime::CSIDL_TEMPLATES, true, false},
      {"unknown folder", 260, 5, true, false},
      {"lookup fault", 260, runtime::CSIDL_TEMPLATES, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault) faults.FailNext(Fault::FolderLookup);
    std::vector<char> buffer(c.size, 'Z');
    EXPECT_FALSE(folders.SHGetSpecialFolderPathA(nullptr, buffer, c.csidl, c.create));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(c.size, 'Z'));
  }
  // A buffer of length + 1 is the smallest that succeeds: for a 30-byte path, 31 bytes, with the
  // NUL at index 30.
  std::vector<char> exact(length + 1, 'Z');
  EXPECT_TRUE(folders.SHGetSpecialFolderPathA(nullptr, exact, runtime::CSIDL_TEMPLATES, true));
  EXPECT_EQ(exact.back(), '\0');
}

// The start-up's way through the real services: the templates folder named in
// French or in Chinese, the table written there, read back twice and deleted.
TEST_F(UserFoldersTest, TheTableMakesTheTripThroughTheRealServices) {
  // The two folder names are given as their UTF-8 bytes.
  for (const char* folder : {"Mod\xC3\xA8les", "\xE6\xA8\xA1\xE6\x9D\xBF"}) {
    SCOPED_TRACE(folder);
    NameTemplates(folder);
    EmbeddedResources resources;
    DiskFiles files;

    // The text path is the native templates path turned to text, one character per byte, plus
    // "\\API_235.tmp". NativePath turns it back into the same bytes, which the native read below
    // confirms.
    const std::u16string path = Module2::GetWorkFilePath(folders);
    EXPECT_EQ(path, database::AnsiToText(Templates(folder)) + u"\\API_235.tmp");
    // WriteResToFile is given kTableTextLength, so only the table text is written, not the zero
    // padding the stored resource carries.
    Module2::WriteResToFile(resources, files, path, resources::kTableResourceId,
                            resources::kTableResourceType, resources::kTableTextLength);

    const QString native = QString::fromStdString(Templates(folder) + "/API_235.tmp");
    QFile source(QStringLiteral(QORVANE_SOURCE_DIR "/resources/constants.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray table = source.readAll();
    // The file on disk must match the table's source file byte for byte.
    EXPECT_EQ(ReadNative(native), table);

    // Read as a whole, the text must equal the table taken as Latin-1, one unit per byte.
    EXPECT_EQ(database::ReadWholeFile(files, path), ToU16(QString::fromLatin1(table)));
    int names = 0;
    database::ReadNames(files, path, [&](std::u16string_view) { ++names; });
    // ReadNames calls back once per line, so the count must match the number of CR LF pairs in the
    // table.
    EXPECT_EQ(names, table.count("\r\n"));
    EXPECT_TRUE(files.DeleteFileA(path));
    EXPECT_FALSE(QFile::exists(native));
  }
}

TEST(EmbeddedResourcesTest, TheTableIsStoredWithItsAlignment) {
  FaultPlan faults;
  EmbeddedResources resources(&faults);
  const auto data = resources.LoadResData(101, "CUSTOM");
  // The stored table is padded with zeros to a multiple of 4 bytes. For a text of 10 bytes, (10 +
  // 3) / 4 * 4 is 12, leaving two zero bytes after the text's final '\n'.
  ASSERT_EQ(data.size(), (resources::kTableTextLength + 3u) / 4 * 4);
  EXPECT_TRUE(std::all_of(data.begin() + resources::kTableTextLength, data.end(),
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(data[resources::kTableTextLength - 1], '\n');

  EXPECT_EQ(RaisedNumber([&] { resources.LoadResData(102, "CUSTOM"); }), 326);
  // The loads at 724 and 730 are calls 1 and 2, so the next load is the third and fails. The one
  // after it is expected to give 0.
  faults.FailCall(Fault::ResourceLoad, 3);
  EXPECT_EQ(RaisedNumber([&] { resources.LoadResData(101, "CUSTOM"); }), 326);
  EXPECT_EQ(RaisedNumber([&] { resources.LoadResData(101, "CUSTOM"); }), 0);
}

// SetText stores text as is, CR LF included, and Clear empties the clipboard. Clear's call 2 and
// SetText's call 3 are made to fail with 521, and the clipboard keeps the text set before them.
TEST(SystemClipboardTest, ClearsAndSetsTheTextOrFailsLeavingItAsItWas) {
  FaultPlan faults;
  SystemClipboard clipboard(&faults);
  QClipboard* system = QGuiApplication::clipboard();

  clipboard.SetText(u"Private Const WM_USER = &H400\r\n");
  EXPECT_EQ(system->text(), QStringLiteral("Private Const WM_USER = &H400\r\n"));
  clipboard.Clear();
  EXPECT_EQ(system->text(), QString());

  clipboard.SetText(u"\u8BA1\u6570");
  faults.FailCall(Fault::ClipboardClear, 2);
  faults.FailCall(Fault::ClipboardSet, 3);
  EXPECT_EQ(RaisedNumber([&] { clipboard.Clear(); }), 521);
  EXPECT_EQ(RaisedNumber([&] { clipboard.SetText(u"other"); }), 521);
  EXPECT_EQ(system->text(), QStringLiteral("\u8BA1\u6570"));
}

// MsgBox blocks in its modal loop. A timer firing every 10 ms finds the active modal box, records
// its text, title, icon and buttons, and clicks Ok, which ends MsgBox. found shows the box was
// really seen, not just that MsgBox returned.
TEST(ModalMessageBoxesTest, TheErrorBoxHasItsTextTitleWarningIconAndOneOkButton) {
  struct Seen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
  } seen;
  bool found = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    found = true;
    seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);

  ModalMessageBoxes boxes;
  // vbOKOnly plus vbExclamation is expected to give a Warning icon and a single Ok button.
  EXPECT_EQ(boxes.MsgBox(u"\u4E0B\u6807\u8D8A\u754C", runtime::vbOKOnly + runtime::vbExclamation, u"\u9519\u8BEF"),
            runtime::vbOK);
  ASSERT_TRUE(found);
  EXPECT_EQ(seen.text, QStringLiteral("下标越界"));
  EXPECT_EQ(seen.title, QStringLiteral("错误"));
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The lock itself, in one process: flock's locks belong to each opening of
// the file, so two locks here exclude each other as two processes' do.
TEST(InstanceLock, HeldOnceRemovedWithItsHolderAndNeverThroughALink) {
  QTemporaryDir folder;
  const std::string path =
      QFile::encodeName(folder.filePath(QStringLiteral(".API_235.tmp.lock"))).toStdString();
  {
    const InstanceLock first(path);
    EXPECT_EQ(first.state(), InstanceLock::State::Held);
    // The temporary lock is a second opening of the same file, and it reports HeldElsewhere while
    // first holds the lock.
    EXPECT_EQ(InstanceLock(path).state(), InstanceLock::State::HeldElsewhere);
  }
  // Both locks are gone after the block, and the file must be gone with them.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path))) << "removed by its holder";

  // A lock file left behind (its holder killed) is taken over.
  QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
  {
    const InstanceLock again(path);
    EXPECT_EQ(again.state(), InstanceLock::State::Held);
  }

  // A link where the lock file goes is neither followed nor removed, and
  // what it points to keeps its bytes; the lock is unavailable, which lets
  // the program start.
  const QString target = folder.filePath(QStringLiteral("notes.txt"));
  QFile notes(target);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("the user's own notes\n");
  notes.close();
  // A symbolic link now stands where the lock file goes, pointing at the notes file.
  ASSERT_TRUE(QFile::link(target, QString::fromStdString(path)));
  {
    const InstanceLock linked(path);
    EXPECT_EQ(linked.state(), InstanceLock::State::Unavailable);
  }
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isSymLink());
  ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
  EXPECT_EQ(notes.readAll(), QByteArray("the user's own notes\n"));

  // No folder to hold it: unavailable, not another instance.
  EXPECT_EQ(InstanceLock(path + ".missing/lock").state(), InstanceLock::State::Unavailable);
}

// Instances of the probe program share one home folder, and so one working
// file; each has a runtime folder of its own, as two logins have.
class InstanceTest : public ::testing::Test {
 protected:
  // Every probe shares this home. Each also gets its own runtime folder, kept in runtimes so it
  // lasts as long as the process using it.
  QTemporaryDir home;
  std::vector<std::unique_ptr<QTemporaryDir>> runtimes;
  std::vector<std::unique_ptr<QProcess>> running;

  // Each probe is killed and waited for, so none outlives its test, including probes started with
  // "hold".
  void TearDown() override {
    for (auto& process : running) {
      process->kill();
      process->waitForFinished();
    }
  }

  // Start returns a reference to the QProcess itself, not to the vector slot. Later push_backs
  // move the unique_ptrs but leave the process where it is, so the reference stays valid.
  QProcess& Start(bool hold) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    runtimes.push_back(std::make_unique<QTemporaryDir>());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimes.back()->path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(QORVANE_INSTANCE_PROBE),
                   hold ? QStringList{QStringLiteral("hold")} : QStringList{});
    running.push_back(std::move(process));
    return *running.back();
  }
  // What the probe printed: "PREV MAJOR.MINOR NAME". The wait is for the
  // line; its bound only guards against a hang.
  static QString Report(QProcess& process) {
    constexpr int kHangGuardMs = 30000;
    // Waits until a whole line can be read, or until no data arrives within the guard or the
    // process ends.
    while (!process.canReadLine() && process.waitForReadyRead(kHangGuardMs)) {
    }
    if (!process.canReadLine()) {
      ADD_FAILURE() << "the probe ended, or printed nothing within the hang guard of "
                    << kHangGuardMs / 1000 << " s";
    }
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  // The expected report: the number of other instances seen, then the major and minor version,
  // then the name.
  static QString Expected(int prev) {
    return QStringLiteral("%1 %2.%3 Qorvane")
        .arg(prev)
        .arg(QORVANE_VERSION_MAJOR)
        .arg(QORVANE_VERSION_MINOR);
  }
};

// The first probe holds the lock and sees no other; the second sees one. SIGKILL lets the first
// probe run no cleanup, so its lock file stays in HOME/Templates. The kernel drops a dead
// process's flock, so the third probe sees none.
TEST_F(InstanceTest, ASecondInstanceSeesTheFirstUntilItIsKilled) {
  QProcess& first = Start(true);
  EXPECT_EQ(Report(first), Expected(0));
  QProcess& second = Start(false);
  EXPECT_EQ(Report(second), Expected(1));

  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  ASSERT_TRUE(first.waitForFinished());
  // The killed instance's lock is left behind, and does not count.
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Templates/.API_235.tmp.lock"))));
  QProcess& third = Start(false);
  EXPECT_EQ(Report(third), Expected(0));
}

// Eight probes start holding at once. Their reports are read in start order, and exactly one must
// see no other while the other seven each see one.
TEST_F(InstanceTest, OfEightStartsAtOnceExactlyOneFindsNoOther) {
  for (int i = 0; i < 8; ++i) Start(true);
  QStringList reports;
  for (auto& process : running) reports << Report(*process);
  EXPECT_EQ(reports.count(Expected(0)), 1) << reports.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(reports.count(Expected(1)), 7);
}

}  // namespace
}  // namespace qorvane::platform
