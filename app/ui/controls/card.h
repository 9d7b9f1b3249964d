// The titled container that holds page sections and settings editors.
#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace velmora::app {

// Spans the full width it is given and keeps its content at the leading edge, on a rounded
// background one level above the window's.
class Card : public QFrame {
    Q_OBJECT
  public:
    // `content` may be null and set later; the card takes ownership of it.
    explicit Card(const QString& title, QWidget* content = nullptr, QWidget* parent = nullptr);

    QString title() const;
    QWidget* content() const { return content_; }
    // Replaces (and deletes) the previous content.
    void setContent(QWidget* content);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* title_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

// Marks `label` as the title in front of a control. Within one card, these titles take the width
// of the widest, so that the controls after them all start at one x.
void markAsFormLabel(QLabel* label);

// Paints the card's rounded background over the whole of `widget`, for panels that look like a
// card without being one; call it from the widget's paintEvent().
void paintCardBackground(QWidget& widget);

}  // namespace velmora::app
