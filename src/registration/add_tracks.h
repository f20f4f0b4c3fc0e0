#pragma once
// AddTracksToDS registers the ticked cars (its "tracks" are cars): it merges the ticked
// add-on cars into the front end's car tables 6 to 10.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/description_store.h"
#include "dataset/model.h"

namespace tarvik {

// The car numbers that get entries, in ascending order: every selected car except the
// damaged ones and the ones at list positions 16 and 42. The k-th of them has registration number k.
std::vector<std::int32_t> RegisteredCars(const CarList& cars);

// Registers the ticked cars: cuts every row of tables 6 to 10 that takes part back to its
// built-in entries, then gives every registered car its entries, filled from its
// description (see registration_rules.h). Changes only value counts and values of those tables; the
// result depends only on the cars registered now, so two runs give the same model.
//
// A car value the description lacks (the row is missing or holds fewer than 2 values)
// leaves the template value in place.
//
// Errors: RangeError when the data set is too small for the rules (fewer than 10 tables,
// a car table with fewer rows than its rules reach) or a registered car's number is
// above 256. The model keeps what the run had changed up to the error.
void AddTracksToDS(DataSet& ds, const CarList& cars, const DescriptionStore& store);

// The rows a front-end table needs for its rules: the last row any rule writes.
std::int32_t RowsNeeded(std::int32_t table);

// What makes the data set too small for registration, for a message: "the file has 8
// tables; the cars need tables 6 to 10" or "table 7 has 60 rows; the cars need 66".
// Empty when it is large enough.
std::string FrontEndShortfall(const DataSet& ds);

}  // namespace tarvik
