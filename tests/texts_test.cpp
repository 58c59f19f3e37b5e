// The texts' catalogue: which language a system's setting means, and every
// text in both languages.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/RuntimeError.h"
#include "runtime/Texts.h"

namespace qorvane::runtime {
namespace {

constexpr Language zh = Language::Chinese;
constexpr Language en = Language::English;

// Each field is one environment variable as the program would read it, with nullptr standing for
// unset; the cases show that an empty value counts as unset, and that C, POSIX and C.UTF-8 give
// Chinese even when LANGUAGE names English.
TEST(LanguageOfLocale, FollowsTheLocaleEnvironmentsPrecedence) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  };
  // The empty LC_ALL case shows the precedence skipping an empty variable: LC_MESSAGES en_US
  // decides, and LANG zh_CN is never reached.
  const Case cases[] = {
      // Unset, C and POSIX: the program's own language, whatever LANGUAGE says.
      {nullptr, nullptr, nullptr, nullptr, zh},
      {"", "", "", "", zh},
      {"en_US", nullptr, nullptr, nullptr, zh},
      {"en", "C", nullptr, "en_US.UTF-8", zh},
      {nullptr, nullptr, nullptr, "C.UTF-8", zh},
      {nullptr, nullptr, nullptr, "POSIX", zh},
      {nullptr, "C", nullptr, "de_DE.UTF-8", zh},
      // The locale: LC_ALL before LC_MESSAGES before LANG.
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", zh},
      {nullptr, nullptr, nullptr, "zh_TW.UTF-8", zh},
      {nullptr, nullptr, nullptr, "zh_HK", zh},
      {nullptr, nullptr, nullptr, "zh", zh},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", en},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", en},
      {nullptr, nullptr, nullptr, "zu_ZA.UTF-8", en},
      {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", en},
      {nullptr, "zh_CN.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", zh},
      {nullptr, nullptr, "zh_CN.UTF-8", "en_US.UTF-8", zh},
      {nullptr, "", "en_US.UTF-8", "zh_CN.UTF-8", en},
      // LANGUAGE, once the locale is not C: the first of its preferences
      // that has texts, English for any others.
      {"de:zh_CN", nullptr, nullptr, "de_DE.UTF-8", zh},
      {"de:zh_CN", nullptr, nullptr, "en_US.UTF-8", zh},
      {"de:en:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", en},
      {"en_US:zh", nullptr, nullptr, "zh_CN.UTF-8", en},
      {"de:fr", nullptr, nullptr, "zh_CN.UTF-8", en},
      {"zh_TW", "de_DE.UTF-8", nullptr, nullptr, zh},
      {"::zh", nullptr, nullptr, "en_US.UTF-8", zh},
      {"", nullptr, nullptr, "zh_CN.UTF-8", zh},
  };
  // Each failure message spells out all four variables, with "(unset)" for null, so a failing row
  // can be found in the table.
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOfLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
        << "LANGUAGE=" << (c.language ? c.language : "(unset)")
        << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
        << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
        << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

// The cases are consistent with Chinese being every id whose low 10 bits are 0x004. For example,
// 0x7c04 & 0x3ff is 0x004, so it is Chinese, while 0x0104 & 0x3ff is 0x104, so it is English.
TEST(LanguageOfLangId, ChineseIsEveryChineseSublanguage) {
  for (unsigned id : {0x0804u, 0x0404u, 0x0c04u, 0x1004u, 0x1404u, 0x7c04u, 0x0004u}) {
    EXPECT_EQ(LanguageOfLangId(id), zh) << std::hex << id;
  }
  for (unsigned id : {0x0409u, 0x0809u, 0x0407u, 0x0411u, 0x0412u, 0x0000u, 0x0104u}) {
    EXPECT_EQ(LanguageOfLangId(id), en) << std::hex << id;
  }
}

TEST(Texts, EveryPhraseHasItsOwnTextInEachLanguage) {
  for (const Language language : {zh, en}) {
    std::set<std::u16string> seen;
    // The loop treats Phrase as numbered contiguously from 0, with kValuesCounted as its last
    // value. A phrase added after kValuesCounted would go unchecked.
    for (int i = 0; i <= static_cast<int>(Phrase::kValuesCounted); ++i) {
      const std::u16string text(Text(static_cast<Phrase>(i), language));
      EXPECT_FALSE(text.empty()) << i;
      // set::insert reports false for a text already seen, so two phrases sharing one text fail
      // here, separately in each language.
      EXPECT_TRUE(seen.insert(text).second) << "phrase " << i << " repeats another";
    }
  }
  for (int i = 0; i <= static_cast<int>(Phrase::kValuesCounted); ++i) {
    const auto phrase = static_cast<Phrase>(i);
    // Every UTF-16 unit of an English text must be below 0x80, that is, ASCII.
    for (const char16_t c : Text(phrase, en)) EXPECT_LT(c, 0x80) << "phrase " << i << " is not plain English";
  }
}

TEST(Texts, ArgumentsTakeTheirPlaces) {
  // The arguments fill their places in order: first the total, then the number shown. In the
  // Chinese sentence they appear in the same order.
  EXPECT_EQ(Text(Phrase::kValuesCounted, zh, {u"1029", u"1000"}), u"共 1029 个常量，只显示前 1000 个");
  EXPECT_EQ(Text(Phrase::kValuesCounted, en, {u"1029", u"1000"}), u"1029 constants in all, the first 1000 shown");
}

// Numbers 0 and 1004 have no text of their own and fall to the generic application-defined text.
// Raise must carry the number unchanged and take its Description from the Chinese text.
TEST(ErrorText, EachNumberInBothLanguagesAndTheRaisedDescriptionIsTheChinese) {
  const struct {
    int number;
    const char16_t* chinese;
    const char16_t* english;
  } cases[] = {
      {errors::kInvalidProcedureCall, u"无效的过程调用或参数", u"Invalid procedure call or argument"},
      {errors::kOutOfMemory, u"内存溢出", u"Out of memory"},
      {errors::kSubscriptOutOfRange, u"下标越界", u"Subscript out of range"},
      {errors::kBadFileNameOrNumber, u"文件名或文件号错误", u"Bad file name or number"},
      {errors::kFileNotFound, u"文件未找到", u"File not found"},
      {errors::kBadFileMode, u"文件方式错误", u"Bad file mode"},
      {errors::kFileAlreadyOpen, u"文件已打开", u"File already open"},
      {errors::kDeviceIoError, u"设备 I/O 错误", u"Device I/O error"},
      {errors::kDiskFull, u"磁盘已满", u"Disk full"},
      {errors::kInputPastEndOfFile, u"输入超出文件尾", u"Input past end of file"},
      {errors::kTooManyFiles, u"文件太多", u"Too many files"},
      {errors::kPermissionDenied, u"拒绝的权限", u"Permission denied"},
      {errors::kPathFileAccessError, u"路径/文件访问错误", u"Path/File access error"},
      {errors::kPathNotFound, u"路径未找到", u"Path not found"},
      {errors::kResourceNotFound, u"找不到资源", u"Resource not found"},
      {errors::kInvalidPropertyValue, u"无效的属性值", u"Invalid property value"},
      {errors::kInvalidPropertyArrayIndex, u"无效的属性数组索引", u"Invalid property array index"},
      {errors::kCannotOpenClipboard, u"不能打开剪贴板", u"Can't open Clipboard"},
      {0, u"应用程序定义的错误或对象定义的错误", u"Application-defined or object-defined error"},
      {1004, u"应用程序定义的错误或对象定义的错误", u"Application-defined or object-defined error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorText(c.number, zh), c.chinese) << c.number;
    EXPECT_EQ(ErrorText(c.number, en), c.english) << c.number;
    EXPECT_EQ(errors::Raise(c.number).Description(), c.chinese) << c.number;
    EXPECT_EQ(errors::Raise(c.number).Number(), c.number);
  }
}

}  // namespace
}  // namespace qorvane::runtime
