// Bytes handed over in blocks, so that a reader can work through a file of any size while
// holding only one block of it.
#pragma once

#include <string_view>
#include <utility>

namespace velmora::app {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The next block, valid until the next call; empty once every byte was handed over (or
    // the bytes could not be read: the source says which in its own terms).
    virtual std::string_view next() = 0;
};

// All of `text` as one block.
class TextSource final : public ByteSource {
  public:
    explicit TextSource(std::string_view text) : text_(text) {}
    std::string_view next() override { return std::exchange(text_, {}); }

  private:
    std::string_view text_;
};

}  // namespace velmora::app
