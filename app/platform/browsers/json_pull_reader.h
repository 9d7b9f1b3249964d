// Walks a JSON document as its bytes come in, a block at a time, so that a caller keeps only
// the values it asks for and skips the rest without building them. Strict like the shared
// parser: the grammar of RFC 8259, valid UTF-8 in strings, no number whose value is too large
// for a double, nothing after the value but white space, nesting no deeper than kMaxJsonDepth.
// An optional UTF-8 byte order mark is skipped.
//
// Once anything is wrong every call fails and failed() stays true; a caller that meets a
// false result just returns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/platform/browsers/byte_source.h"

namespace velmora::app {

class JsonPullReader {
  public:
    enum class Kind { object, array, string, number, boolean, null, none };

    // `source` must outlive the reader.
    explicit JsonPullReader(ByteSource& source);

    // The kind of the value that comes next, without taking it; none at the end of the
    // input or on a byte that starts no value.
    Kind peek();

    // Takes the '{' of an object; then nextMember() until it returns false.
    bool enterObject();
    // The key of the object's next member, with its ':' taken; its value comes next and must
    // be read or skipped. False at the closing '}' (taken) or on an error.
    bool nextMember(std::string& key);

    // Takes the '[' of an array; then nextElement() until it returns false.
    bool enterArray();
    // True when another element follows (read or skip it); false at the closing ']' (taken)
    // or on an error.
    bool nextElement();

    bool readString(std::string& value);
    bool readBoolean(bool& value);
    // Numbers are only told apart by what the browsers' files need: whether the value is an
    // integer zero ("0" or "-0"), as opposed to any other number.
    bool readNumber(bool& isIntegerZero);
    // Takes the next value whole, whatever it is.
    bool skipValue();

    // True when the value read was the whole input: only white space follows it.
    bool finish();

    bool failed() const { return failed_; }

  private:
    bool fill();
    int get();
    void skipSpace();
    bool fail();
    bool expect(char c);
    bool takeLiteral(std::string_view rest);
    bool scanString(std::string* value);
    bool scanEscape(std::string* value);
    bool scanUtf8(unsigned lead, std::string* value);
    bool scanHex4(unsigned& code);
    bool scanNumber(bool* isIntegerZero);
    bool scanScalar();
    bool startInput();
    bool open(char kind);

    ByteSource& source_;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    bool sourceEnded_ = false;
    bool started_ = false;
    bool failed_ = false;
    // One entry per open container: 'o' or 'a' while it holds nothing yet, 'O' or 'A' after.
    std::string open_;
    std::string skipped_;
};

}  // namespace velmora::app
