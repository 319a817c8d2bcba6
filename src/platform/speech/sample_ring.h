// A single-producer, single-consumer ring of samples between an audio thread and the main
// thread. Neither side locks or waits: a full ring drops the newest samples and counts them.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace speech {

class SampleRing {
 public:
  // Room for at least `capacity` samples.
  explicit SampleRing(size_t capacity)
      : buffer_(std::bit_ceil(capacity < 2 ? size_t{2} : capacity)), mask_(buffer_.size() - 1) {}

  // Producer only. Returns how many samples fitted.
  size_t Write(std::span<const float> samples) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    const size_t room = buffer_.size() - (head - tail);
    const size_t n = samples.size() < room ? samples.size() : room;
    for (size_t i = 0; i < n; ++i) buffer_[(head + i) & mask_] = samples[i];
    head_.store(head + n, std::memory_order_release);
    if (n < samples.size()) dropped_.fetch_add(samples.size() - n, std::memory_order_relaxed);
    return n;
  }

  // Consumer only. Appends everything written so far to `out`.
  void ReadAll(std::vector<float>& out) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    out.reserve(out.size() + (head - tail));
    for (size_t i = tail; i != head; ++i) out.push_back(buffer_[i & mask_]);
    tail_.store(head, std::memory_order_release);
  }

  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  std::vector<float> buffer_;
  const size_t mask_;
  alignas(64) std::atomic<size_t> head_{0};  // samples ever written
  alignas(64) std::atomic<size_t> tail_{0};  // samples ever read
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace speech
