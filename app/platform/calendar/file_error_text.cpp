/*
 * Turns an errno from writing a calendar file into one translated sentence. The sentence names the
 * folder, shortened with a tilde under the home directory, where the user can act on it.
 */
#include "app/platform/calendar/file_error_text.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>

namespace velmora::app {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("FileErrorText", text); }

// The folder as the user would type it.
QString shownFolder(const QString& folder) {
    const QString home = QDir::homePath();
    // The trailing slash is required. With home /home/u, /home/u/cal becomes ~/cal, while
    // /home/uv/cal and /home/u itself are shown unchanged.
    if (folder.startsWith(home + QLatin1Char('/'))) {
        return QLatin1Char('~') + folder.mid(home.size());
    }
    return folder;
}

}  // namespace

QString fileErrorText(int error, const QString& folder, FileStep step) {
    // An item's file is never written over: its name is taken, and the folder is fine.
    if (step == FileStep::writingItem && error == EEXIST) {
        return tr("The folder %1 already holds an item of that name.").arg(shownFolder(folder));
    }
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return tr("The disk is full.");
        case EROFS:
            return tr("The disk can only be read, not written.");
        case EACCES:
        case EPERM:
            return tr("Velmora may not write in the folder %1.").arg(shownFolder(folder));
        case ENOTDIR:
        // Outside writingItem, EEXIST falls here and is read as something standing in the folder's
        // way.
        case EEXIST:
        case ELOOP:
            return tr("The folder %1 cannot be made: a file is in its way.")
                .arg(shownFolder(folder));
        case ENOENT:
            return tr("The folder %1 is missing.").arg(shownFolder(folder));
        case EIO:
            return tr("The disk could not be written.");
        case ENAMETOOLONG:
            return tr("The folder %1 has too long a path.").arg(shownFolder(folder));
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return tr("The system is short of resources; try again later.");
        default:
            // Any other errno is shown with the system's own text for it.
            return tr("The file could not be written (%1).")
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace velmora::app
