// Browser profile folders for tests, assembled from files the real browsers wrote (see data/).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/platform/browsers/browser_profiles.h"

namespace velmora::testing {

// The test extension's IDs in the fixtures.
inline constexpr const char kFixtureChromiumId[] = "bdonncidgbimgfjbijfheemgdhjbnkfj";
inline constexpr const char kFixtureFirefoxId[] = "seamtest@velmora.quornest.com";
inline constexpr const char kFixtureBundle[] = "com.quornest.velmora.Duskveil";

// A fresh folder standing for a home folder, with .config inside.
class ProfileHome {
  public:
    ProfileHome();

    // Copies data/<fixture> to <home>/<path>, making the folders on the way.
    void put(const std::string& path, const std::string& fixture);
    // Writes `text` to <home>/<path>.
    void write(const std::string& path, const std::string& text);
    // Makes <home>/<path> a folder, so that reading it as a file fails even for root.
    void makeUnreadable(const std::string& path);

    const std::string& path() const { return home_; }
    app::BrowserProfileRoots roots() const;

  private:
    std::string home_;
};

}  // namespace velmora::testing
