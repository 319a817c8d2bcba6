// Whether the installed fonts draw a culture's dates and times: a culture whose script no
// font has would show boxes in the status bar, so the status bar shows en-US instead.
#pragma once

#include <string>

namespace device {
class Culture;
}

namespace app {

// Every weekday, month, digit and day period the culture writes in a long date and a short
// time, as one text.
std::string DateAndTimeSample(const device::Culture& culture);

}  // namespace app
