// The small spinning wheel that says "working on it" where a button would otherwise be.
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace velmora::app {

// Spokes in the text colour, the brightest one turning clockwise; it turns only while shown.
// Assistive technology meets it as a busy progress indicator named by its accessible name,
// "Working…" unless its owner says what it works on.
class BusyIndicator : public QWidget {
    Q_OBJECT
  public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The spoke drawn brightest, 0 to 11; advances on every tick while shown.
    int step() const { return step_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    QBasicTimer timer_;
    int step_ = 0;
};

}  // namespace velmora::app
