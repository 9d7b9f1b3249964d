#include "app/platform/main_thread/main_thread_executor.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace velmora::app {

platform::Executor mainThreadExecutor() {
    return [](std::function<void()> task) {
        // The application object lives on the main thread for as long as the event loop can
        // run anything, so it is the context of every hand-over.
        QCoreApplication* const application = QCoreApplication::instance();
        if (!application || !task) return;
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
    };
}

}  // namespace velmora::app
