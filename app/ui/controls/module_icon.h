// The square tool icon of the page headers: a symbol in white on a rounded tint gradient.
#pragma once

#include <QColor>
#include <QWidget>

#include <string>
#include <string_view>

namespace velmora::app {

class ModuleIcon : public QWidget {
    Q_OBJECT
  public:
    // `size` is the side of the square in logical pixels.
    ModuleIcon(std::string_view symbol, QColor tint, double size, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    QColor tint() const { return tint_; }
    double iconSize() const { return size_; }
    double cornerRadius() const { return size_ * 0.24; }
    double symbolSize() const { return size_ * 0.45; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string symbol_;
    QColor tint_;
    double size_;
};

}  // namespace velmora::app
