#include <time.h>

#include "platform/local_time.h"

namespace tarvik {

LocalTime LocalTimeNow() {
  const time_t now = ::time(nullptr);
  struct tm t {};
  if (::localtime_r(&now, &t) == nullptr) ::gmtime_r(&now, &t);  // no time zone known: UTC
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace tarvik
