// The strip above every page while a newer release is known and not dismissed.
#pragma once

#include <QWidget>

class QLabel;

namespace velmora::app {

class UpdateChecker;

// Hidden, and taking no space, unless the checker wants the banner shown and holds a release.
class UpdateBanner : public QWidget {
    Q_OBJECT
  public:
    // `updates` must outlive the banner.
    explicit UpdateBanner(UpdateChecker& updates, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showState();

    UpdateChecker& updates_;
    QLabel* message_;
};

}  // namespace velmora::app
