/*
 * Locates the probe module relative to the running executable and resolves its entry point through
 * LoadOnce, so callers get either a callable function or null.
 */
#include "platform/net/http_probe.h"

#include <filesystem>

#include "platform/codecs/shared_library.h"

namespace net {

namespace {

constexpr const char* kModule = "libtinyphone-probe.so";

struct ProbeModule {
  TpHttpProbe probe = nullptr;
};

codecs::LibraryLoad<ProbeModule> LoadModule() {
  namespace fs = std::filesystem;
  codecs::LibraryLoad<ProbeModule> loaded;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec).parent_path();
  fs::path path = exe / kModule;
  // The copy beside the binary wins; otherwise the path climbs out of the binary's directory, and
  // lexically_normal below folds "bin/.." away.
  if (!fs::exists(path, ec)) path = exe / ".." / TINYPHONE_MODULE_DIR / kModule;
  std::string file = path.lexically_normal().string();
  codecs::SharedLibrary(file.c_str(), loaded.error)
      .Find("tinyphone_http_probe", loaded.functions.probe);
  return loaded;
}

}  // namespace

TpHttpProbe LoadHttpProbe(std::string* error) {
  const ProbeModule* module = codecs::LoadOnce<LoadModule>(error);
  return module ? module->probe : nullptr;
}

}  // namespace net
