#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace qorvane::tablegen {

// What the header files do with each macro name, read from their own text
// (the compiler's -E output no longer shows the #if tests).
//
// A name is an include guard, a presence marker or a feature switch, not a
// constant, when the headers never use it for its value (in code, in another
// definition or in an #if expression), at most ask whether it is defined
// (#ifdef, #ifndef, defined), and either
// - its name says what it marks: it ends in _H, _H_, _H__, _DEFINED,
//   _INCLUDED or _DECLARED, starts with _INC_, HAVE_ or MINGW_HAS_, or is an
//   OpenGL version marker (GL_VERSION_1_1); or
// - one of its definitions stands inside a conditional that asks whether
//   that same name is not yet defined ("#ifndef NAME", "#if !defined(NAME)
//   && ..."), and the name is not in the form of an API constant (it has a
//   small letter or starts with "_": GL_ARB_multitexture, _HAS_EXCEPTIONS).
// The table applies this to lines whose value is 1.
class NameUses {
 public:
  // Reads the text of one header file.
  void scan(std::string_view text);

  bool isGuard(const std::string& name) const;

 private:
  struct Uses {
    bool forValue = false;
    bool definedUnderOwnTest = false;
    bool definedOtherwise = false;
  };
  std::unordered_map<std::string, Uses> uses_;
};

}  // namespace qorvane::tablegen
