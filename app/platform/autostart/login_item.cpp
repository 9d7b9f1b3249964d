#include "app/platform/autostart/login_item.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>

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
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0) continue;
        // The format lets spaces stand around the equals sign.
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Either way of switching an entry off that desktops offer in their settings.
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
            (key == QLatin1String("X-GNOME-Autostart-enabled") &&
             value == QLatin1String("false"))) {
            return false;
        }
    }
    return true;
}

bool XdgAutostartLoginItem::setEnabled(bool enabled) {
    if (!enabled) {
        QFile::remove(entryPath());
        return !QFileInfo(entryPath()).exists() && !QFileInfo(entryPath()).isSymLink();
    }
    const QString entry = autostartEntry(executable_);
    if (entry.isEmpty() || !QDir().mkpath(folder_)) return false;
    // Written beside and renamed over the entry, so that a session starting meanwhile never
    // reads half of it, and an entry that is a link to a file elsewhere is replaced rather than
    // written through.
    QTemporaryFile file(folder_ + QStringLiteral("/.velmora.desktop.XXXXXX"));
    if (!file.open()) return false;
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(entryPath()).constData()) != 0) {
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

std::unique_ptr<LoginItem> makeSystemLoginItem() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<XdgAutostartLoginItem>(config + QStringLiteral("/autostart"),
                                                   QCoreApplication::applicationFilePath());
}

}  // namespace velmora::app
