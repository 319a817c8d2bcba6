/*
 * Plays nothing by itself: it keeps a list of open sessions and, when told of a moment, passes it
 * to each one's listener. Open hands out a session that puts itself on the list, and its
 * destructor takes it off. Report walks a copy of that list and calls Raise, which updates the
 * session's state first and calls the listener last.
 */
#include "platform/video/simulated_video_backend.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/sprite.h"

namespace video {

namespace {

// Bright bars of a test card, made once.
std::shared_ptr<const ui::Sprite> TestCard() {
  static const std::shared_ptr<const ui::Sprite> card = [] {
    constexpr int kWidth = 320, kHeight = 180;
    static const uint8_t kBars[][3] = {{255, 64, 64}, {255, 170, 0},  {255, 230, 40},
                                       {60, 200, 90}, {40, 170, 255}, {150, 90, 255}};
    auto sprite = std::make_shared<ui::Sprite>();
    sprite->name = "simulated video";
    sprite->width = kWidth;
    sprite->height = kHeight;
    sprite->pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Integer division splits the width into six bars: x = 53 gives 318 / 320 = 0, x = 54
        // gives 324 / 320 = 1, and the last, x = 319, gives 5, so the index stays inside kBars.
        const uint8_t* bar = kBars[x * 6 / kWidth];
        uint8_t* px = &sprite->pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        px[0] = bar[0];
        px[1] = bar[1];
        px[2] = bar[2];
        px[3] = 255;
      }
    }
    return std::shared_ptr<const ui::Sprite>(std::move(sprite));
  }();
  return card;
}

}  // namespace

// Owned jointly by the backend and its sessions, so a session destroyed after the backend still
// has a list to leave. The pointers in it own nothing.
struct SimulatedVideoBackend::Shared {
  std::vector<Session*> open;
};

class SimulatedVideoBackend::Session final : public VideoSession {
 public:
  Session(std::shared_ptr<Shared> shared, SessionEvents events)
      : shared_(std::move(shared)), events_(std::move(events)) {
    shared_->open.push_back(this);
  }
  ~Session() override { std::erase(shared_->open, this); }

  void SetPaused(bool paused) override { paused_ = paused; }
  bool paused() const override { return paused_; }
  void Update() override {}
  std::shared_ptr<VideoPicture> picture() const override { return picture_; }

  void Raise(Moment moment) {
    // A listener may close this very session: nothing of it is touched after the call.
    std::function<void()> call;
    switch (moment) {
      case Moment::Started:
        if (!picture_) {
          const ui::Sprite& card = *TestCard();
          // Show swaps buffers with its argument, so it gets a copy; the card itself is shared by
          // all sessions.
          std::vector<uint8_t> pixels = card.pixels;
          picture_ = std::make_shared<VideoPicture>();
          picture_->Show(card.width, card.height, pixels);
        }
        paused_ = false;
        // The state is set before the listener runs, so a listener that asks paused() gets the new
        // answer. Finished changes neither the flag nor the picture.
        call = events_.started;
        break;
      case Moment::Paused:
        paused_ = true;
        call = events_.paused;
        break;
      case Moment::Finished:
        call = events_.finished;
        break;
    }
    if (call) call();
  }

 private:
  std::shared_ptr<Shared> shared_;
  SessionEvents events_;
  std::shared_ptr<VideoPicture> picture_;
  bool paused_ = false;
};

SimulatedVideoBackend::SimulatedVideoBackend() : shared_(std::make_shared<Shared>()) {}

SimulatedVideoBackend::~SimulatedVideoBackend() = default;

std::unique_ptr<VideoSession> SimulatedVideoBackend::Open(const std::string&, Quality,
                                                          SessionEvents events) {
  return std::make_unique<Session>(shared_, std::move(events));
}

void SimulatedVideoBackend::Report(Moment moment) {
  // A listener may close a session (or open one): raise on those open now that still are.
  std::vector<Session*> now = shared_->open;
  for (Session* session : now) {
    // A pointer from the copy may be dangling by now, so it is only compared until it is found in
    // the live list.
    if (std::find(shared_->open.begin(), shared_->open.end(), session) != shared_->open.end())
      session->Raise(moment);
  }
}

size_t SimulatedVideoBackend::OpenSessions() const {
  return shared_->open.size();
}

}  // namespace video
