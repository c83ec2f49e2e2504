#pragma once
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace ct {

// The command line of the countertop binary.
struct Options {
    bool headless = false;
    std::string scene;
    std::optional<long> frames;
    std::optional<double> seconds;
    float dt = 0.02f;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string script;
    bool autoplay = false;
    std::string screenshot;
    std::string deployment; // replaces assets/deployment.json
    bool dumpStore = false;
    bool noAds = false;
    bool adsOffline = false;
    std::string promoServer; // cross-promotion server's base address; empty: the deployment's
    std::string geoUrl;      // geolocation lookup address; empty: the deployment's
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::optional<int> fps; // the window's frame-rate cap instead of the scene's; 0: uncapped
    bool stats = false;     // one "stats:" line at exit
    bool help = false;
};

// The options, or an error naming the option and the value it cannot take.
Result<Options> parseOptions(const std::vector<std::string>& args);
const char* usageText();
// One line per option saying what it does, then where the README has the rest.
const char* helpText();

} // namespace ct
