// Names for files that must never replace another: a photo saved next to earlier ones, a broken
// store moved aside for inspection. Pure path logic on the calling thread; no desktop/simulated
// pair.
#pragma once

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace device {

// The local time as "YYYYMMDD-HHMMSS": sorts by time and is safe in a file name.
std::string FileTimestamp(std::time_t when = std::time(nullptr));

// The n-th name of a file that never replaces another: "<stem><ext>" for n = 1, then
// "<stem> (n)<ext>" ("Image.png", "Image (2).png", ...).
std::string NumberedName(std::string_view stem, std::string_view ext, int n);
// The same for a file name split at its last dot; ".hidden" and "notes" have no extension.
std::string NumberedName(std::string_view fileName, int n);

// The first of folder/NumberedName(stem, ext, 1), (…, 2), ... that names nothing yet, not even a
// dangling link, and whose name with each of `companions` appended (say "-wal") names nothing
// either. Throws std::runtime_error with one line when the folder cannot be looked into. Between
// this call and the write another writer may take the name: a writer that must not replace creates
// the file exclusively (or links it into place) under NumberedName(…, n) and tries n + 1 when it
// exists, as the gallery stores do.
std::filesystem::path FirstFreePath(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view ext,
                                    std::initializer_list<std::string_view> companions = {});
// The same for a wanted path: "Album/Image.png" gives "Album/Image.png", "Album/Image (2).png"...
std::filesystem::path FirstFreePath(const std::filesystem::path& wanted);

// Where to move an unusable `file` so that it is kept: "<file>.corrupt-<timestamp>", or that
// with " (2)", " (3)"... when earlier ones of the same second are there.
std::filesystem::path MovedAsidePath(const std::filesystem::path& file,
                                     std::initializer_list<std::string_view> companions = {});

}  // namespace device
