// What a failed write of a calendar file means to the user, in a sentence instead of an errno.
#pragma once

#include <QString>

namespace velmora::app {

// Where the error was met: making the folder, or writing the item's own file into it.
enum class FileStep { makingFolder, writingItem };

// One sentence for `error` (an errno) met at `step` while writing into `folder`, which it
// names where the user can do something about it.
QString fileErrorText(int error, const QString& folder, FileStep step);

}  // namespace velmora::app
