/*
 * Checks the parser that reads the block between the ==UserScript== and ==/UserScript== markers of
 * a user script into a name, a description, a version, match and exclude lists and a run-at value.
 * PrintTo lets gtest show a whole UserScriptMetadata on a mismatch. Expect builds each expected
 * value from the defaults with a header found, and header() wraps lines in both markers. One table
 * holds the parsing rules as rows: where markers may stand, which repeated key wins, what breaks a
 * line, which spaces separate or are trimmed, and how combining marks and ill-formed UTF-8 are
 * treated.
 */
#include "app/core/scripts/user_script_metadata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {

// gtest finds this overload through the type's own namespace, so it sits in velmora and not in the
// anonymous namespace. Without it, a failed comparison prints raw bytes instead of fields.
void PrintTo(const UserScriptMetadata& m, std::ostream* os) {
    *os << "{hasHeader=" << m.hasHeader << " name='" << m.name << "' description='" << m.description
        << "' version='" << m.version << "' matches=[";
    // Each list entry is quoted, so an empty entry, as in the empty-match row, still shows up.
    for (const auto& v : m.matches) *os << "'" << v << "' ";
    *os << "] excludes=[";
    for (const auto& v : m.excludes) *os << "'" << v << "' ";
    *os << "] runAt='" << m.runAt << "'}";
}

namespace {

// The expected result, built from the defaults with a header found.
class Expect {
  public:
    // Most rows have a header, so the expectation starts with hasHeader true and noHeader() clears
    // it.
    Expect() { m_.hasHeader = true; }
    // Each setter assigns through the comma operator and then returns *this, so calls chain as in
    // Expect().name("A").version("3").
    Expect& noHeader() { return m_.hasHeader = false, *this; }
    Expect& name(std::string v) { return m_.name = std::move(v), *this; }
    Expect& description(std::string v) { return m_.description = std::move(v), *this; }
    Expect& version(std::string v) { return m_.version = std::move(v), *this; }
    Expect& matches(std::vector<std::string> v) { return m_.matches = std::move(v), *this; }
    Expect& excludes(std::vector<std::string> v) { return m_.excludes = std::move(v), *this; }
    Expect& runAt(std::string v) { return m_.runAt = std::move(v), *this; }
    const UserScriptMetadata& metadata() const { return m_; }

