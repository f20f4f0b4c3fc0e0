#include "registration/add_tracks.h"

#include <algorithm>

#include "registration/registration_rules.h"
#include "util/errors.h"

namespace tarvik {

namespace {

// The car's value 2 of row r of its table t, or null when the description lacks it.
const TDSValue* CarValue(const DescriptionStore& store, std::int32_t car, std::int32_t t, std::int32_t r) {
  if (store.AutoTableCount(car) < t || store.AutoRowCount(car, t) < r || store.AutoValueCount(car, t, r) < 2) {
    return nullptr;
  }
  return &store.AutoValue(car, t, r, 2);
}

// Value v of row r of table t; a row past the table's row count is out of range like a
// number past an array.
TDSValue& FrontEndValue(DataSet& ds, std::int32_t t, std::int32_t r, std::int32_t v) {
  if (t > ds.DSTableCount || r > ds.DSTables[t].RowCount || v > ds.DSRows[t][r].ValueCount) throw RangeError();
  return ds.DSValues[t][r][v];
}

// Pass 1 for one table: every row that takes part keeps its first B values and gets a
// copy of value B for each registered car (valuesPerCar copies each).
void CutBackAndAppend(DataSet& ds, const TableLayout& layout, std::int32_t addonCarCount, std::int32_t registered) {
  const std::int32_t t = layout.table;
  const std::int32_t b = layout.builtIn;
  if (t > ds.DSTableCount) throw RangeError();
  const std::int32_t rowCount = ds.DSTables[t].RowCount;
  for (std::int32_t r = 1; r <= rowCount; ++r) {
    if (IsSharedRow(t, r)) continue;
    TDSRow& row = ds.DSRows[t][r];
    ValueList& values = ds.DSValues[t][r];
    const std::int32_t held = row.ValueCount;
    // room for every car of the list, ticked or not
    values.SetLength(CheckedAdd(b, CheckedMul(layout.valuesPerCar, addonCarCount)) + 1);
    // a row that held fewer than B values is filled up with empty ones
    for (std::int32_t v = std::max(held, 0) + 1; v <= b; ++v) values[v] = TDSValue{};
    row.ValueCount = b;
    const std::int32_t appends = layout.valuesPerCar * registered;
    for (std::int32_t i = 0; i < appends; ++i) {
      ++row.ValueCount;
      values[row.ValueCount] = values[row.ValueCount - 1];
    }
  }
}

// Writes one rule's field into the k-th registered car's entry.
void ApplyRule(DataSet& ds, const DescriptionStore& store, std::int32_t car, std::int32_t k, const EntryRules& entry,
               std::int32_t position, const Rule& rule) {
  ModelArena& texts = *ds.Arena;
  for (std::int32_t row = rule.first; row <= rule.last; ++row) {
    TDSValue& target = FrontEndValue(ds, entry.table, row, position);
    switch (rule.source) {
      case Source::CarRow: {
        const TDSValue* from = CarValue(store, car, entry.carTable, rule.arg + (row - rule.first));
        if (from == nullptr) break;  // the description lacks it: the template value stays
        switch (rule.field) {
          case Field::Int:
            target.SetIntValue(from->IntValue());
            break;
          case Field::Float:
            target.SetFloatValue(from->FloatValue());  // the bit pattern, as the car file had it
            break;
          case Field::Str:
            target.SetStrValue(from->StrValue(), texts);
            break;
        }
        break;
      }
      case Source::Number:
        if (rule.field == Field::Float) {
          target.SetFloatValue(static_cast<float>(rule.arg));
        } else {
          target.SetIntValue(rule.arg);
        }
        break;
      case Source::Text:
        target.SetStrValue(rule.text, texts);
        break;
      case Source::Identity:
        target.SetIntValue(position - 1);
        break;
      case Source::KPlus:
        target.SetIntValue(CheckedAdd(rule.arg, k));
        break;
      case Source::TwoKPlus:
        target.SetIntValue(CheckedAdd(rule.arg, CheckedMul(2, k)));
        break;
      case Source::TextOrKein: {
        const TDSValue* from = CarValue(store, car, entry.carTable, rule.arg);
        target.SetStrValue(from != nullptr && !from->StrValue().empty() ? from->StrValue() : kNoSoundText, texts);
        break;
      }
    }
  }
}

}  // namespace

std::vector<std::int32_t> RegisteredCars(const CarList& cars) {
  std::vector<std::int32_t> registered;
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    // a damaged car has no description to register, whatever its tick
    const TAddonCar& c = cars.AddonCars[car];
    if (c.Selected && !c.Damaged() && !IsNeverRegistered(car)) registered.push_back(car);
  }
  return registered;
}

void AddTracksToDS(DataSet& ds, const CarList& cars, const DescriptionStore& store) {
  const std::vector<std::int32_t> registered = RegisteredCars(cars);
  const auto count = static_cast<std::int32_t>(registered.size());

  // Pass 1 is finished for all five tables before any entry is filled.
  for (const TableLayout& layout : kTableLayouts) CutBackAndAppend(ds, layout, cars.AddonCarCount, count);

  // Pass 2: k counts the registered cars from 1 in every run.
  std::int32_t k = 0;
  for (std::int32_t car : registered) {
    ++k;
    for (const EntryRules& entry : kEntryRules) {
      const std::int32_t position = CheckedAdd(entry.positionBase, CheckedMul(entry.positionStep, k));
      for (const Rule& rule : entry.rules) ApplyRule(ds, store, car, k, entry, position, rule);
    }
  }
}

std::int32_t RowsNeeded(std::int32_t table) {
  std::int32_t rows = 0;
  for (const EntryRules& entry : kEntryRules) {
    if (entry.table != table) continue;
    for (const Rule& rule : entry.rules) rows = std::max(rows, rule.last);
  }
  return rows;
}

std::string FrontEndShortfall(const DataSet& ds) {
  const std::int32_t lastTable = std::end(kTableLayouts)[-1].table;
  if (ds.DSTableCount < lastTable) {
    return "the file has " + std::to_string(ds.DSTableCount) + " tables; the cars need tables " +
           std::to_string(kTableLayouts[0].table) + " to " + std::to_string(lastTable);
  }
  for (const TableLayout& layout : kTableLayouts) {
    const std::int32_t have = ds.DSTables[layout.table].RowCount;
    const std::int32_t need = RowsNeeded(layout.table);
    if (have < need) {
      return "table " + std::to_string(layout.table) + " has " + std::to_string(have) + " rows; the cars need " +
             std::to_string(need);
    }
  }
  return {};
}

}  // namespace tarvik
