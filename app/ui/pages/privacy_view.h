// The app's privacy statement: static text, no state and no actions.
#pragma once

#include <QScrollArea>

namespace velmora::app {

class PrivacyView : public QScrollArea {
    Q_OBJECT
  public:
    explicit PrivacyView(QWidget* parent = nullptr);
};

}  // namespace velmora::app
