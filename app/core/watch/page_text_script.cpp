#include "app/core/watch/page_text_script.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmora::app {
namespace {

constexpr char kPrefix[] = "(() => {\n  const selector = ";
constexpr char kSuffix[] =
    ";\n"
    "  let el = null;\n"
    "  try { el = selector ? document.querySelector(selector) : document.body; } catch (e) {}\n"
    "  return el ? (el.innerText || el.textContent || \"\").replace(/\\s+/g, \" \").trim() : "
    "\"\";\n"
    "})()";

}  // namespace

QString jsStringLiteral(const QString& text) {
    // A lone surrogate has no UTF-8 form; the JSON writer would replace it silently.
    if (!text.isValidUtf16()) return QStringLiteral("\"\"");
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // `["…"]` without its brackets is the string's JSON literal, a valid script literal too.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString pageTextScript(const QString& selector) {
    return QLatin1String(kPrefix) + jsStringLiteral(selector) + QLatin1String(kSuffix);
}

}  // namespace velmora::app
