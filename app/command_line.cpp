/*
 * Builds the app's command-line description and reads a velmora: address from the parsed
 * arguments. describeCommandLine must be applied to a parser before it processes the arguments.
 * addressFrom then scans the positional arguments that parser collected. The help description ends
 * with every tool's word, taken from kAllModules and wrapped at kHelpWidth columns.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QString>
#include <QUrl>

#include "app/core/catalogue/module.h"

namespace velmora::app {
namespace {

constexpr char kAppScheme[] = "velmora";
// The column limit for the tool list. A line only goes past it when a single word alone is longer.
constexpr qsizetype kHelpWidth = 79;

// The tools' words, wrapped as the rest of the help text is.
QString toolWords() {
    QString text;
    QString line = QStringLiteral("Tools:");
    for (Module module : kAllModules) {
        const QString word = QString::fromUtf8(rawValue(module).data(), rawValue(module).size());
        // A word joins the current line only when the line, one space and the word fit within
        // kHelpWidth. For example, a 72-character line and a 9-letter word make 82, so the line is
        // written out and the word starts a new line indented by two spaces, with no extra
        // separator.
        if (line.size() + 1 + word.size() > kHelpWidth) {
            text += line + u'\n';
            line = QStringLiteral("  ");
        } else {
            line += u' ';
        }
        line += word;
    }
    // The last line is never flushed inside the loop, so it is appended here without a trailing
    // newline.
    return text + line;
}

QString description() {
    return QStringLiteral(
               "Velmora keeps the settings of the Velmora browser tools and does their work\n"
               "on the desktop.\n"
               "\n"
               "Addresses it opens (the browser helpers open the same):\n"
               "  velmora://open                the setup page\n"
               "  velmora://open/<tool>         a tool's page\n"
               "  velmora://open/quillrun/new   a new user script in Quillrun\n") +
           toolWords();
}

}  // namespace

void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("background"), QStringLiteral("Start without coming to the front.")});
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("A velmora: address to open, as above."),
                                 QStringLiteral("[address]"));
}

QUrl addressFrom(const QCommandLineParser& parser) {
    for (const QString& argument : parser.positionalArguments()) {
        // StrictMode refuses arguments with invalid characters or bad percent encodings instead of
        // repairing them, so such an argument fails isValid and is skipped.
        const QUrl url(argument, QUrl::StrictMode);
        // The first matching argument wins and any later ones are ignored. When nothing matches,
        // the caller gets an empty QUrl.
        if (url.isValid() && url.scheme() == QLatin1String(kAppScheme)) return url;
    }
    return {};
}

}  // namespace velmora::app
