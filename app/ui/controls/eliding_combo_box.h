// A pop-up picker that, narrower than its chosen item, ends the item's text with an ellipsis
// instead of cutting it off mid-word.
#pragma once

#include <QComboBox>
#include <QString>

class QStyleOptionComboBox;

namespace velmora::app {

class ElidingComboBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;

    // The chosen item's text as it is drawn at the picker's width: whole where it fits, else
    // cut short with an ellipsis.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString shownText(const QStyleOptionComboBox& option) const;
};

}  // namespace velmora::app
