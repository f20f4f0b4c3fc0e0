#pragma once
// Values for tests. Their longer texts are kept in one arena that lasts as long as the
// test program, so a value made here may go into any model.

#include <cstdint>
#include <string_view>

#include "dataset/model.h"

namespace tarvik::testing {

inline ModelArena& TestArena() {
  static ModelArena* texts = new ModelArena();
  return *texts;
}

inline TDSValue IntValue(std::int32_t x) { return TDSValue::Integer(x); }
inline TDSValue FloatValue(float x) { return TDSValue::Float(x); }
inline TDSValue TextValue(std::string_view s) { return TDSValue::Text(s, TestArena()); }

}  // namespace tarvik::testing
