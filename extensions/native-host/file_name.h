// Safe file names for files saved into Downloads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::nativehost {

// The name of a saved file when the requested one leaves nothing usable.
inline constexpr char kFallbackFileName[] = "Download";

// A sanitised name fits in this many bytes, so that it plus a " N" suffix (a space and up to
// ten digits) still fits in the 255 bytes of one file name.
inline constexpr std::size_t kMaxSanitizedNameBytes = 255 - 11;

// A safe name for `requested` (UTF-8; bad bytes count as U+FFFD):
// - the characters / \ : ? % * | " < > and NUL, every control and format character and the
//   line and paragraph separators each become "-";
// - spaces and dots are trimmed at both ends; nothing left gives "Download";
// - a name of more than 180 characters (grapheme clusters) keeps the first 170 characters of
//   its base and its whole extension;
// - a name longer than kMaxSanitizedNameBytes is cut at a character boundary, keeping the
//   extension when it is short enough; the ends are trimmed again after every cut.
// The result is never empty, ".", ".." or contains "/", and sanitising it again changes nothing.
std::string sanitizeFilename(std::string_view requested);

struct NameParts {
    std::string base;
    // Without the dot; empty when the name has none.
    std::string extension;
};

// Splits at the last "." of `name`: "archive.tar.gz" gives "archive.tar" and "gz"; "notes"
// gives "notes" and "".
NameParts splitExtension(std::string_view name);

}  // namespace velmora::nativehost
