/*
 * Holds each phrase and each known error number with its Chinese and English wording, and picks
 * one by language. A phrase is found by using its enum value as an index into a table, and
 * static_asserts check that table's order at compile time. An error is found by a linear search
 * that falls back to the application-defined error. The locale helpers reduce a POSIX locale
 * environment or a Windows language identifier to one of the two languages.
 */
#include "runtime/Texts.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace qorvane::runtime {
namespace {

// The phrase field is read only by the order check below; lookups index the table by position.
struct Entry {
  Phrase phrase;
  std::u16string_view chinese;
  std::u16string_view english;
};

// In the order of Phrase, which the lookup relies on (checked below).
constexpr std::array kPhrases = {
    Entry{Phrase::kAllConstants, u"所有常量", u"All constants"},
    Entry{Phrase::kDefinition, u"定义", u"Definition"},
    Entry{Phrase::kDelete, u"删除", u"Delete"},
    Entry{Phrase::kClear, u"清除", u"Clear"},
    Entry{Phrase::kCopy, u"复制", u"Copy"},
    Entry{Phrase::kCount, u"计数：", u"Count: "},
    Entry{Phrase::kDoubleClickHint, u"双击名称加入列表", u"Double-click a name to add it"},
    Entry{Phrase::kErrorTitle, u"错误", u"Error"},
    Entry{Phrase::kSplitterName, u"分隔条", u"Splitter"},
    Entry{Phrase::kSplitterDescription, u"左右拖动，调整两栏的宽度",
          u"Drag left or right to change the widths of the two sides"},
    Entry{Phrase::kStatusBarName, u"状态栏", u"Status bar"},
    Entry{Phrase::kStatusBarDescription, u"常量的个数和操作提示",
          u"The number of constants and a hint on what to do"},
    Entry{Phrase::kCopyDeclarations, u"复制声明", u"Copy declarations"},
    Entry{Phrase::kDeleteDescription, u"从列表中删除选中的常量",
          u"Remove the selected constant from the list"},
    Entry{Phrase::kClearDescription, u"清空列表", u"Remove every constant from the list"},
    Entry{Phrase::kCopyDescription, u"把列表中的常量作为声明复制到剪贴板",
          u"Copy the constants in the list to the clipboard as declarations"},
    Entry{Phrase::kPublicDescription, u"复制为 Public Const 声明", u"Copy as Public Const declarations"},
    Entry{Phrase::kPrivateDescription, u"复制为 Private Const 声明",
          u"Copy as Private Const declarations"},
    Entry{Phrase::kPickListName, u"选定的常量", u"Picked constants"},
    Entry{Phrase::kPickListDescription, u"在名称列表中双击加入的常量，复制时每个生成一行声明",
          u"The constants added by a double-click in the name list; a copy makes one declaration of each"},
    Entry{Phrase::kDefinitionBoxName, u"常量定义", u"Constant definition"},
    Entry{Phrase::kDefinitionBoxDescription, u"选中常量的 Visual Basic 声明，只读",
          u"The Visual Basic declaration of the selected constant, read-only"},
    Entry{Phrase::kNameListName, u"常量名称", u"Constant names"},
    Entry{Phrase::kNameListDescription, u"所有常量的名称；单击查看定义，双击或按 Enter 加入列表",
          u"The names of all constants; click one to see its definition, double-click it or press "
          u"Enter to add it to the list"},
    Entry{Phrase::kSearchBoxName, u"查找", u"Find"},
    Entry{Phrase::kSearchBoxDescription,
          u"输入常量名称的开头，列表跳到第一个匹配的名称；"
          u"或输入一个数值（如 -1、&H111、0x80070005），定义框列出等于该值的所有常量",
          u"Type the start of a constant's name and the list goes to the first name that begins with "
          u"it; or type a value (such as -1, &H111, 0x80070005) and the definition box lists every "
          u"constant with that value"},
    Entry{Phrase::kValuesCounted, u"共 %1 个常量，只显示前 %2 个", u"%1 constants in all, the first %2 shown"},
};

// Compares each entry's phrase with its position, so an entry listed out of place stops the build.
constexpr bool InPhraseOrder() {
  for (std::size_t i = 0; i < kPhrases.size(); ++i) {
    if (static_cast<std::size_t>(kPhrases[i].phrase) != i) return false;
  }
  return true;
}
static_assert(InPhraseOrder(), "kPhrases must list every phrase in the order of Phrase");
// Catches what the order check cannot: with the last entry dropped, the remaining 26 are still in
// order, but 26 is not kValuesCounted + 1, which is 27.
static_assert(kPhrases.size() == static_cast<std::size_t>(Phrase::kValuesCounted) + 1);

struct ErrorEntry {
  int number;
  std::u16string_view chinese;
  std::u16string_view english;
};

// Number 0 is never searched for; this entry is only the fallback of ErrorText.
constexpr ErrorEntry kApplicationDefined{0, u"应用程序定义的错误或对象定义的错误",
                                         u"Application-defined or object-defined error"};

// The order here does not matter, since ErrorText scans every entry; a duplicate number would
// yield its first entry.
constexpr std::array kErrors = {
    ErrorEntry{5, u"无效的过程调用或参数", u"Invalid procedure call or argument"},
    ErrorEntry{7, u"内存溢出", u"Out of memory"},
    ErrorEntry{9, u"下标越界", u"Subscript out of range"},
    ErrorEntry{52, u"文件名或文件号错误", u"Bad file name or number"},
    ErrorEntry{53, u"文件未找到", u"File not found"},
    ErrorEntry{54, u"文件方式错误", u"Bad file mode"},
    ErrorEntry{55, u"文件已打开", u"File already open"},
    ErrorEntry{57, u"设备 I/O 错误", u"Device I/O error"},
    ErrorEntry{61, u"磁盘已满", u"Disk full"},
    ErrorEntry{62, u"输入超出文件尾", u"Input past end of file"},
    ErrorEntry{67, u"文件太多", u"Too many files"},
    ErrorEntry{70, u"拒绝的权限", u"Permission denied"},
    ErrorEntry{75, u"路径/文件访问错误", u"Path/File access error"},
    ErrorEntry{76, u"路径未找到", u"Path not found"},
    ErrorEntry{326, u"找不到资源", u"Resource not found"},
    ErrorEntry{380, u"无效的属性值", u"Invalid property value"},
    ErrorEntry{381, u"无效的属性数组索引", u"Invalid property array index"},
    ErrorEntry{521, u"不能打开剪贴板", u"Can't open Clipboard"},
};

// Any language other than English gets the Chinese text.
std::u16string_view In(Language language, std::u16string_view chinese, std::u16string_view english) {
  return language == Language::English ? english : chinese;
}

// An empty variable counts as unset, the same as a null one.
bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The language code of a locale name or a LANGUAGE entry: what stands before
// its territory, code set or modifier.
std::string_view LanguageCode(std::string_view name) {
  // Cuts at the first of _ . @ -: "zh_CN.UTF-8" gives "zh", "en-US" gives "en", and a name without
  // any of them is kept whole.
  return name.substr(0, name.find_first_of("_.@-"));
}

// The code must equal "zh" exactly, so a three-letter code such as "zho" is not Chinese.
bool IsChinese(std::string_view name) { return LanguageCode(name) == "zh"; }
bool IsEnglish(std::string_view name) { return LanguageCode(name) == "en"; }

}  // namespace

