#pragma once
// One value of a data set's rows.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dataset/arena.h"

namespace tarvik {

// Value kinds in memory. A text is kind 3 here but tag byte 16 in the file.
enum : std::uint8_t { vkNone = 0, vkInteger = 1, vkFloat = 2, vkString = 3, vkOpaque = 4 };

// One typed value, 16 bytes. Of its four fields (kind, integer, float, text) only the one
// that belongs to the kind is kept: the integer of a kind-1 value, the float of a kind-2 value
// (bit for bit), the text of a kind-3 value. The others read as 0, 0.0 and the empty text,
// as the reader leaves them, and a write to one of them is not kept: nothing writes or
// shows a field that does not belong to the value's kind.
class TDSValue {
 public:
  TDSValue() = default;

  static TDSValue Integer(std::int32_t x) {
    TDSValue v;
    v.kind_ = vkInteger;
    v.word_ = static_cast<std::uint32_t>(x);
    return v;
  }
  static TDSValue Float(float x) {
    TDSValue v;
    v.kind_ = vkFloat;
    v.word_ = std::bit_cast<std::uint32_t>(x);
    return v;
  }
  static TDSValue Text(std::string_view s, ModelArena& arena) {
    TDSValue v;
    v.kind_ = vkString;
    v.PutText(s, arena);
    return v;
  }
  // A text whose bytes stay where they are for as long as the value is used: a data set's
  // kept bytes. Nothing is copied.
  static TDSValue TextIn(std::string_view lasting) {
    TDSValue v;
    v.kind_ = vkString;
    v.word_ = static_cast<std::uint32_t>(lasting.size());
    if (lasting.size() <= kInlineText) {
      if (!lasting.empty()) std::memcpy(v.inline_, lasting.data(), lasting.size());
    } else {
      v.text_ = lasting.data();
    }
    return v;
  }
  static TDSValue Opaque() {
    TDSValue v;
    v.kind_ = vkOpaque;
    return v;
  }
  // Any kind code, with no field set: what a model may hold besides the five kinds.
  static TDSValue OfKind(std::uint8_t kind) {
    TDSValue v;
    v.kind_ = kind;
    return v;
  }

  std::uint8_t Kind() const { return kind_; }
  std::int32_t IntValue() const { return kind_ == vkInteger ? static_cast<std::int32_t>(word_) : 0; }
  float FloatValue() const { return kind_ == vkFloat ? std::bit_cast<float>(word_) : 0.0f; }
  std::string_view StrValue() const {
    if (kind_ != vkString) return {};
    return word_ <= kInlineText ? std::string_view(inline_, word_) : std::string_view(text_, word_);
  }

  // The field writes of registration: each changes its field and keeps the kind.
  void SetIntValue(std::int32_t x) {
    if (kind_ == vkInteger) word_ = static_cast<std::uint32_t>(x);
  }
  void SetFloatValue(float x) {
    if (kind_ == vkFloat) word_ = std::bit_cast<std::uint32_t>(x);
  }
  // The new text is kept in arena (texts of up to 8 bytes sit in the value itself).
  void SetStrValue(std::string_view s, ModelArena& arena) {
    if (kind_ == vkString) PutText(s, arena);
  }

  bool operator==(const TDSValue& o) const {
    return kind_ == o.kind_ && (kind_ == vkString ? StrValue() == o.StrValue() : word_ == o.word_);
  }

 private:
  static constexpr std::uint32_t kInlineText = 8;

  void PutText(std::string_view s, ModelArena& arena) {
    word_ = static_cast<std::uint32_t>(s.size());
    if (s.size() <= kInlineText) {
      // s may be this value's own text
      if (!s.empty()) std::memmove(inline_, s.data(), s.size());
    } else {
      text_ = arena.Keep(s.data(), s.size());
    }
  }

  std::uint8_t kind_ = vkNone;
  std::uint32_t word_ = 0;  // the integer, the float's bits or the text's length
  union {
    const char* text_ = nullptr;  // a longer text, in an arena
    char inline_[kInlineText];    // a short one
  };
};
static_assert(sizeof(TDSValue) == 16);

}  // namespace tarvik
