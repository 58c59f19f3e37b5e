#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Every text the window shows or says, in each language it speaks: the
// captions, the status bar, the error box, the screen reader's names and
// descriptions and the search by value's count line. Chinese is the
// program's own language; English is for users of any other.
namespace qorvane::runtime {

enum class Language { Chinese, English };

enum class Phrase {
  kAllConstants,       // Frame1's caption
  kDefinition,         // Frame2's caption
  kDelete,             // Command3
  kClear,              // Command2
  kCopy,               // Command1
  kCount,              // before the name list's count in the status bar
  kDoubleClickHint,    // the status bar's second panel
  kErrorTitle,         // the error box's title
  kSplitterName,
  kSplitterDescription,
  kStatusBarName,
  kStatusBarDescription,
  kCopyDeclarations,   // Frame3, the button strip
  kDeleteDescription,
  kClearDescription,
  kCopyDescription,
  kPublicDescription,
  kPrivateDescription,
  kPickListName,
  kPickListDescription,
  kDefinitionBoxName,
  kDefinitionBoxDescription,
  kNameListName,
  kNameListDescription,
  kSearchBoxName,
  kSearchBoxDescription,
  kValuesCounted,      // the count line: %1 constants in all, %2 of them shown
};

std::u16string_view Text(Phrase phrase, Language language);

// The phrase with %1, %2, ... replaced by the arguments in turn.
std::u16string Text(Phrase phrase, Language language, std::initializer_list<std::u16string_view> args);

// An error number's description, as the Visual Basic runtime of that
// language words it; numbers it does not know get the application-defined
// error's.
std::u16string_view ErrorText(int number, Language language);

// The language for a POSIX locale environment: the values of LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG, null where unset. The locale is the first
// of LC_ALL, LC_MESSAGES, LANG that is set; C, POSIX or none is Chinese, as
// the program was made. Otherwise LANGUAGE, a colon-separated list of
// preferences, picks the first of them that is Chinese or English, and any
// other list English; without it the locale decides. A language is Chinese
// when its code is "zh".
Language LanguageOfLocale(const char* language, const char* lcAll, const char* lcMessages,
                          const char* lang);

// The language for a Windows language identifier (GetUserDefaultUILanguage):
// Chinese when its primary language is LANG_CHINESE.
Language LanguageOfLangId(unsigned langId);

}  // namespace qorvane::runtime
