// What the main window shows: one tool's page, the setup page or the privacy page.
#pragma once

#include <cstddef>
#include <functional>

#include "app/core/catalogue/module.h"

namespace velmora::app {

class Destination {
  public:
    enum class Kind { setup, module, privacy };

    static Destination setup() { return Destination(Kind::setup, Module::duskveil); }
    static Destination privacy() { return Destination(Kind::privacy, Module::duskveil); }
    static Destination module(Module module) { return Destination(Kind::module, module); }

    Kind kind() const { return kind_; }
    // The tool of a `module` destination; meaningless for the others.
    Module tool() const { return module_; }

    // Only a `module` destination compares its tool.
    friend bool operator==(const Destination& a, const Destination& b) {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::module || a.module_ == b.module_);
    }

  private:
    Destination(Kind kind, Module module) : kind_(kind), module_(module) {}

    Kind kind_;
    Module module_;
};

}  // namespace velmora::app

template <>
struct std::hash<velmora::app::Destination> {
    std::size_t operator()(const velmora::app::Destination& d) const noexcept {
        const auto kind = static_cast<std::size_t>(d.kind());
        return d.kind() == velmora::app::Destination::Kind::module
                   ? kind * 31 + static_cast<std::size_t>(d.tool()) + 1
                   : kind;
    }
};
