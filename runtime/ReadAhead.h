#pragma once

// The read-ahead of a file opened for input, and its cut into lines at CR
// LF: the same on every system, so the backends' files share it and give
// only the read itself.
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qorvane::runtime {

class ReadAhead {
 public:
  // Large enough that the table's lines cost one read per 64 KiB.
  static constexpr std::size_t kChunk = 64 * 1024;

  // Reads at most size bytes into the buffer and says how many it read, 0 at
  // the end of the file; throws when the read fails.
  using Read = std::function<std::size_t(char* into, std::size_t size)>;

  explicit ReadAhead(Read read) : read_(std::move(read)) {}

  // True once every byte of the file has been handed out.
  bool AtEnd() { return pos_ == end_ && !Fill(); }

  // The bytes up to the next CR LF, which is consumed; a CR without LF stays
  // in the line. Only when not AtEnd().
  void ReadLine(std::string& line) {
    line.clear();
    while (!AtEnd()) {
      const char* start = buffer_.data() + pos_;
      const std::size_t left = end_ - pos_;
      const auto* cr = static_cast<const char*>(std::memchr(start, '\r', left));
      if (cr == nullptr) {
        line.append(start, left);
        pos_ = end_;
        continue;
      }
      line.append(start, cr);
      pos_ += static_cast<std::size_t>(cr - start) + 1;
      // The LF may be the first byte of the next chunk.
      if (!AtEnd() && buffer_[pos_] == '\n') {
        ++pos_;
        return;
      }
      line += '\r';
    }
  }

  // Every line to the end, each handed to eachLine; before(), called ahead of
  // each line, may throw to end the reading. Most lines lie whole in the
  // read-ahead with their CR LF and are handed over where they lie.
  template <typename Before, typename Each>
  void EachLine(Before&& before, Each&& eachLine) {
    std::string line;  // for a line the read-ahead does not hold whole
    while (!AtEnd()) {
      before();
      const char* start = buffer_.data() + pos_;
      const std::size_t left = end_ - pos_;
      const auto* cr = static_cast<const char*>(std::memchr(start, '\r', left));
      if (cr != nullptr && cr + 1 < start + left && cr[1] == '\n') {
        const auto length = static_cast<std::size_t>(cr - start);
        pos_ += length + 2;
        eachLine(std::string_view(start, length));
        continue;
      }
      ReadLine(line);
      eachLine(std::string_view(line));
    }
  }

 private:
  // Refills the emptied buffer; false at the end of the file.
  bool Fill() {
    if (buffer_.empty()) buffer_.resize(kChunk);
    end_ = read_(buffer_.data(), kChunk);
    pos_ = 0;
    return end_ > 0;
  }

  Read read_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

}  // namespace qorvane::runtime
