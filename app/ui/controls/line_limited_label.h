// Plain text wrapped onto at most a given number of lines, the last one ending in an ellipsis
// when the text needs more.
#pragma once

#include <QString>
#include <QWidget>

namespace velmora::app {

// Breaks between words where it can and anywhere else where it must (a long address has no
// spaces). The full text is its tooltip whenever part of it is cut.
class LineLimitedLabel : public QWidget {
    Q_OBJECT
  public:
    LineLimitedLabel(int maxLines, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // The lines as shown, the last one elided when the text needs more.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QStringList linesFor(int width) const;
    void showWholeTextWhenCut();

    int maxLines_;
    QString text_;
};

}  // namespace velmora::app
