// The text of a plain-text editing area, character for character as the user sees it.
#pragma once

#include <QString>
#include <QTextDocument>

namespace velmora::app {

// QTextDocument::toPlainText() turns non-breaking spaces into spaces and line separators into
// line feeds, which would rewrite stored text the user never touched. Only the breaks between
// paragraphs become line feeds here.
inline QString exactPlainText(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// `text` as an editing area holds it once set: every kind of line break a single line feed.
inline QString asEditorText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

}  // namespace velmora::app
