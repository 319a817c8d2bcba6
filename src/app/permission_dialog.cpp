/*
 * Puts permission requests to the grown-up gate one at a time: Ask queues them, ShowNext hands the
 * front one to the gate, and Close delivers the outcome and moves on.
 */
#include "app/permission_dialog.h"

#include <utility>

#include "app/grown_up_gate.h"

namespace app {

// A permission not listed here still gets a sentence: "May Tinyphone use this?".
std::string PermissionDialog::Question(const std::string& permission) {
  std::string what = "this";
  if (permission == "android.permission.CAMERA")
    what = "the camera";
  else if (permission == "android.permission.RECORD_AUDIO")
    what = "the microphone";
  else if (permission == "android.permission.WRITE_EXTERNAL_STORAGE")
    what = "your photos and files";
  return "May Tinyphone use " + what + "?";
}

void PermissionDialog::Ask(const std::string& permission, Answer answer) {
  waiting_.push_back({permission, std::move(answer)});
  if (!showing()) ShowNext();
}

void PermissionDialog::ShowNext() {
  if (waiting_.empty()) return;
  Question_ q = std::move(waiting_.front());
  waiting_.pop_front();
  current_ = std::move(q.answer);
  // Whoever sits at the window may be the child: only the gate's answer allows.
  std::weak_ptr<int> life = life_;
  // The gate can hold this callback after the dialog is gone; life_ ends with the dialog, so the
  // lock then fails before Close is reached.
  gate_.Decide("permission " + q.permission, Question(q.permission), [this, life](bool passed) {
    if (life.lock())
      Close(passed ? device::PermissionChoice::Allow : device::PermissionChoice::Refuse);
  });
}

void PermissionDialog::Close(device::PermissionChoice choice) {
  // Emptied before the call, so no answer is delivered twice.
  Answer answer = std::exchange(current_, nullptr);
  if (answer) answer(choice);
  ShowNext();
}

}  // namespace app
