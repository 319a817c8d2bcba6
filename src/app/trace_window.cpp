/*
 * Keeps trace lines in arrival order for checks that search them by substring. The sink registered
 * with the trace formats each line and hands it to Add, which stores it unless the table of
 * awaited texts rules it out. Await and Done keep a count per text in that table; Match consumes
 * the queue and Find only reads it. One mutex guards both queue and table.
 */
#include "app/trace_window.h"

#include <algorithm>

#include "platform/engine/trace.h"

namespace app {

TraceWindow::TraceWindow(engine::Trace& trace)
    : trace_(trace),
      sink_(trace.AddSink([this](const engine::TraceLine& line) { Add(line.Format()); })) {}

TraceWindow::~TraceWindow() {
  trace_.RemoveSink(sink_);
}

void TraceWindow::Await(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!awaited_) awaited_.emplace();
  auto it = awaited_->find(text);
  if (it == awaited_->end()) it = awaited_->emplace(std::string(text), 0).first;
  ++it->second;
}

void TraceWindow::Done(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!awaited_) return;
  // The map stays engaged once its last text is erased, and with no entries Add drops every new
  // line. An unknown text is ignored.
  if (auto it = awaited_->find(text); it != awaited_->end() && --it->second <= 0)
    awaited_->erase(it);
}

void TraceWindow::Add(std::string line) {
  std::lock_guard lock(mutex_);
  // A long walk writes hundreds of megabytes of lines; what no check to come looks for can
  // never be matched, and dropping it changes neither what matches nor the order.
  if (awaited_ && std::none_of(awaited_->begin(), awaited_->end(), [&](const auto& entry) {
        return line.find(entry.first) != std::string::npos;
      })) {
    return;
  }
  lines_.push_back(std::move(line));
}

bool TraceWindow::Match(std::string_view text) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  });
  if (it == lines_.end()) return false;
  // `it + 1` takes the matched line too: with lines A, B, C a match on B leaves only C for the
  // next check.
  lines_.erase(lines_.begin(), it + 1);
  return true;
}

std::optional<std::string> TraceWindow::Find(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return line;
  }
  return std::nullopt;
}

size_t TraceWindow::Retained() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

}  // namespace app
