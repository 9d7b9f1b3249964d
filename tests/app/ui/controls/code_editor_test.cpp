#include "app/ui/controls/code_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

namespace velmora::app {
namespace {

TEST(CodeEditorTest, TypedCharactersAreInsertedExactlyAndReported) {
    CodeEditor editor;
    editor.show();
    QSignalSpy edits(&editor, &CodeEditor::textEdited);
    QTest::keyClicks(&editor, "a \"b\" -- 'c' teh");
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(editor.text(), "a \"b\" -- 'c' teh\t");
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().at(0).toString(), editor.text());
    // Measured rather than asked of the font: fontconfig calls some monospaced families
    // (Noto Sans Mono, with its double-width symbols) "dual", which Qt reports as not fixed.
    const QFontMetricsF metrics(editor.font());
    EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW"));
}

// Pastes and drops both arrive through insertFromMimeData.
class PastingEditor : public CodeEditor {
  public:
    using CodeEditor::insertFromMimeData;
};

TEST(CodeEditorTest, PastedStyledTextArrivesAsPlainText) {
    PastingEditor editor;
    editor.setText("x ");
    editor.moveCursor(QTextCursor::End);
    QMimeData styled;
    styled.setHtml("<b style='color:red'>bold</b> <i>code</i>");
    styled.setText("bold code");
    editor.insertFromMimeData(&styled);
    EXPECT_EQ(editor.text(), "x bold code");
    EXPECT_FALSE(editor.document()->toHtml().contains("color:red"));
    EXPECT_FALSE(editor.document()->toHtml().contains("font-weight:700"));
}

TEST(CodeEditorTest, SettingTheSameTextKeepsCaretAndUndoAndADifferentOneReplacesIt) {
    CodeEditor editor;
    editor.show();
    QSignalSpy edits(&editor, &CodeEditor::textEdited);
    QTest::keyClicks(&editor, "abc");
    editor.moveCursor(QTextCursor::Start);
    const int typed = edits.size();

    editor.setText("abc");
    EXPECT_EQ(editor.textCursor().position(), 0);
    EXPECT_TRUE(editor.document()->isUndoAvailable());

    editor.setText("other");
    EXPECT_EQ(editor.text(), "other");
    EXPECT_EQ(edits.size(), typed) << "a programmatic change was reported as the user's";
}

TEST(CodeEditorTest, RunsLeftToRightInARightToLeftInterface) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    CodeEditor editor;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(editor.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(editor.document()->defaultTextOption().textDirection(), Qt::LeftToRight);
    EXPECT_EQ(editor.document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

// The editor wraps its lines to its width, so nothing is ever out of sight to the side: no
// horizontal scroll bar, and no sideways scroll when the caret goes to the end of a full line,
// however the editor's width came about.
TEST(CodeEditorTest, WrapsEveryLineAndNeverScrollsSideways) {
    struct Case {
        const char* fault;
        QString code;
    } cases[] = {
        {"a long comment wraps at its spaces",
         QStringLiteral("// ") + QStringLiteral("a few words of comment ").repeated(12)},
        {"an address longer than the line breaks inside it",
         QStringLiteral("// @match https://third.example/") +
             QStringLiteral("a/rather/long/path/").repeated(8) + QStringLiteral("*")},
        {"deeply indented code", QStringLiteral("\t").repeated(30) + QStringLiteral("return;")},
        {"one word longer than the line", QStringLiteral("x").repeated(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CodeEditor editor;
        editor.setText(c.code);
        // Laid out wide first and then narrowed, as a page does while it settles.
        editor.resize(900, 240);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.resize(320, 240);
        QCoreApplication::processEvents();

        EXPECT_EQ(editor.horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(editor.horizontalScrollBar()->isVisible());
        editor.moveCursor(QTextCursor::End);
        editor.ensureCursorVisible();
        EXPECT_EQ(editor.horizontalScrollBar()->value(), 0);
        // Wrapped within the viewport, not cut off at its edge.
        const QTextLayout* layout = editor.document()->firstBlock().layout();
        ASSERT_NE(layout, nullptr);
        EXPECT_GT(layout->lineCount(), 1);
        for (int i = 0; i < layout->lineCount(); ++i) {
            EXPECT_LE(layout->lineAt(i).naturalTextWidth(), editor.viewport()->width()) << i;
        }
    }
}

TEST(CodeEditorTest, TheSameTextWithOtherLineBreaksLeavesCaretAndUndo) {
    CodeEditor editor;
    editor.show();
    QTest::keyClicks(&editor, "a");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "b\u00a0c");
    editor.moveCursor(QTextCursor::Start);
    ASSERT_EQ(editor.text(), "a\nb\u00a0c");

    for (const char* stored : {"a\r\nb\u00a0c", "a\rb\u00a0c", "a\nb\u00a0c"}) {
        SCOPED_TRACE(stored);
        editor.setText(QString::fromUtf8(stored));
        EXPECT_EQ(editor.textCursor().position(), 0);
        EXPECT_TRUE(editor.document()->isUndoAvailable());
    }
    editor.startOver(editor.text());
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

// Tab is the code's own, so the keyboard needs another way out: Ctrl+Tab forward, Ctrl+Shift+Tab
// back, as in Qt's own text editors.
TEST(CodeEditorTest, CtrlTabLeavesForwardAndCtrlShiftTabBack) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* editor = new CodeEditor(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(editor);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    editor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(editor->hasFocus()) << "Tab indents";
    EXPECT_EQ(editor->text(), "\t");

    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(after->hasFocus());
    editor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(editor->text(), "\t") << "leaving types nothing";
}

}  // namespace
}  // namespace velmora::app
