// One app instance per user session: the first launch owns the bus name and serves
// org.freedesktop.Application; later launches hand their address to it and exit.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "shared/app_bus_names.h"

namespace velmora::app {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Serves org.freedesktop.Application and then claims the bus name. True when this process
    // is now the instance; false when another process already owns the name. Without a session
    // bus there is nobody to defer to, so this process is the instance.
    bool claim();

    // Hands `url` to the running instance (Open), or just activates it when `url` is empty.
    // False when no instance answered.
    static bool handOver(const QUrl& url);

  signals:
    void activateRequested();
    void openRequested(const QUrl& url);

  private:
    bool served_ = false;
};

}  // namespace velmora::app
