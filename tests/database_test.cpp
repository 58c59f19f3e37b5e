// The working-file procedures and readers against in-memory files, folders
// and resources.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "database/AnsiCodePage.h"
#include "database/Module2.h"
#include "runtime/RuntimeError.h"
#include "database/WorkFile.h"

namespace qorvane {
namespace {

using database::AnsiToText;
using runtime::Files;
using database::TextToAnsi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Files held in memory, with the semantics of the Files interface.
class MemoryFiles final : public Files {
 public:
  // A path mapped to an empty string is an existing empty file; a path that is absent is no file.
  std::map<std::u16string, std::string> disk;
  // Links: the path and what it points to. Opening a link opens its target,
  // as the system's open does unless told otherwise.
  std::map<std::u16string, std::u16string> links;
  std::set<std::u16string> readOnly;     // cannot be opened for writing
  std::set<std::u16string> undeletable;  // its folder cannot be written
  // A full disk: a file takes no more bytes than this, and Put says nothing.
  std::size_t capacity = std::string::npos;
  bool failOpen = false;
  bool failPut = false;
  bool failClose = false;
  // Counts every Put call, including those that failPut makes throw.
  int puts = 0;
  std::vector<std::size_t> gets;  // the size of every Get
  std::vector<const std::uint8_t*> getsInto;  // where each Get put its bytes
  // Every block PrepareForFilling was given, with the Gets made before it.
  struct Prepared {
    const std::uint8_t* block;
    std::size_t size;
    std::size_t getsBefore;
  };
  std::vector<Prepared> prepared;

  // Files opened and not yet closed; tests check it is 0 after every path, failing ones included.
  std::size_t OpenCount() const { return open_.size(); }

  Handle OpenForWrite(std::u16string_view path) override {
    // Opening for writing truncates what the path resolves to, so through a link it empties the
    // link's target. A read-only file and failOpen are refused before anything changes.
    if (failOpen || readOnly.contains(Target(path))) throw errors::Raise(errors::kPathFileAccessError);
    disk[Target(path)].clear();
    return Add(Target(path));
  }
  Handle OpenForBinary(std::u16string_view path) override {
    if (failOpen) throw errors::Raise(errors::kPathFileAccessError);
    // Opening for binary creates an empty file when none exists, because operator[] inserts one.
    disk[Target(path)];
    return Add(Target(path));
  }
  Handle OpenForInput(std::u16string_view path) override {
    if (failOpen) throw errors::Raise(errors::kPathFileAccessError);
    // Only input mode refuses a missing file.
    if (!disk.contains(Target(path))) throw errors::Raise(errors::kFileNotFound);
    return Add(Target(path));
  }
  void Put(Handle file, std::span<const std::uint8_t> bytes) override {
    ++puts;
    if (failPut) throw errors::Raise(errors::kDeviceIoError);
    auto [text, pos] = At(file);
    // Bytes past the capacity are dropped without an error. With capacity 4 and ten bytes at
    // position 0, fits is 4 and four bytes are stored; at or past the capacity none are.
    const std::size_t fits = pos < capacity ? std::min(bytes.size(), capacity - pos) : 0;
    // replace overwrites fits bytes at the position and extends the text when the write runs past
    // its end.
    text.replace(pos, fits, reinterpret_cast<const char*>(bytes.data()), fits);
    pos += fits;
  }
  void Get(Handle file, std::span<std::uint8_t> bytes) override {
    // The size and destination are recorded before the range check, so a Get that throws is still
    // counted.
    gets.push_back(bytes.size());
    getsInto.push_back(bytes.data());
    auto [text, pos] = At(file);
    // A read past the end throws before copying, so neither the buffer nor the position changes.
    if (pos + bytes.size() > text.size()) throw errors::Raise(errors::kInputPastEndOfFile);
    std::memcpy(bytes.data(), text.data() + pos, bytes.size());
    pos += bytes.size();
  }
  std::int64_t Lof(Handle file) override { return static_cast<std::int64_t>(At(file).first.size()); }
  bool Eof(Handle file) override { return At(file).second >= At(file).first.size(); }
  std::string LineInput(Handle file) override {
    auto [text, pos] = At(file);
    if (pos >= text.size()) throw errors::Raise(errors::kInputPastEndOfFile);
    // A last line without CR LF runs to the end: find gives npos, and min turns it into the text's
    // size.
    const auto end = std::min(text.find("\r\n", pos), text.size());
    std::string line = text.substr(pos, end - pos);
    // Steps over the CR LF; min keeps the position at the end when the line had none.
    pos = std::min(end + 2, text.size());
    return line;
  }
  void PrepareForFilling(std::span<std::uint8_t> block) override {
    // Stores the block with the number of Gets made so far, so a test can tell whether it was
    // readied before the read.
    prepared.push_back({block.data(), block.size(), gets.size()});
  }
  void Close(Handle file) override {
    // The handle is removed before failClose is checked, so a failing Close still leaves the file
    // closed. An unknown handle raises instead.
    if (open_.erase(file) == 0) throw errors::Raise(errors::kBadFileNameOrNumber);
    if (failClose) throw errors::Raise(errors::kDeviceIoError);
  }
  bool DeleteFileA(std::u16string_view path) override {
    const std::u16string name(path);
    // Deleting goes by the path itself, not Target, so a link is removed and the file it points at
    // is kept. An undeletable path returns false and keeps everything, its read-only mark
    // included.
    if (undeletable.contains(name)) return false;
    // Removal clears the read-only mark, so a new file made at the path can be written.
    readOnly.erase(name);
    // True when a link, a file or both were removed.
    return links.erase(name) + disk.erase(name) > 0;
  }

