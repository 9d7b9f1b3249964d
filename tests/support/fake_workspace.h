// A workspace for tests: records the addresses it was asked to open and opens nothing.
#pragma once

#include <QList>
#include <QUrl>

#include "app/platform/workspace/workspace.h"

namespace velmora::testing {

class FakeWorkspace final : public app::Workspace {
  public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return succeeds;
    }

    QList<QUrl> opened;
    bool succeeds = true;
};

}  // namespace velmora::testing
