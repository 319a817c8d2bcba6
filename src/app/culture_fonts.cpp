#include "app/culture_fonts.h"

#include "platform/device/culture.h"
#include "platform/device/local_date_time.h"

namespace app {

std::string DateAndTimeSample(const device::Culture& culture) {
  std::string sample;
  // 1 to 7 January 2024 run Monday to Sunday; the first of each month names every month.
  for (int day = 1; day <= 7; ++day)
    sample += culture.FormatLongDate({2024, 1, day, 1, 0, 0}) + "\n";
  for (int month = 2; month <= 12; ++month)
    sample += culture.FormatLongDate({2024, month, 1, 0, 0, 0}) + "\n";
  sample += culture.FormatShortTime({2024, 1, 1, 9, 58, 0}) + "\n";
  sample += culture.FormatShortTime({2024, 1, 1, 23, 47, 0});
  return sample;
}

}  // namespace app