 private:
  std::u16string Target(std::u16string_view path) const {
    const auto link = links.find(std::u16string(path));
    // Follows one level of link; any other path stands for itself.
    return link != links.end() ? link->second : std::u16string(path);
  }
  Handle Add(std::u16string_view path) {
    open_.emplace(next_, OpenFile{std::u16string(path), 0});
    // Handles start at 1 and only grow, so 0 is never issued and a closed handle is never reused.
    return next_++;
  }
  std::pair<std::string&, std::size_t&> At(Handle file) {
    const auto it = open_.find(file);
    if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
    // Returns references into the disk entry and the open record, so callers that assign through
    // the structured binding change the file and its position.
    return {disk.at(it->second.path), it->second.pos};
  }
  struct OpenFile {
    std::u16string path;
    std::size_t pos;
  };
  std::map<Handle, OpenFile> open_;
  Handle next_ = 1;
};

class FakeShell final : public runtime::Shell {
 public:
  std::optional<std::string> folder;  // nothing: the lookup fails
  bool throws = false;
  // What the call was given.
  void* owner = reinterpret_cast<void*>(1);
  std::size_t bufferSize = 0;
  bool bufferAllNul = false;
  int csidl = -1;
  bool create = false;

  bool SHGetSpecialFolderPathA(void* hwndOwner, std::span<char> path, int id, bool mayCreate) override {
    owner = hwndOwner;
    bufferSize = path.size();
    // Inspects the buffer as received, before anything is written into it.
    bufferAllNul = std::all_of(path.begin(), path.end(), [](char c) { return c == '\0'; });
    csidl = id;
    create = mayCreate;
    if (throws) throw errors::Raise(errors::kDeviceIoError);
    if (!folder) return false;
    // Copies the folder and then a terminating NUL; a 259-character folder fills a 260-character
    // buffer exactly.
    std::copy(folder->begin(), folder->end(), path.begin());
    path[folder->size()] = '\0';
    return true;
  }
};

class FakeResources final : public runtime::Resources {
 public:
  std::vector<std::uint8_t> data;
  bool fail = false;
  int id = 0;
  std::string type;

