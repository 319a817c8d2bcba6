// Entry point of the asset generator: makes every sprite and sound (or only those whose file
// names contain one of the given words) and writes them under assets/, in parallel.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jobs.h"
#include "video_clips.h"

namespace {

namespace fs = std::filesystem;

// Sprites, icons, sounds and videos are all reduced to this one form, so the workers can take them
// from a single list without knowing the kind.
struct Task {
  std::string file;
  std::function<std::string()> run;  // returns an empty string or a one-line error
};

// A word may match anywhere in the name, so "icon_" picks all the app icons. With no words,
// everything is wanted.
bool Wanted(const std::string& file, const std::vector<std::string>& words) {
  if (words.empty()) return true;
  return std::any_of(words.begin(), words.end(),
                     [&file](const std::string& w) { return file.find(w) != std::string::npos; });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  const fs::path sprites = "assets/sprites";
  const fs::path sounds = "assets/sounds";
  // This has to come before the folders are made, because create_directories would create a
  // missing assets/ wherever the program was started.
  if (!fs::is_directory("assets")) {
    std::fprintf(stderr, "make_assets: no assets/ folder here; run it from the repository root\n");
    return 2;
  }
  for (const fs::path& dir : {sprites, sounds}) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "make_assets: cannot create %s: %s\n", dir.string().c_str(),
                   ec.message().c_str());
      return 1;
    }
  }

  std::vector<Task> tasks;
  using namespace tinyphone::assets;
  for (auto group : {ShellSprites, IconSprites, HouseAdSprites, ControlSprites, CameraSprites,
                     PictureSprites, GameCoverSprites}) {
    for (SpriteJob& job : group()) {
      if (!Wanted(job.file, words)) continue;
      fs::path path = sprites / job.file;
      // The closure holds its own copies of make and path, since the job list is gone by the time
      // a worker runs it. Nothing is drawn until then.
      tasks.push_back({job.file, [make = job.make, path] { return make().SavePng(path); }});
    }
  }
  const fs::path icons = "data/icons";
  for (SpriteJob& job : AppIconSprites()) {
    if (!Wanted(job.file, words)) continue;
    fs::path path = icons / job.file;
    tasks.push_back({job.file, [make = job.make, path] {
                       std::error_code ec;
                       // App icon names contain folders, so the parent has to be made before the
                       // file can be written.
                       fs::create_directories(path.parent_path(), ec);
                       return make().SavePng(path);
                     }});
  }
  for (auto group : {ShellSounds, MusicTracks}) {
    for (SoundJob& job : group()) {
      if (!Wanted(job.file, words)) continue;
      fs::path path = sounds / job.file;
      tasks.push_back({job.file, [make = job.make, path, title = job.title] {
                         return path.extension() == ".ogg" ? make().SaveOgg(path, title)
                                                           : make().SaveWav(path);
                       }});
    }
  }
  for (VideoJob& job : VideoClips()) {
    if (!Wanted(job.file, words)) continue;
    // An empty name has to stay an empty path; joined to the sprites folder it would name the
    // folder itself.
    fs::path still = job.stillFile.empty() ? fs::path() : sprites / job.stillFile;
    fs::create_directories(fs::path(job.file).parent_path());
    tasks.push_back({job.file, [job, still] { return EncodeVideo(job, job.file, still); }});
  }
  if (tasks.empty()) {
    std::fprintf(stderr, "make_assets: no asset name matches the given words\n");
    return 2;
  }

  std::atomic<size_t> nextTask{0};
  std::atomic<int> failures{0};
  std::mutex printing;
  auto worker = [&] {
    // The atomic increment hands each index to one worker only. The task list no longer changes
    // once the threads start, so reading it needs no lock.
    for (size_t i = nextTask++; i < tasks.size(); i = nextTask++) {
      std::string error = tasks[i].run();
      // Taken after the work is done, so the workers take turns only for printing.
      std::lock_guard lock(printing);
      if (error.empty()) {
        std::printf("made %s\n", tasks[i].file.c_str());
      } else {
        // A failure is counted and the remaining tasks still run.
        ++failures;
        std::fprintf(stderr, "make_assets: %s\n", error.c_str());
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown; the clamp then still gives one
  // worker.
  unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::jthread> threads;
  for (unsigned i = 0; i < count; ++i) threads.emplace_back(worker);
  // Destroying a jthread joins it, so this waits for all the workers. The failure count is final
  // only after this line.
  threads.clear();
  if (failures > 0) {
    std::fprintf(stderr, "make_assets: %d of %zu files failed\n", failures.load(), tasks.size());
    return 1;
  }
  std::printf("make_assets: %zu files written\n", tasks.size());
  return 0;
}
