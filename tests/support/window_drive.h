// Test helper: how a window test's drive script begins, for a run under xvfb-run on a 540 x 960
// display (window points are canvas points halved): the software renderer, and shell functions
// to tap the window and to answer the grown-up gate from a trace file.
#pragma once

#include <string>

namespace window_drive {

// Defines press X Y, digit D (a key of the gate's pad: 1 2 3 / 4 5 6 / 7 8 9 / 0 from canvas
// (260, 840), 280 across, 180 down), type_number N (two digits) and answer_in FILE (the sum the
// gate's last question in FILE asks for). `press` taps the window $WID.
inline std::string Preamble() {
  return "export SDL_RENDER_DRIVER=software ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0\n"
         "num() { case $1 in two) echo 2;; three) echo 3;; four) echo 4;; five) echo 5;;"
         " six) echo 6;; seven) echo 7;; eight) echo 8;; nine) echo 9;; esac; }\n"
         "answer_in() { set -- $(grep 'gate question' \"$1\" | tail -1 | sed 's/.*What is //;"
         " s/?//'); echo $(( $(num $1) + $(num $3) )); }\n"
         "press() { xdotool mousemove --window $WID $1 $2 click 1; sleep 0.3; }\n"
         "digit() { i=$(( $1 == 0 ? 10 : $1 - 1 )); press $(( (540 + (i % 3 - 1) * 280) / 2 ))"
         " $(( (840 + (i / 3) * 180) / 2 )); }\n"
         "type_number() { digit $(( $1 / 10 )); digit $(( $1 % 10 )); }\n";
}

}  // namespace window_drive
