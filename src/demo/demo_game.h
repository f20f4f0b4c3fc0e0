#pragma once
// A synthetic game folder for trying the tool and for tests: a front-end data set whose
// car tables 6 to 10 have the shape registration works on, and add-on car folders under
// "Autos\" with an EditCar.car each. Everything is deterministic: the same car count
// gives the same bytes.
//
// Every value carries a number that says where it came from, so a test can see which
// car value landed where: car values hold CarCode(car, t, r, v) (as the integer, as the
// float plus one half, or inside the text), front-end values FrontEndCode(t, r, v)
// (negated as the integer, plus one quarter as the float).

#include <cstdint>
#include <string>

#include "dataset/model.h"
#include "platform/file_system.h"

namespace tarvik::demo {

constexpr std::int32_t kDefaultDemoCars = 24;
constexpr std::int32_t kMaxDemoCars = 1024;  // the car list's capacity

// Table numbers and shape of the front end's car tables.
constexpr std::int32_t kFrontEndTables = 12;
struct CarTableShape {
  std::int32_t table;
  std::int32_t rows;
  std::int32_t builtIn;  // values in every row that takes part
};
inline constexpr CarTableShape kCarTableShapes[] = {
    {6, 50, 4}, {7, 68, 4}, {8, 51, 6}, {9, 13, 56}, {10, 7, 9},
};
// Rows 1 and 29 of table 8 hold data shared by all cars and have counts of their own.
constexpr std::int32_t kTable8Row1Values = 3;
constexpr std::int32_t kTable8Row29Values = 10;

// "Alpha", "Bora", ... for the first cars, then "Car025", "Car026", ...
std::string DemoCarName(std::int32_t car);

std::int32_t FrontEndCode(std::int32_t t, std::int32_t r, std::int32_t v);
std::int32_t CarCode(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v);
// The value the demo car `car` holds as value v of row r of table t, in each kind.
std::int32_t CarInt(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v);
float CarFloat(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v);
std::string CarText(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v);

// The front-end data set: 12 tables, tables 6 to 10 shaped as kCarTableShapes says, each
// row's kind matching the field registration writes into it.
DataSet MakeFrontEnd();

struct CarOptions {
  std::int32_t table2Rows = 107;  // 106 leaves out the one optional row
  bool emptyRow107 = false;       // row 107 of table 2 holds an empty text
};
// Every fifth car lacks row 107 of table 2; every seventh has it empty.
CarOptions DefaultCarOptions(std::int32_t car);

// A car description (EditCar.car): table 1 with 84 rows, table 2 with 106 or 107, and a
// small table 3; two values in every row (three in some), value 2 being the one the
// front end takes, of the kind registration expects there.
DataSet MakeCarDescription(std::int32_t car, const CarOptions& options);
inline DataSet MakeCarDescription(std::int32_t car) { return MakeCarDescription(car, DefaultCarOptions(car)); }

// Writes ds to path with the data-set writer.
void WriteDataSetFile(FileSystem& fs, const std::string& path, const DataSet& ds);

// Makes the folder and any missing folders above it. Throws InOutError.
void MakeFolder(FileSystem& fs, const std::string& path);

// Writes a demo game folder into dir, which must be absent or empty:
// dir\FrontEnd2\FrontEnd.ds and dir\Autos\<name>\EditCar.car for cars 1..cars.
// Throws std::invalid_argument for a car count outside 0..1024 or a folder that is not
// empty, InOutError when a file cannot be written.
void WriteDemoGame(FileSystem& fs, const std::string& dir, std::int32_t cars);

}  // namespace tarvik::demo
