/*
 * Takes the local wall-clock time from Windows, dropping weekday and milliseconds.
 */
#include <windows.h>

#include "platform/local_time.h"

namespace tarvik {

LocalTime LocalTimeNow() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace tarvik