std::u16string_view Text(Phrase phrase, Language language) {
  // at() throws std::out_of_range for a value outside the table instead of reading past it.
  const Entry& entry = kPhrases.at(static_cast<std::size_t>(phrase));
  return In(language, entry.chinese, entry.english);
}

// Example: the English kValuesCounted with {u"5000", u"100"} gives "5000 constants in all, the
// first 100 shown".
std::u16string Text(Phrase phrase, Language language, std::initializer_list<std::u16string_view> args) {
  const std::u16string_view pattern = Text(phrase, language);
  std::u16string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Only % followed by one digit from 1 to 9 is a placeholder. "%10" is the first argument
    // followed by "0", and a % before anything else is copied as it stands.
    if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
      const auto n = static_cast<std::size_t>(pattern[i + 1] - u'1');
      // A placeholder with no matching argument is dropped from the text.
      if (n < args.size()) text += args.begin()[n];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

std::u16string_view ErrorText(int number, Language language) {
  for (const ErrorEntry& entry : kErrors) {
    if (entry.number == number) return In(language, entry.chinese, entry.english);
  }
  return In(language, kApplicationDefined.chinese, kApplicationDefined.english);
}

Language LanguageOfLocale(const char* language, const char* lcAll, const char* lcMessages,
                          const char* lang) {
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; with none set the name is empty.
  const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : IsSet(lang) ? lang : "";
  const std::string_view name = locale;
  const std::string_view code = LanguageCode(name);
  // Here LANGUAGE is not consulted at all: LANG=C.UTF-8 gives the code "C" and so Chinese,
  // whatever LANGUAGE lists.
  if (code.empty() || code == "C" || code == "POSIX") return Language::Chinese;
  if (IsSet(language)) {
    std::string_view list = language;
    // Trace: with the locale en_US and LANGUAGE "fr:zh_CN", "fr" is skipped and "zh_CN" returns
    // Chinese; an empty entry, as in "::zh", is skipped the same way.
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (IsChinese(entry)) return Language::Chinese;
      if (IsEnglish(entry)) return Language::English;
      // The last entry has no colon after it, so npos ends the walk.
      list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    // A list that names neither Chinese nor English, such as "fr:de", means English.
    return Language::English;
  }
  return IsChinese(name) ? Language::Chinese : Language::English;
}

Language LanguageOfLangId(unsigned langId) {
  // Keeps the low ten bits of the identifier: 0x0804 & 0x3ff is 0x004, which gives Chinese, and
  // 0x0409 gives 0x009, which gives English.
  constexpr unsigned kPrimaryLanguageMask = 0x3ff;
  constexpr unsigned kLangChinese = 0x04;
  return (langId & kPrimaryLanguageMask) == kLangChinese ? Language::Chinese : Language::English;
}

}  // namespace qorvane::runtime
