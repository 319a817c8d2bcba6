/*
 * Cleans a copy of the message byte by byte, then sends that one line to the trace and, if asked,
 * stderr.
 */
#include "platform/device/device_log.h"

#include <cstdio>
#include <string>

#include "platform/engine/trace.h"

namespace device {

void DeviceLog::Write(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    // Without the cast, UTF-8 bytes would be negative where char is signed, and be blanked too.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  trace_.Write("log", line);
  if (echoToStderr_) std::fprintf(stderr, "log: %s\n", line.c_str());
}

}  // namespace device
