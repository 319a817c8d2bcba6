// Installing like a desktop app: the installed binary finds its assets under its prefix (and
// `--assets` still overrides), and the Debian package carries the entry, the icons and the
// assets in a form the desktop's own validators accept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../scenarios/tinyphone_run.h"
#include "../support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tinyphone_test::HaveTool;
using tinyphone_test::RunCommand;

const fs::path kBuild = fs::path(TINYPHONE_BINARY).parent_path();
const std::string kAppId = "org.tinyphone.Tinyphone";

std::string Quote(const fs::path& p) {
  return "'" + p.string() + "'";
}

TEST(Install, TheInstalledBinaryPlaysTheTourFromItsPrefix) {
  TempDir dir("tp-install");
  fs::path prefix = dir.path() / "usr";
  auto install = RunCommand("cmake --install " + Quote(kBuild) + " --prefix " + Quote(prefix));
  ASSERT_EQ(install.code, 0) << install.err;
  for (const char* file : {"bin/tinyphone", "share/tinyphone/scenes/boot.json",
                           "share/applications/org.tinyphone.Tinyphone.desktop",
                           "share/metainfo/org.tinyphone.Tinyphone.metainfo.xml",
                           "share/icons/hicolor/256x256/apps/org.tinyphone.Tinyphone.png",
                           "share/man/man6/tinyphone.6.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  // Run from elsewhere, so nothing is found through the working folder.
  std::string binary = "cd " + Quote(dir.path()) + " && " + Quote(prefix / "bin/tinyphone");
  std::string tour =
      " --headless --scenario " + Quote(prefix / "share/tinyphone/scenarios/tour.scn");
  auto run = RunCommand(binary + tour);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("1 loaded"), std::string::npos);

  // The assets it uses are the installed ones: break them and it says so, by their path...
  fs::path phone = prefix / "share/tinyphone/scenes/phone.json";
  fs::rename(phone, dir.path() / "phone.json");
  run = RunCommand(binary + tour);
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find(phone.string() + ": cannot read the scene file"), std::string::npos)
      << run.err;
  // ...and --assets still overrides them.
  run = RunCommand(binary + tour + " --assets " + Quote(fs::path(TINYPHONE_SOURCE_DIR) / "assets"));
  EXPECT_EQ(run.code, 0) << run.err;
}

// Packaging is the same for every build; a sanitizer's build would only add its runtime to the
// package's dependencies, so the sanitizer runs leave this to the plain ones.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
TEST(Install, DebianPackage) {
  GTEST_SKIP() << "packaged from the plain builds only";
}
#else
TEST(Install, TheDebianPackageHoldsTheEntryIconsAndAssetsAndPassesItsChecks) {
  for (const char* tool :
       {"cpack", "dpkg-deb", "desktop-file-validate", "appstreamcli", "lintian"}) {
    ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: scripts/install-deps installs it";
  }
  TempDir dir("tp-deb");
  auto pack = RunCommand("cpack --config " + Quote(kBuild / "CPackConfig.cmake") + " -G DEB -B " +
                         Quote(dir.path()));
  ASSERT_EQ(pack.code, 0) << pack.out << pack.err;
  fs::path deb;
  for (auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << pack.out;

  auto list = RunCommand("dpkg-deb -c " + Quote(deb));
  ASSERT_EQ(list.code, 0) << list.err;
  for (const std::string& file : std::vector<std::string>{
           "./usr/bin/tinyphone", "./usr/lib/tinyphone/libtinyphone-probe.so",
           "./usr/share/applications/" + kAppId + ".desktop",
           "./usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png",
           "./usr/share/icons/hicolor/256x256/apps/" + kAppId + ".png",
           "./usr/share/metainfo/" + kAppId + ".metainfo.xml",
           "./usr/share/tinyphone/scenes/phone.json", "./usr/share/tinyphone/scenarios/tour.scn",
           "./usr/share/doc/tinyphone/copyright"}) {
    EXPECT_NE(list.out.find(" " + file + "\n"), std::string::npos) << file;
  }
  // Runtime libraries only: a -dev package among the dependencies would pull in a toolchain.
  auto depends = RunCommand("dpkg-deb -f " + Quote(deb) + " Depends");
  EXPECT_NE(depends.out.find("libsdl2-2.0-0"), std::string::npos) << depends.out;
  EXPECT_NE(depends.out.find("libcpp-httplib"), std::string::npos) << "the probe module's";
  // Loaded when a video first plays, a camera is looked for or a sprite that is not a PNG is
  // first decoded, where dpkg-shlibdeps cannot see.
  for (const char* loaded :
       {"libavformat", "libavcodec", "libswscale", "libavdevice", "libsdl2-image-2.0-0"})
    EXPECT_NE(depends.out.find(loaded), std::string::npos) << loaded << " in " << depends.out;
  EXPECT_EQ(depends.out.find("-dev"), std::string::npos) << depends.out;
  // A video site's page plays through the resolver where it is installed.
  EXPECT_NE(RunCommand("dpkg-deb -f " + Quote(deb) + " Suggests").out.find("yt-dlp"),
            std::string::npos);

  fs::path root = dir.path() / "root";
  ASSERT_EQ(RunCommand("dpkg-deb -x " + Quote(deb) + " " + Quote(root)).code, 0);
  auto entry = RunCommand("desktop-file-validate " +
                          Quote(root / ("usr/share/applications/" + kAppId + ".desktop")));
  EXPECT_EQ(entry.code, 0) << entry.out << entry.err;
  EXPECT_EQ(entry.out, "") << "not even a hint (one main category)";
  // The desktop ties the running window to its entry by the window's class.
  std::string entryText =
      tinyphone_test::ReadFile(root / ("usr/share/applications/" + kAppId + ".desktop"));
  EXPECT_NE(entryText.find("\nStartupWMClass=" + kAppId + "\n"), std::string::npos) << entryText;

  auto meta = RunCommand("appstreamcli validate --no-net " +
                         Quote(root / ("usr/share/metainfo/" + kAppId + ".metainfo.xml")));
  EXPECT_EQ(meta.code, 0) << meta.out << meta.err;

  auto lint = RunCommand("lintian --no-tag-display-limit " + Quote(deb));
  EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
}
#endif

}  // namespace