  std::span<const std::uint8_t> LoadResData(int resourceId, std::string_view resourceType) override {
    id = resourceId;
    type = resourceType;
    if (fail) throw errors::Raise(errors::kResourceNotFound);
    // The returned span views data, which the fake holds for as long as it lives.
    return data;
  }
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(AnsiCodePage, EveryByteSurvivesTheTripToTextAndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u16string text = AnsiToText(all);
  ASSERT_EQ(text.size(), 256u);
  std::u16string sorted = text;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, unique returns end only if no two bytes gave the same character. With 256
  // distinct characters, TextToAnsi can give back every byte.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "two bytes share a character";
  EXPECT_EQ(TextToAnsi(text), all);
}

TEST(AnsiCodePage, IsWindows1252WithTheUndefinedBytesKeptAsC1Controls) {
  // Defined bytes take their Windows-1252 characters. The undefined bytes 0x81, 0x8D, 0x8F, 0x90
  // and 0x9D map to the C1 control of the same number.
  const std::pair<std::uint8_t, char16_t> cases[] = {
      {0x00, u'\0'},     {0x41, u'A'},      {0x7F, u'\u007F'}, {0x80, u'\u20AC'}, {0x81, u'\u0081'},
      {0x8A, u'\u0160'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x93, u'\u201C'},
      {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'}};
  for (const auto& [byte, c] : cases) {
    const std::uint8_t one[] = {byte};
    EXPECT_EQ(AnsiToText(one), std::u16string(1, c)) << "byte " << int(byte);
  }
}

TEST(AnsiCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // U+0080 has no byte even though byte 0x80 exists, since 0x80 stands for the euro sign. The
  // character beyond U+FFFF is a surrogate pair, yet it becomes a single question mark between d
  // and e.
  EXPECT_EQ(TextToAnsi(u"a\u4E2Db\u0080c\u0100d\U0001F600e"), "a?b?c?d?e");
  EXPECT_EQ(TextToAnsi(u"\u20AC\u00E9"), "\x80\xE9");
}

TEST(Module2, TrimNullKeepsWhatStandsBeforeTheFirstNul) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u"abc", u"abc"},
      {std::u16string(u"ab\0cd", 5), u"ab"},
      {std::u16string(u"\0abc", 4), u""},
      {std::u16string(u"abc\0\0\0", 6), u"abc"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(Module2::TrimNull(text), trimmed);
}

TEST(Module2, GetWorkFilePathAppendsTheFileToTheTemplatesFolder) {
  FakeShell shell;
  // The folder arrives as ANSI bytes; 0xE9 must come out as é.
  shell.folder = "C:\\Users\\Ren\xE9\\Templates";
  const std::u16string path = Module2::GetWorkFilePath(shell);

  EXPECT_EQ(path, u"C:\\Users\\Ren\u00E9\\Templates\\API_235.tmp");
  EXPECT_EQ(path.find(u'\0'), std::u16string::npos);
  // The call must get a null owner, a 260-character buffer cleared to NUL, folder id 21, and leave
  // to create the folder.
  EXPECT_EQ(shell.owner, nullptr);
  EXPECT_EQ(shell.bufferSize, 260u);
  EXPECT_TRUE(shell.bufferAllNul);
  EXPECT_EQ(shell.csidl, 21);
  EXPECT_TRUE(shell.create);
}

TEST(Module2, GetWorkFilePathWithTheLongestFolderHoldsNoNul) {
  FakeShell shell;
  shell.folder = std::string(259, 'x');
  const std::u16string path = Module2::GetWorkFilePath(shell);
  EXPECT_EQ(path, std::u16string(259, u'x') + u"\\API_235.tmp");
}

TEST(Module2, GetWorkFilePathWithoutTheFolderIsTheFileAtTheRoot) {
  FakeShell failing;
  // A lookup that returns false and one that throws both leave the folder empty, so the file name
  // follows a bare backslash.
  EXPECT_EQ(Module2::GetWorkFilePath(failing), u"\\API_235.tmp");
  FakeShell throwing;
  throwing.throws = true;
  EXPECT_EQ(Module2::GetWorkFilePath(throwing), u"\\API_235.tmp");
}

// After any failure the readers must find no file or an empty one, never
// part of the table or an older file's bytes; a link at the path is
// replaced, and what it points to never written. Nothing is raised; the
// failure is handed back for the readers to show.
TEST(Module2, WriteResToFileLeavesTheTableOrNothingAndHandsBackTheFailure) {
  // The text is ten bytes, then two bytes of alignment.
  const std::string text = "A=1\r\nB=2\r\n";
  const std::u16string path = u"T\\API_235.tmp";
  // 100 bytes, longer than the table, so a write that only overwrote would leave a tail behind.
  const std::string old(100, 'x');
  struct Case {
    const char* name;
    std::optional<std::string> before;  // the file before the call
    std::int32_t length = 10;
    bool failLoad = false, failOpen = false, failPut = false, failClose = false;
    bool readOnly = false, undeletable = false;
    std::size_t capacity = std::string::npos;
    std::optional<std::string> after = std::nullopt;  // nothing: no file
    bool result = true;
    int failure = 0;  // the error handed back; 0: none
  };
  // Most cases expect true even when a failure is handed back. Only the last expects false: the
  // old read-only file can be neither removed nor opened, so it stays. Length 50 passes the
  // 12-byte resource, so all 12 bytes land, the alignment included. Capacity 4 stores four bytes
  // without a word, yet the call must notice, remove the file and hand back 61.
  const Case cases[] = {
      {.name = "new file", .before = std::nullopt, .after = text},
      {.name = "longer file replaced whole", .before = old, .after = text},
      {.name = "length past the resource", .before = std::nullopt, .length = 50,
       .after = text + std::string(2, '\0')},
      {.name = "no length", .before = "old", .length = 0, .after = ""},
      {.name = "read-only old file replaced", .before = old, .readOnly = true, .after = text},
      {.name = "resource load fails", .before = std::nullopt, .failLoad = true, .failure = 326},
      {.name = "resource load fails, old file", .before = old, .failLoad = true, .failure = 326},
      {.name = "create fails", .before = std::nullopt, .failOpen = true, .failure = 75},
      {.name = "write fails", .before = old, .failPut = true, .failure = 57},
      {.name = "full disk, short write without a word", .before = old, .capacity = 4,
       .failure = 61},
      {.name = "close fails", .before = std::nullopt, .failClose = true, .failure = 57},
      {.name = "write fails, file cannot be removed but is emptied", .before = old,
       .failPut = true, .undeletable = true, .after = "", .failure = 57},
      {.name = "read-only old file that cannot be removed", .before = old, .readOnly = true,
       .undeletable = true, .after = old, .result = false, .failure = 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    if (c.before) files.disk[path] = *c.before;
    if (c.readOnly) files.readOnly.insert(path);
    if (c.undeletable) files.undeletable.insert(path);
    files.failOpen = c.failOpen;
    files.failPut = c.failPut;
    files.failClose = c.failClose;
    files.capacity = c.capacity;
    FakeResources resources;
    // The resource is the ten text bytes and two NUL bytes of alignment, 12 in all.
    resources.data = Bytes(text + std::string(2, '\0'));
    resources.fail = c.failLoad;

    // result starts opposite the expected value and failure at a sentinel, so each expectation
    // passes only if WriteResToFile set it.
    bool result = !c.result;
    std::exception_ptr failure = std::make_exception_ptr(std::logic_error("not set"));
    EXPECT_NO_THROW(
        result = Module2::WriteResToFile(resources, files, path, 101, "CUSTOM", c.length, &failure));

    EXPECT_EQ(result, c.result);
    if (c.failure == 0) {
      EXPECT_FALSE(failure) << "a failure handed back after a good write";
    } else {
      ASSERT_TRUE(failure);
      try {
        std::rethrow_exception(failure);
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.Number(), c.failure);
      } catch (...) {
        ADD_FAILURE() << "not a RuntimeError";
      }
    }
    EXPECT_EQ(resources.id, 101);
    EXPECT_EQ(resources.type, "CUSTOM");
    // Every case, good or failing, must close what it opened.
    EXPECT_EQ(files.OpenCount(), 0u) << "left open";
    if (c.after) {
      ASSERT_TRUE(files.disk.contains(path));
      EXPECT_EQ(files.disk[path], *c.after);
    } else {
      EXPECT_FALSE(files.disk.contains(path));
    }
  }
}

TEST(Module2, WriteResToFileReplacesALinkAndNeverWritesWhereItPoints) {
  const std::string text = "A=1\r\nB=2\r\n";
  const std::u16string path = u"T\\API_235.tmp";
  MemoryFiles files;
  files.disk[u"D\\notes.txt"] = "the user's notes";
  // The work path is a link to the user's file. Opening it for writing would empty the target, so
  // WriteResToFile must remove the link first.
  files.links[path] = u"D\\notes.txt";
  FakeResources resources;
  resources.data = Bytes(text);

  // Called without the failure pointer.
  EXPECT_TRUE(Module2::WriteResToFile(resources, files, path, 101, "CUSTOM", 10));

  EXPECT_EQ(files.disk[u"D\\notes.txt"], "the user's notes");
  EXPECT_FALSE(files.links.contains(path)) << "the link stays";
  EXPECT_EQ(files.disk[path], text);
}

TEST(WorkFile, ReadWholeFileReadsEveryByteInOneRead) {
  MemoryFiles files;
  // Ten bytes; 0xE9 becomes é through the code page.
  files.disk[u"w"] = "A=1\r\nB=\xE9\r\n";
  EXPECT_EQ(database::ReadWholeFile(files, u"w"), u"A=1\r\nB=\u00E9\r\n");
  // One Get of all ten bytes, not a series of smaller reads.
  EXPECT_THAT(files.gets, ElementsAre(10u));
  EXPECT_EQ(files.OpenCount(), 0u);
  // The text's storage, bytes and text alike, was handed over whole to be
  // readied before the read filled any of it.
  ASSERT_EQ(files.prepared.size(), 1u);
  const auto& prepared = files.prepared.front();
  // The block is the text's 10 UTF-16 units, 20 bytes, readied before any Get. The Get's
  // destination lies inside it, so the bytes are read into the text's own storage.
  EXPECT_EQ(prepared.size, 10 * sizeof(char16_t));
  EXPECT_EQ(prepared.getsBefore, 0u);
  EXPECT_GE(files.getsInto.front(), prepared.block);
  EXPECT_LE(files.getsInto.front() + 10, prepared.block + prepared.size);
}

TEST(WorkFile, ReadWholeFileOfAnEmptyOrMissingFileFailsWithSubscriptOutOfRange) {
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "empty" : "missing");
    MemoryFiles files;
    if (exists) files.disk[u"w"] = "";
    try {
      database::ReadWholeFile(files, u"w");
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      // Both an empty and a missing file raise 9 with this description, before any Get is made.
      EXPECT_EQ(e.Number(), 9);
      EXPECT_EQ(e.Description(), u"下标越界");
    }
    EXPECT_THAT(files.gets, IsEmpty());
    EXPECT_EQ(files.OpenCount(), 0u) << "left open";
    // Opening for binary reading made the missing file.
    EXPECT_TRUE(files.disk.contains(u"w"));
  }
}

// The names both readers give, the one that hands each name on and the one
// that fills a NameList; the two must agree, also on the error.
std::vector<std::u16string> NamesOf(MemoryFiles& files, int* error = nullptr) {
  std::vector<std::u16string> names;
  int handedError = 0;
  try {
    // First reader: hands each name to the callback.
    database::ReadNames(files, u"w", [&](std::u16string_view name) { names.emplace_back(name); });
  } catch (const RuntimeError& e) {
    handedError = e.Number();
  }
  EXPECT_EQ(files.OpenCount(), 0u) << "left open";
  database::NameList list;
  int listError = 0;
  try {
    // Second reader: reads the same file again to fill a NameList.
    database::ReadNames(files, u"w", list);
  } catch (const RuntimeError& e) {
    listError = e.Number();
  }
  EXPECT_EQ(files.OpenCount(), 0u) << "left open";
  // Both readers must stop with the same number, 0 when neither fails, and give the same names
  // before it.
  EXPECT_EQ(listError, handedError);
  std::vector<std::u16string> listed;
  for (std::size_t i = 0; i < list.Size(); ++i) listed.push_back(list.Text(i));
  EXPECT_EQ(listed, names);
  if (handedError != 0) {
    // Without an error pointer, a failure is raised again and fails the calling test.
    if (error == nullptr) throw errors::Raise(handedError);
    *error = handedError;
  }
  return names;
}

TEST(WorkFile, ReadNamesPassesEachLinesNameInFileOrder) {
  MemoryFiles files;
  // A name is what comes before the first '=': an '=' inside a value does not split it, a
  // duplicate is kept, a line starting with '=' gives an empty name, and the last line without CR
  // LF is still read, 0xE9 becoming é.
  files.disk[u"w"] =
      "E_FAIL=2147483656\r\nE_FAIL=2147500037\r\nBASE10_FORMAT_STR=\"%ld=%s %ld\"\r\n"
      "MAKEINTRESOURCEA(i)=((LPSTR)((ULONG_PTR)((WORD)(i))))\r\n=1\r\nN\xE9=2";
  EXPECT_THAT(NamesOf(files), ElementsAre(u"E_FAIL", u"E_FAIL", u"BASE10_FORMAT_STR",
                                          u"MAKEINTRESOURCEA(i)", u"", u"N\u00E9"));
  EXPECT_EQ(files.OpenCount(), 0u);
}

TEST(WorkFile, ReadNamesStopsAtALineWithoutEquals) {
  MemoryFiles files;
  // BROKEN has no '=': reading stops there with 5 after A and B, so C is never reached.
  files.disk[u"w"] = "A=1\r\nB=2\r\nBROKEN\r\nC=3\r\n";
  int error = 0;
  EXPECT_THAT(NamesOf(files, &error), ElementsAre(u"A", u"B"));
  EXPECT_EQ(error, 5);
  EXPECT_EQ(files.OpenCount(), 0u) << "left open";
}

TEST(WorkFile, ReadNamesOfAnEmptyFileGivesNoNameAndOfAMissingFileFails) {
  MemoryFiles files;
  files.disk[u"w"] = "";
  EXPECT_THAT(NamesOf(files), IsEmpty());
  // With the file gone, both readers must fail with 53 and give no name.
  files.disk.clear();
  int error = 0;
  EXPECT_THAT(NamesOf(files, &error), IsEmpty());
  EXPECT_EQ(error, 53);
}

// The whole way from the resource to the readers: the alignment after the
// text reaches neither the file, nor the text, nor the names.
TEST(WorkFile, TheTableMakesTheTripWithoutItsAlignment) {
  // Read in binary so the table's CR LF pairs stay as they are.
  std::ifstream in(QORVANE_FIXTURES "/small_table.txt", std::ios::binary);
  const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(table.empty());
  FakeResources resources;
  // The three NUL bytes after the table play the resource's alignment.
  resources.data = Bytes(table + std::string(3, '\0'));
  FakeShell shell;
  shell.folder = "T";
  MemoryFiles files;
  // A longer stale file at the work path must be replaced whole.
  files.disk[u"T\\API_235.tmp"] = std::string(5000, 'x');

  const std::u16string path = Module2::GetWorkFilePath(shell);
  // The length passed is the table's own size, so the alignment is left out.
  Module2::WriteResToFile(resources, files, path, 101, "CUSTOM", static_cast<std::int32_t>(table.size()));
  const std::u16string text = database::ReadWholeFile(files, path);
  std::vector<std::u16string> names;
  database::ReadNames(files, path, [&](std::u16string_view name) { names.emplace_back(name); });
  database::NameList list;
  database::ReadNames(files, path, list);

  EXPECT_EQ(files.disk[path], table);
  ASSERT_EQ(list.Size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list.Text(i), names[i]);
  EXPECT_EQ(text, AnsiToText(table));
  EXPECT_EQ(text.find(u'\0'), std::u16string::npos);
  // One name is expected for each line feed in the table.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')));
  EXPECT_EQ(names.front(), u"_CRTIMP");
  EXPECT_EQ(names.back(), u"WM_USER");
}

}  // namespace
}  // namespace qorvane
