/*
 * Returns the first of the system locale's interface languages, or an empty string when it lists
 * none.
 */
#include "app/platform/system/system_info.h"

#include <QLocale>
#include <QStringList>

namespace velmora::app {

QString LinuxSystemInfo::preferredLanguage() const {
    return QLocale::system().uiLanguages().value(0);
}

}  // namespace velmora::app
