/*
 * Walks two data sets side by side to the first place where they differ, and scans a single one
 * for car-table rows longer than their built-in part. The comparison goes from the header to the
 * table count, then through each table block, its rows and their values. A step that finds a
 * difference stores it in found_ and returns true, which ends the walk. kTableLayouts and
 * IsSharedRow decide whether a row is compared whole or over its first B values.
 */
#include "registration/built_in_part.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string_view>

#include "registration/registration_rules.h"
#include "util/escaped_text.h"

namespace tarvik {

namespace {

// B of a car table, or none for a table registration leaves alone.
std::optional<std::int32_t> BuiltInCount(std::int32_t table) {
  for (const TableLayout& layout : kTableLayouts) {
    if (layout.table == table) return layout.builtIn;
  }
  return std::nullopt;
}

// A text as a message shows it: in double quotes, unprintable bytes as \xNN, a long one cut.
std::string Shown(std::string_view s) {
  constexpr std::size_t kLongest = 60;
  std::string out = EscapedText(s.substr(0, kLongest), "\\x%02X");
  // The cut is made before escaping, so the limit counts bytes of the text itself and no \xNN is
  // split. The dots go in before the closing quote.
  if (s.size() > kLongest) out.insert(out.size() - 1, "...");
  return out;
}

std::string Shown(const TDSValue& v) {
  switch (v.Kind()) {
    case vkInteger: return "int " + std::to_string(v.IntValue());
    case vkFloat: {
      char buf[64];
      // Nine significant digits tell any two finite floats apart; the bit pattern also does so for
      // NaNs. 2.5 gives "float 2.5 (0x40200000)".
      std::snprintf(buf, sizeof buf, "float %.9g (0x%08X)", static_cast<double>(v.FloatValue()),
                    std::bit_cast<std::uint32_t>(v.FloatValue()));
      return buf;
    }
    case vkString: return "text " + Shown(v.StrValue());
    case vkOpaque: return "opaque";
    default: return "none";
  }
}

class Comparison {
 public:
  Comparison(const DataSet& a, const DataSet& b) : a_(a), b_(b) {}

  std::optional<BuiltInDifference> Run() {
    // The header is kept whole, its table count (byte 8) among it: said as the table count.
    for (std::size_t i = 0; i < kDSHeaderSize; ++i) {
      if (i == format::kHeaderTableCount) continue;
      if (a_.DSHeader[i] != b_.DSHeader[i]) {
        char first[8], second[8];
        std::snprintf(first, sizeof first, "0x%02X", a_.DSHeader[i]);
        std::snprintf(second, sizeof second, "0x%02X", b_.DSHeader[i]);
        return BuiltInDifference{.headerByte = static_cast<std::int32_t>(i), .first = first, .second = second};
      }
    }
    // Must come before the loop, which indexes both data sets up to the count of a_. The empty
    // place leaves table at 0, so Where() gives the field alone.
    if (Differ({}, "table count", a_.DSTableCount, b_.DSTableCount)) return found_;
    for (std::int32_t t = 1; t <= a_.DSTableCount; ++t) {
      if (CompareTable(t)) return found_;
    }
    return std::nullopt;
  }

 private:
  // Takes the place by value, so a caller can pass the same one to a whole chain of checks. Joined
  // by ||, the chain stops at the first difference, and found_ is not overwritten by a later one.
  bool Differ(BuiltInDifference at, const char* field, std::int64_t a, std::int64_t b) {
    if (a == b) return false;
    at.field = field;
    at.first = std::to_string(a);
    at.second = std::to_string(b);
    found_ = std::move(at);
    return true;
  }
  bool Differ(BuiltInDifference at, const char* field, std::string_view a, std::string_view b) {
    if (a == b) return false;
    at.field = field;
    at.first = Shown(a);
    at.second = Shown(b);
    found_ = std::move(at);
    return true;
  }

  bool CompareTable(std::int32_t t) {
    const TDSTable& ta = a_.DSTables[t];
    const TDSTable& tb = b_.DSTables[t];
    const BuiltInDifference at{.table = t};
    if (Differ(at, "id", ta.Id, tb.Id) || Differ(at, "label", ta.Label, tb.Label) ||
        Differ(at, "VAiC byte", ta.VAiCByte, tb.VAiCByte) || Differ(at, "condition count", ta.CondCount, tb.CondCount)) {
      return true;
    }
    for (int c = 1; c <= ta.CondCount; ++c) {
      // The temporary string lives until the call returns, and Differ copies the name into the
      // field, so the pointer is not kept.
      if (Differ(at, ("condition " + std::to_string(c)).c_str(), ta.Conds[c], tb.Conds[c])) return true;
    }
    if (Differ(at, "row count", ta.RowCount, tb.RowCount)) return true;
    const std::optional<std::int32_t> builtIn = BuiltInCount(t);
    for (std::int32_t r = 1; r <= ta.RowCount; ++r) {
      // Row 29 of table 8 is compared whole, value count included, while row 2 of that table is
      // compared over its first 6 values.
      if (CompareRow(t, r, builtIn && !IsSharedRow(t, r) ? builtIn : std::nullopt)) return true;
    }
    return false;
  }

