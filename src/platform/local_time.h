#pragma once
// The wall-clock time where the player is, for names a player reads ("Applied 2026-12-18
// 10:22"). Each backend asks its own system.

namespace tarvik {

struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

LocalTime LocalTimeNow();

}  // namespace tarvik
