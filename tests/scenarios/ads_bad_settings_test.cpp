// A boot scene with broken ad settings does not start: the run ends with exit code 2 and one
// line naming the file, the JSON path and what is wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Breaks a fresh copy of the assets in one place per table row, runs the real program on it, and
// checks the exit code and error text. A row's apply edits the AdManager component's JSON, its
// path is relative to that component, and its reason is just a fragment of the expected message.
struct Fault {
  const char* name;
  std::function<void(Json& manager)> apply;
  // A missing field is reported at the object that lacks it, so the row without a link stops at
  // /internalAd/ads/2.
  const char* path;
  const char* reason;
};

TEST(AdsBadSettings, BrokenAdSettingsStopTheBootSceneWithFileAndPath) {
  const Fault faults[] = {
      {"missing picture",
       [](Json& m) { m["internalAd"]["ads"][0]["sprite"] = "scenes/ads/nowhere.png"; },
       "/internalAd/ads/0/sprite", "nowhere.png"},
      {"entry without a link", [](Json& m) { m["internalAd"]["ads"][2].erase("link"); },
       "/internalAd/ads/2", "missing field link"},
      {"link that is no web address",
       [](Json& m) { m["internalAd"]["ads"][1]["link"] = "file:///etc/passwd"; },
       "/internalAd/ads/1/link", "http"},
      {"banner position", [](Json& m) { m["admob"]["bannerPosition"] = "left"; },
       "/admob/bannerPosition", "expected one of"},
      {"ad mode", [](Json& m) { m["startapp"]["InterstitialAdType"] = "popup"; },
       "/startapp/InterstitialAdType", "expected one of"},
  };
  fs::path assets = fs::temp_directory_path() / ("tp_ads_assets_" + std::to_string(::getpid()));
  fs::path scenario = assets / "wait.scn";
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Starting from a clean copy keeps one row's fault out of the next row's run.
    fs::remove_all(assets);
    fs::copy(fs::path(TINYPHONE_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    fs::path file = assets / "scenes" / "ads.json";
    Json scene = Json::parse(std::ifstream(file));
    Json& components = scene["objects"][0]["components"];
    // The index is part of the reported path; the search relies on the first object having an
    // AdManager.
    size_t index = 0;
    while (components[index]["type"] != "AdManager") ++index;
    fault.apply(components[index]);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(file) << scene.dump(1);
    std::ofstream(scenario) << "wait 1\n";

    auto run = tinyphone_test::RunTinyphone("--headless --assets " + assets.string() +
                                            " --scenario " + scenario.string());
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 2) << err;
    // With AdManager at index 3, the missing picture must be reported at
    // /objects/0/components/3/internalAd/ads/0/sprite.
    std::string where =
        file.string() + ": /objects/0/components/" + std::to_string(index) + fault.path;
    EXPECT_NE(err.find(where), std::string::npos) << err;
    EXPECT_NE(err.find(fault.reason), std::string::npos) << err;
  }
  fs::remove_all(assets);
}

}  // namespace
