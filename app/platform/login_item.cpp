#include "app/platform/login_item.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <utility>

namespace velmora::app {
namespace {

constexpr char kEntryName[] = "velmora.desktop";

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    }
    return false;
}

// One argument of an Exec line. The path comes from the file system, so every character the
// desktop-entry format gives a meaning to is quoted or escaped rather than trusted.
QString execArgument(const QString& argument) {
    static const QString kReserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) needsQuotes = needsQuotes || kReserved.contains(c);
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'%') {
            quoted += QStringLiteral("%%");
        } else if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) {
            // The quoting backslash, written once more for the string escapes of the file.
            quoted += (c == u'\\') ? QStringLiteral("\\\\\\\\") : QStringLiteral("\\\\") + c;
        } else {
            quoted += c;
        }
    }
    return needsQuotes ? u'"' + quoted + u'"' : quoted;
}

}  // namespace

QString autostartEntry(const QString& executable) {
    if (executable.isEmpty() || !QDir::isAbsolutePath(executable) ||
        hasControlCharacter(executable)) {
        return {};
    }
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Velmora\n"
               "Exec=%1 --background\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(executable));
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString autostartFolder, QString executable)
    : folder_(std::move(autostartFolder)), executable_(std::move(executable)) {}

QString XdgAutostartLoginItem::entryPath() const { return folder_ + u'/' + kEntryName; }

bool XdgAutostartLoginItem::isEnabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Either way of switching an entry off that desktops offer in their settings.
        if (line == QLatin1String("Hidden=true") ||
            line == QLatin1String("X-GNOME-Autostart-enabled=false")) {
            return false;
        }
    }
    return true;
}

bool XdgAutostartLoginItem::setEnabled(bool enabled) {
    if (!enabled) {
        QFile::remove(entryPath());
        return !QFile::exists(entryPath());
    }
    const QString entry = autostartEntry(executable_);
    if (entry.isEmpty() || !QDir().mkpath(folder_)) return false;
    // Written beside and renamed, so that a session starting meanwhile never reads half of it.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(entry.toUtf8());
    return file.commit();
}

std::unique_ptr<LoginItem> makeSystemLoginItem() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<XdgAutostartLoginItem>(config + QStringLiteral("/autostart"),
                                                   QCoreApplication::applicationFilePath());
}

}  // namespace velmora::app
