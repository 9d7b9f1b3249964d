// Where the page watcher gets a watched page's visible text from.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace velmora::app {

class PageTextSource {
  public:
    // None when the page did not load, its text could not be read, or the answer was no text.
    using TextAnswer = std::function<void(std::optional<QString> text)>;

    virtual ~PageTextSource() = default;

    // Loads `url` and answers once with the text of the page, or of the first element that
    // matches the CSS `selector` when it is not empty. The answer comes later, on the main
    // thread, never from inside this call. One page at a time: a call made before the previous
    // one has answered first answers that one with none. A source destroyed before answering
    // never answers.
    virtual void text(const QUrl& url, const QString& selector, TextAnswer answer) = 0;
};

}  // namespace velmora::app
