// What a failed write of a calendar file means to the user, in a sentence instead of an errno.
#pragma once

#include <QString>

namespace velmora::app {

// One sentence for `error` (an errno) met while writing into `folder`, which it names where
// the user can do something about it.
QString fileErrorText(int error, const QString& folder);

}  // namespace velmora::app
