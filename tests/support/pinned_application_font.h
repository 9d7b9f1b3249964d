// Runs part of a test with an application font of its own choosing, as a desktop's font setting
// gives one, whatever font the machine would pick: widgets made meanwhile take it.
#pragma once

#include <QApplication>
#include <QFont>
#include <QString>

namespace velmora::testing {

// DejaVu Sans where it is installed (fontconfig's default on Debian), at `points`; the font
// before is put back when it ends.
class PinnedApplicationFont {
  public:
    explicit PinnedApplicationFont(double points) : previous_(QApplication::font()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~PinnedApplicationFont() { QApplication::setFont(previous_); }
    PinnedApplicationFont(const PinnedApplicationFont&) = delete;
    PinnedApplicationFont& operator=(const PinnedApplicationFont&) = delete;

  private:
    QFont previous_;
};

// For its lifetime, the application lays its widgets out in `direction`.
class PinnedLayoutDirection {
  public:
    explicit PinnedLayoutDirection(Qt::LayoutDirection direction)
        : previous_(QApplication::layoutDirection()) {
        QApplication::setLayoutDirection(direction);
    }
    ~PinnedLayoutDirection() { QApplication::setLayoutDirection(previous_); }
    PinnedLayoutDirection(const PinnedLayoutDirection&) = delete;
    PinnedLayoutDirection& operator=(const PinnedLayoutDirection&) = delete;

  private:
    Qt::LayoutDirection previous_;
};

}  // namespace velmora::testing
