#include "app/ui/editors/quillrun/user_script_template.h"

#include "app/core/catalogue/catalogue_hosts.h"

namespace velmora::app {

// The first literal is wrapped in std::string so that each following + joins strings instead of
// adding pointers.
std::string newUserScriptTemplate() {
    // Every value starts at the 17th character of its line.
    return std::string(
               "// ==UserScript==\n"
               "// @name        New script\n"
               "// @description What this script does\n"
               "// @match       https://") +
           std::string(kExampleScriptHost) +
           "/*\n"
           "// @run-at      document-end\n"
           "// ==/UserScript==\n"
           "\n"
           "(function () {\n"
           "  'use strict';\n"
           "\n"
           "  // Your code here.\n"
           "})();\n";
}

}  // namespace velmora::app