  // builtIn: the row's built-in values, in a row registration appends to; none for a row
  // kept whole.
  bool CompareRow(std::int32_t t, std::int32_t r, std::optional<std::int32_t> builtIn) {
    const TDSRow& ra = a_.DSRows[t][r];
    const TDSRow& rb = b_.DSRows[t][r];
    const BuiltInDifference at{.table = t, .row = r};
    // One test of the whole block spares equal rows the checks by field, which serve to name what
    // differs.
    const bool sameBlock = ra.Id == rb.Id && ra.VAiUByte == rb.VAiUByte && ra.Texts() == rb.Texts();
    if (!sameBlock && (Differ(at, "id", ra.Id, rb.Id) || Differ(at, "label", ra.Label(), rb.Label()) ||
        Differ(at, "VAiU byte", ra.VAiUByte, rb.VAiUByte) || Differ(at, "VASM text", ra.VASMText(), rb.VASMText()) ||
        Differ(at, "VAST text", ra.VASTText(), rb.VASTText()) || Differ(at, "VAIC text", ra.VAICText(), rb.VAICText()) ||
        Differ(at, "VASC text", ra.VASCText(), rb.VASCText()))) {
      return true;
    }
    const ValueList& va = a_.DSValues[t][r];
    const ValueList& vb = b_.DSValues[t][r];
    // Rows read as they were written compare as bytes, without decoding their values.
    if (ra.ValueCount == rb.ValueCount && va.KeptAsRead() && vb.KeptAsRead() && va == vb) return false;
    if (!builtIn) {
      if (Differ(at, "value count", ra.ValueCount, rb.ValueCount)) return true;
      for (std::int32_t v = 1; v <= ra.ValueCount; ++v) {
        if (!(va[v] == vb[v])) return DifferAt(t, r, v, &va[v], &vb[v]);
      }
      return false;
    }
    // Registration fills a row short of its built-in values up with empty values, which
    // the writer writes as opaque ones.
    for (std::int32_t v = 1; v <= *builtIn; ++v) {
      const TDSValue* a = v <= ra.ValueCount ? &va[v] : nullptr;
      const TDSValue* b = v <= rb.ValueCount ? &vb[v] : nullptr;
      if (IsFilling(a) && IsFilling(b)) continue;
      if (a && b && *a == *b) continue;
      return DifferAt(t, r, v, a, b);
    }
    return false;
  }

  static bool IsFilling(const TDSValue* v) { return !v || v->Kind() == vkNone || v->Kind() == vkOpaque; }

  // a or b null: the row holds no such value.
  bool DifferAt(std::int32_t t, std::int32_t r, std::int32_t v, const TDSValue* a, const TDSValue* b) {
    found_ = BuiltInDifference{
        .table = t, .row = r, .value = v, .first = a ? Shown(*a) : "no value", .second = b ? Shown(*b) : "no value"};
    return true;
  }

  const DataSet& a_;
  const DataSet& b_;
  BuiltInDifference found_;
};

}  // namespace

std::string BuiltInDifference::Where() const {
  // Tested first because a header difference leaves table at 0, which would otherwise read as the
  // table count.
  if (headerByte >= 0) return "header byte " + std::to_string(headerByte);
  if (table == 0) return field;
  std::string where = "table " + std::to_string(table);
  if (row > 0) where += ", row " + std::to_string(row);
  if (value > 0) where += ", value " + std::to_string(value);
  if (!field.empty()) where += ", " + field;
  return where;
}

std::optional<BuiltInDifference> FirstBuiltInDifference(const DataSet& first, const DataSet& second) {
  return Comparison(first, second).Run();
}

std::optional<RegisteredEntries> FirstRegisteredEntries(const DataSet& ds) {
  for (const TableLayout& layout : kTableLayouts) {
    // Stopping here relies on kTableLayouts being in ascending table order, as does finding the
    // first row in file order.
    if (layout.table > ds.DSTableCount) break;
    const TDSTable& table = ds.DSTables[layout.table];
    for (std::int32_t r = 1; r <= table.RowCount; ++r) {
      // Shared rows may hold more than B values with no car registered: row 29 of table 8 with 10
      // values would otherwise be reported against B = 6.
      if (IsSharedRow(layout.table, r)) continue;
      const std::int32_t values = ds.DSRows[layout.table][r].ValueCount;
      if (values > layout.builtIn) return RegisteredEntries{layout.table, r, values, layout.builtIn};
    }
  }
  return std::nullopt;
}

}  // namespace tarvik
