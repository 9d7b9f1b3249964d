// The app's command line: its options, the addresses it opens, and reading an address from it.
#pragma once

class QCommandLineParser;
class QUrl;

namespace velmora::app {

// Declares --help, --version, --background and the address argument. The help text lists the
// address forms and every tool's word, as the browser helpers and the README use them.
void describeCommandLine(QCommandLineParser& parser);

// The first argument that is a valid address of the app's own scheme; empty when there is none.
QUrl addressFrom(const QCommandLineParser& parser);

}  // namespace velmora::app
