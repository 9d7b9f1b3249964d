// Which of the known browsers the user has chosen as their web browser, if any.
#pragma once

#include <string>
#include <vector>

namespace velmora::app {

struct KnownBrowser;

// The mimeapps.list files that may name the default web browser, most important first:
// $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then applications/ under $XDG_DATA_HOME and $XDG_DATA_DIRS.
std::vector<std::string> mimeappsListFiles();

// The known browser whose desktop entry the first of `files` that says so gives as the
// handler of https (else http) addresses. Null when none does, or it is another browser.
const KnownBrowser* defaultWebBrowser(const std::vector<std::string>& files);

}  // namespace velmora::app
