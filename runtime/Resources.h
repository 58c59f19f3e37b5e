#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qorvane::runtime {

// Resources embedded in the executable.
class Resources {
 public:
  virtual ~Resources() = default;

  // The resource's bytes as stored, alignment included; they live as long as
  // the program. A missing resource raises RuntimeError (326).
  virtual std::span<const std::uint8_t> LoadResData(int id, std::string_view type) = 0;
  // Says that bytes from LoadResData are done with for now, as a loaded copy
  // goes when it falls out of use: they stay readable, but need not stay in
  // memory.
  virtual void ReleaseResData(std::span<const std::uint8_t> /*bytes*/) noexcept {}
};

}  // namespace qorvane::runtime
