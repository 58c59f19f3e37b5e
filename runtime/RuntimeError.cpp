/*
 * Builds errors whose exception message is the description in UTF-8, and Raise words every number
 * in Chinese.
 */
#include "runtime/RuntimeError.h"

#include "runtime/Texts.h"
#include "runtime/Utf8.h"

namespace qorvane {

RuntimeError::RuntimeError(int number, std::u16string description)
    : std::runtime_error(runtime::Utf8(description)), number_(number), description_(std::move(description)) {}

namespace errors {

RuntimeError Raise(int number) {
  // Numbers missing from the table still get a text: the application-defined error's.
  return RuntimeError(number, std::u16string(runtime::ErrorText(number, runtime::Language::Chinese)));
}

}  // namespace errors
}  // namespace qorvane