  private:
    UserScriptMetadata m_;
};

// Puts each marker on its own LF-ended comment line around the body. The body has to end its own
// lines with a newline.
std::string header(const std::string& body) {
    return "// ==UserScript==\n" + body + "// ==/UserScript==\n";
}

struct Case {
    const char* fault;
    std::string code;
    Expect expected;
};

// Each row's expectation names only the fields the case changes, and every other field must equal
// the default. A stray read from outside the markers, or from a key that should be ignored,
// therefore shows up as a mismatch.
TEST(UserScriptMetadataTest, ParsesHeaders) {
    const Case cases[] = {
        {"no opening marker gives the defaults", "// @name Lost\nconsole.log(1);",
         Expect().noHeader()},
        {"opening marker without a closing one gives the defaults",
         "// ==UserScript==\n// @name Lost\n", Expect().noHeader()},
        {"a closing marker before the opening one is not a closing marker",
         "// ==/UserScript==\n// ==UserScript==\n// @name Lost\n", Expect().noHeader()},
        {"the closing marker may not overlap the opening one",
         "==UserScript==/UserScript==", Expect().noHeader()},
        {"markers in another letter case are no markers",
         "// ==userscript==\n// @name Lost\n// ==/userscript==\n", Expect().noHeader()},
        {"an empty header has a header and nothing else",
         "// ==UserScript==// ==/UserScript==", Expect()},
        {"markers need not stand on comment lines",
         "==UserScript==\n// @name Bare\n==/UserScript==", Expect().name("Bare")},
        {"text outside the markers is never read",
         "// @name Before\n" + header("// @name Inside\n") + "// @name After\n",
         Expect().name("Inside")},
        {"the first non-empty name wins", header("// @name First\n// @name Second\n"),
         Expect().name("First")},
        {"an empty name does not block a later one", header("// @name\n// @name Later\n"),
         Expect().name("Later")},
        {"the first non-empty description wins",
         header("// @description   \n// @description One\n// @description Two\n"),
         Expect().description("One")},
        {"the last version wins, even an empty one", header("// @version 1.0\n// @version\n"),
         Expect().version("")},
        {"the last run-at wins", header("// @run-at document-start\n// @run-at document-end\n"),
         Expect().runAt("document-end")},
        {"a lone empty run-at is the empty string", header("// @run-at\n"), Expect().runAt("")},
        {"an empty match is kept", header("// @match\n"), Expect().matches({""})},
        {"match and include collect in order of appearance",
         header("// @match https://a.example/*\n// @include *://b.example/*\n"
                "// @match https://c.example/*\n"),
         Expect().matches({"https://a.example/*", "*://b.example/*", "https://c.example/*"})},
        {"exclude and exclude-match collect in order of appearance",
         header("// @exclude-match https://a.example/x\n// @exclude https://b.example/*\n"),
         Expect().excludes({"https://a.example/x", "https://b.example/*"})},
        {"keys compare with their case", header("// @Match https://a.example/*\n// @NAME X\n"),
         Expect()},
        {"unknown keys are ignored", header("// @grant none\n// @namespace x\n"), Expect()},
        {"no space after the slashes and padding around the value",
         header("//@name    My   little  script   \n"), Expect().name("My   little  script")},
        {"a space between @ and the key changes nothing", header("// @ name Spaced\n"),
         Expect().name("Spaced")},
        {"a tab separates key and value", header("//\t@name\tTabbed\tname\t\n"),
         Expect().name("Tabbed\tname")},
        {"a bare @ is skipped", header("// @\n// @name Next\n"), Expect().name("Next")},
        {"lines without the slashes or the @ are skipped",
         header("/* @name Block */\n * @name Star\n// name NoAt\n@name NoSlashes\n"), Expect()},
        {"a single slash is no comment", header("/ @name One\n"), Expect()},
        {"blank lines and indented lines", header("\n\n   // @name Indented\n\n"),
         Expect().name("Indented")},
        {"CR LF lines parse like LF lines",
         "// ==UserScript==\r\n// @name Windows\r\n// @match https://a.example/*\r\n"
         "// ==/UserScript==\r\n",
         Expect().name("Windows").matches({"https://a.example/*"})},
        {"a lone CR breaks a line",
         "// ==UserScript==\r// @name Old Mac\r// @version 2\r"
         "// ==/UserScript==",
         Expect().name("Old Mac").version("2")},
        {"vertical tab and form feed break lines",
         "// ==UserScript==\v// @name A\f// @version 3\v// ==/UserScript==",
         Expect().name("A").version("3")},
        {"NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR break lines",
         "// ==UserScript==\u0085// @name Next line\u2028// @version 4\u2029"
         "// @run-at document-end\u2029// ==/UserScript==",
         Expect().name("Next line").version("4").runAt("document-end")},
        {"no-break space separates key and value and is trimmed",
         header("// @name\u00A0Café\u00A0\n"), Expect().name("Café")},
        {"ideographic and em spaces are trimmed around the line and the value",
         header("\u3000\u2003//\u2003@name\u3000名前 スクリプト\u3000\n"),
         Expect().name("名前 スクリプト")},
        {"a zero-width space is not white space and does not end the key",
         header("// @name\u200BX Y\n"), Expect()},
        {"a combining mark on the separating space goes with the space",
         header("// @name \u0301Accent\n"), Expect().name("Accent")},
        {"a combining mark on the second slash makes it another character",
         header("//\u0301@name Marked\n"), Expect()},
        {"a combining mark on the @ makes it another character", header("// @\u0301name Marked\n"),
         Expect()},
        {"a combining mark on the key makes it another key", header("// @name\u0301 Marked\n"),
         Expect()},
        {"ill-formed UTF-8 is kept as it stands and does not stop the parse",
         header("// @name Bad\xFF\xC0name\n// @version 1\n"),
         Expect().name("Bad\xFF\xC0name").version("1")},
        {"a truncated multibyte sequence at the end of a value", header("// @name Cut\xE2\x80\n"),
         Expect().name("Cut\xE2\x80")},
    };
    // All rows share one expectation, so SCOPED_TRACE labels a failure with the row's rule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(UserScriptMetadata::parse(c.code), c.expected.metadata());
    }
}

// parse("") and a default-constructed value must agree, and the default run-at is document-idle
// rather than empty.
TEST(UserScriptMetadataTest, DefaultsMatchTheEmptyCode) {
    const UserScriptMetadata defaults = UserScriptMetadata::parse("");
    EXPECT_FALSE(defaults.hasHeader);
    EXPECT_EQ(defaults.runAt, "document-idle");
    EXPECT_EQ(defaults, UserScriptMetadata{});
}

}  // namespace
}  // namespace velmora
