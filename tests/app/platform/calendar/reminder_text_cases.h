// Reminder texts that try to add lines or properties to the item, with what every store must
// keep of them: the vdir files and the desktop's calendar server share one writer and one table.
#pragma once

#include <QString>
#include <QUrl>

#include <string>
#include <vector>

#include "app/platform/calendar/calendar_store.h"

namespace velmora::testing {

struct ReminderTextCase {
    const char* name;
    app::NewReminder reminder;
    std::string summary;
    std::string description;  // empty: no DESCRIPTION
    std::string url;          // empty: no URL
};

inline const std::vector<ReminderTextCase>& reminderTextCases() {
    static const std::vector<ReminderTextCase> cases = {
        {"line break and property in the title",
         {"Title\r\nATTACH:http://evil/\r\nEND:VTODO", "", QUrl()},
         "Title\nATTACH:http://evil/\nEND:VTODO",
         "",
         ""},
        {"iCalendar separators are escaped",
         {"a;b,c\\d", "x:y;z", QUrl()},
         "a;b,c\\d",
         "x:y;z",
         ""},
        {"lone carriage return is a line break, not dropped",
         {"one\rtwo", "", QUrl()},
         "one\ntwo",
         "",
         ""},
        {"control characters go, tabs stay",
         {QString("a\x01"
                  "b\tc\x7f"),
          "", QUrl()},
         "ab\tc",
         "",
         ""},
        {"non-ASCII and emoji stay as written",
         {QStringLiteral("Caf\u00E9 \U0001F389 \u65E5\u672C"), QStringLiteral("na\u00EFve"),
          QUrl()},
         "Caf\xC3\xA9 \xF0\x9F\x8E\x89 \xE6\x97\xA5\xE6\x9C\xAC",
         "na\xC3\xAFve",
         ""},
        {"url with CR LF is no url",
         {"T", "", QUrl("http://example.com/\r\nATTACH:http://evil/", QUrl::StrictMode)},
         "T",
         "",
         ""},
        {"tolerantly parsed url with CR LF stays one encoded value",
         {"T", "", QUrl("http://example.com/a\r\nATTACH:b", QUrl::TolerantMode)},
         "T",
         "",
         "http://example.com/a%0D%0AATTACH:b"},
        {"relative url is no url", {"T", "", QUrl("example.com/page")}, "T", "", ""},
        {"url with spaces and non-ASCII is encoded",
         {"T", "", QUrl("https://example.com/\u00E4 b")},
         "T",
         "",
         "https://example.com/%C3%A4%20b"},
    };
    return cases;
}

}  // namespace velmora::testing
