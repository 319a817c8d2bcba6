// The desktop permission service: answers from the user's choices, kept in their own file in
// the data folder across runs; the dialog is asked only when a question is still open.
#include "platform/device/desktop_permission_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace device {
namespace {

namespace fs = std::filesystem;
constexpr const char* kCamera = "android.permission.CAMERA";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Host : engine::Component {
  bool WantsFrame() const override { return false; }
};

engine::Routine Await(engine::AwaitableRequest<PermissionAnswer> request,
                      std::optional<PermissionAnswer>* out) {
  *out = co_await request;
}

struct Prompted {
  std::string name;
  std::function<void(PermissionChoice)> answer;
};

class DesktopPermissions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tp_perm_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    world_.trace().KeepLines(true);
    host_ = &world_.CreateRoot("host").AddComponent<Host>();
  }
  // What the request completes with, once the frames have passed it on.
  std::optional<PermissionAnswer> Result(DesktopPermissionService& service,
                                         engine::AwaitableRequest<PermissionAnswer> request) {
    std::optional<PermissionAnswer> out;
    host_->StartRoutine(Await(request, &out));
    service.Tick(world_.time());
    world_.Frame();
    return out;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<DesktopPermissionService> Open() {
    auto service = std::make_unique<DesktopPermissionService>(
        dir_, [this](std::string line) { logs_.push_back(line); }, &world_.trace());
    service->SetPrompt([this](const std::string& name, auto answer) {
      prompts_.push_back({name, std::move(answer)});
    });
    return service;
  }
  // Requests and answers with `choice` in the dialog; returns what the request completed with.
  PermissionAnswer RequestAnswering(DesktopPermissionService& service, PermissionChoice choice) {
    size_t before = prompts_.size();
    auto request = service.Request(kCamera);
    EXPECT_EQ(prompts_.size(), before + 1);
    prompts_.back().answer(choice);
    return Result(service, request).value_or(PermissionAnswer::Granted);
  }

  engine::World world_;
  Host* host_ = nullptr;
  fs::path dir_;
  std::vector<std::string> logs_;
  std::vector<Prompted> prompts_;
};

// No refusal is for good: the one at the window may be the child. A request after any number
// of refusals, in this run or a later one, asks again; an earlier version's "never" in the
// file reads as a refusal.
TEST_F(DesktopPermissions, EveryRequestAfterARefusalAsksAgainAcrossRuns) {
  {
    auto service = Open();
    EXPECT_EQ(service->Check(kCamera), PermissionAnswer::ShouldAsk);  // never asked yet
    EXPECT_EQ(RequestAnswering(*service, PermissionChoice::Refuse), PermissionAnswer::ShouldAsk);
    EXPECT_EQ(RequestAnswering(*service, PermissionChoice::Refuse), PermissionAnswer::ShouldAsk);
    EXPECT_EQ(service->Check(kCamera), PermissionAnswer::ShouldAsk);
  }
  EXPECT_EQ(ReadFile(dir_ / "permissions.txt"), "android.permission.CAMERA refused\n");
  auto service = Open();  // a later run of the app
  EXPECT_EQ(RequestAnswering(*service, PermissionChoice::Allow), PermissionAnswer::Granted);
  EXPECT_EQ(prompts_.size(), 3u);

  std::ofstream(dir_ / "permissions.txt") << "android.permission.CAMERA never\n";
  auto older = Open();
  EXPECT_EQ(older->Check(kCamera), PermissionAnswer::ShouldAsk);
  EXPECT_EQ(RequestAnswering(*older, PermissionChoice::Refuse), PermissionAnswer::ShouldAsk);
  EXPECT_TRUE(logs_.empty()) << logs_.front();
  // Apart from the preferences, and readable by nobody else.
  EXPECT_EQ(service->File(), dir_ / "permissions.txt");
  EXPECT_EQ(fs::status(service->File()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DesktopPermissions, AllowedOnceStaysGrantedAndRequestsWhileAskingShareOneDialog) {
  auto service = Open();
  auto first = service->Request(kCamera);
  auto second = service->Request(kCamera);
  ASSERT_EQ(prompts_.size(), 1u);
  prompts_[0].answer(PermissionChoice::Allow);
  EXPECT_EQ(Result(*service, first), PermissionAnswer::Granted);
  EXPECT_TRUE(second.IsDone());
  // Granted: answered without asking.
  EXPECT_EQ(Result(*service, service->Request(kCamera)), PermissionAnswer::Granted);
  EXPECT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(Open()->Check(kCamera), PermissionAnswer::Granted);
}

TEST_F(DesktopPermissions, DamagedFileAndOddNamesAreRefusedWithALine) {
  std::ofstream(dir_ / "permissions.txt") << "android.permission.CAMERA granted\n"
                                          << "garbage\n"
                                          << "android.permission.RECORD_AUDIO maybe\n";
  auto service = Open();
  EXPECT_EQ(service->Check(kCamera), PermissionAnswer::Granted);
  EXPECT_EQ(service->Check("android.permission.RECORD_AUDIO"), PermissionAnswer::ShouldAsk);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("permissions.txt:2: 2 line(s) not permission answers"), std::string::npos)
      << logs_[0];

  // A name that would break the file's lines is never shown nor stored.
  EXPECT_EQ(Result(*service, service->Request("bad name\nandroid.permission.CAMERA granted")),
            PermissionAnswer::Denied);
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(logs_.size(), 2u);
}

// Whatever stands where the answers should be: read without blocking, one line, and every
// answer back to its default.
TEST_F(DesktopPermissions, AnythingButASmallRegularFileIsOneLineAndDefaults) {
  fs::path file = dir_ / "permissions.txt";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string logged;
  };
  const Case cases[] = {
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "is not a regular file"},
      {"a folder", [&] { fs::create_directory(file); }, "is not a regular file"},
      {"200000 bad lines",
       [&] {
         std::ofstream out(file);
         for (int i = 0; i < 200000; ++i) out << "x\n";
       },
       "too large"},
      {"bad lines late in the file",
       [&] { std::ofstream(file) << std::string(2000, '\n') + "x\ny\n"; }, ":2001: 2 line(s)"},
  };
  for (const auto& c : cases) {
    fs::remove_all(file);
    logs_.clear();
    c.make();
    auto service = Open();
    EXPECT_EQ(service->Check(kCamera), PermissionAnswer::ShouldAsk) << c.name;
    ASSERT_EQ(logs_.size(), 1u) << c.name;
    EXPECT_NE(logs_[0].find(c.logged), std::string::npos) << c.name << ": " << logs_[0];
  }
}

}  // namespace
}  // namespace device
