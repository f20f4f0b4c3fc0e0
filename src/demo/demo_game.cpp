/*
 * Generates a synthetic game folder: one front end data set plus one car description per car, with
 * contents computed purely from table, row, value and car numbers. Kinds are chosen per row from
 * range tables, payloads come from numeric codes that spell out their own position, and Builder
 * assembles both into a data set that is then serialized and written. The same arguments therefore
 * give the same data, and a value found elsewhere can be traced back to its origin. WriteDemoGame
 * drives it all, checking its arguments and the target folder before it creates anything.
 */
#include "demo/demo_game.h"

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "dataset/writer.h"
#include "platform/path_text.h"
#include "platform/safe_replace.h"
#include "util/errors.h"

namespace tarvik::demo {

namespace {

// The kind a row's values have: 'i' integer, 'f' float, 's' text, 'o' opaque.
struct KindRange {
  // Both ends are inclusive, so a single row is written with first equal to last.
  std::int32_t first;
  std::int32_t last;
  char kind;
};

// Rows no range names get a mix of kinds.
char KindOfRow(std::initializer_list<KindRange> ranges, std::int32_t r) {
  // The ranges are scanned in order and the first match wins, so overlapping ranges would be
  // settled by their position in the list.
  for (const KindRange& range : ranges) {
    if (r >= range.first && r <= range.last) return range.kind;
  }
  static constexpr char kMix[] = {'i', 'f', 's'};
  // Row 1 gives 'f', row 2 's', row 3 'i', and so on. A negative r would index before the array,
  // so callers pass numbers from 1 up.
  return kMix[r % 3];
}

// The front end's car tables, row by row, with the kind of the field registration
// writes there; rows it leaves alone hold whatever a game would.
char FrontEndKind(std::int32_t t, std::int32_t r) {
  switch (t) {
    case 6:
      return KindOfRow({{1, 1, 's'},   {2, 3, 'i'},   {4, 4, 's'},   {5, 15, 'i'},  {16, 16, 'o'}, {17, 18, 'i'}, {19, 22, 'f'},
                        {23, 23, 'i'}, {24, 27, 'f'}, {28, 28, 'i'}, {29, 29, 'f'}, {30, 32, 'i'},
                        {33, 34, 'f'}, {35, 38, 'i'}, {39, 40, 'f'}, {41, 41, 'i'}, {42, 42, 's'},
                        {43, 44, 'i'}, {45, 48, 's'}, {49, 49, 'i'}, {50, 50, 'f'}},
                       r);
    case 7:
      return KindOfRow({{1, 1, 's'},   {2, 2, 'i'},   {3, 3, 's'},   {4, 7, 'f'},   {8, 10, 'i'},
                        {11, 16, 'f'}, {17, 17, 'i'}, {18, 18, 'f'}, {19, 31, 'i'}, {32, 38, 'f'},
                        {39, 39, 'i'}, {40, 48, 'f'}, {49, 49, 'i'}, {50, 60, 'f'}, {61, 61, 's'},
                        {62, 62, 'i'}, {63, 64, 's'}, {65, 66, 'i'}, {67, 67, 'o'}, {68, 68, 'f'}},
                       r);
    case 8:
      return KindOfRow({{1, 1, 'i'},   {2, 3, 'i'},   {4, 27, 'f'},  {28, 28, 'i'}, {29, 29, 's'},
                        {30, 31, 'i'}, {32, 33, 's'}, {34, 34, 'i'}, {35, 35, 's'}, {36, 41, 'i'},
                        {42, 49, 'f'}, {50, 50, 'o'}, {51, 51, 'i'}},
                       r);
    case 9:
      return KindOfRow({{1, 1, 's'}, {2, 3, 'i'}, {4, 11, 'f'}, {12, 12, 'i'}, {13, 13, 'o'}}, r);
    case 10:
      return KindOfRow({{1, 1, 's'}, {2, 2, 'i'}, {3, 5, 'f'}, {6, 6, 'i'}, {7, 7, 'f'}}, r);
    default:
      // With no ranges, the kind comes from the mix alone. Callers filling such tables pass r + v
      // instead of r, so the kind changes along a row as well as down the table.
      return KindOfRow({}, r);
  }
}

// The car rows the front end takes value 2 of, with the kind of the field it takes.
char CarKind(std::int32_t t, std::int32_t r) {
  if (t == 1) {
    // Rows in the gaps fall back to the mix: row 4 is in no range, and 4 % 3 = 1 makes it a float.
    return KindOfRow({{3, 3, 's'},   {6, 9, 'f'},   {10, 12, 'i'}, {16, 21, 'f'}, {26, 26, 'i'},
                      {27, 27, 'f'}, {28, 28, 'i'}, {44, 50, 'f'}, {54, 54, 'i'}, {55, 63, 'f'},
                      {64, 64, 'i'}, {65, 73, 'f'}, {75, 76, 'f'}, {81, 81, 'i'}},
                     r);
  }
  if (t == 2) {
    return KindOfRow({{4, 4, 's'},     {9, 11, 'i'},   {17, 18, 'i'},  {19, 22, 'f'}, {23, 23, 'i'},
                      {24, 27, 'f'},   {28, 28, 'i'},  {29, 29, 'f'},  {30, 30, 'i'}, {33, 33, 'i'},
                      {37, 37, 'i'},   {38, 39, 'f'},  {40, 43, 'i'},  {44, 45, 'f'}, {46, 46, 'i'},
                      {48, 50, 'i'},   {51, 72, 'f'},  {75, 75, 'i'},  {77, 78, 'i'}, {79, 80, 's'},
                      {81, 81, 'i'},   {82, 82, 's'},  {84, 85, 'i'},  {86, 99, 'f'}, {100, 104, 'i'},
                      {105, 107, 's'}},
                     r);
  }
  return 's';
}

constexpr const char* kCarNames[] = {
    "Alpha", "Bora",   "Cirrus", "Delta",   "Etna", "Fenix",   "Gale",   "Hydra",
    "Ibis",  "Jura",   "Kestrel", "Lynx",   "Mistral", "Nova", "Orca",   "Pavo",
    "Quasar", "Rhea",  "Sirocco", "Tundra", "Umbra", "Vega",   "Wren",   "Zephyr",
};

// Spells the position out as text: table 6, row 1, value 2 with an empty prefix gives "t6 r1 v2".
std::string Code(const char* prefix, std::int32_t t, std::int32_t r, std::int32_t v) {
  return std::string(prefix) + "t" + std::to_string(t) + " r" + std::to_string(r) + " v" + std::to_string(v);
}

// A header in the style of the blocks that follow it; only byte 8, the table count, counts.
std::array<std::uint8_t, kDSHeaderSize> Header(std::int32_t tables, std::int32_t id) {
  // Zero-initialized, so the bytes not set below, such as 9 to 11 and 24, stay zero.
  std::array<std::uint8_t, kDSHeaderSize> h{};
  const char tags[] = "NDHDVAEn";
  // The loop bound leaves out the terminating null of the literal; the same holds for the
  // four-letter tags below.
  for (int i = 0; i < 8; ++i) h[i] = static_cast<std::uint8_t>(tags[i]);
  // One byte holds the count, so more than 255 tables would be cut to the low eight bits.
  h[8] = static_cast<std::uint8_t>(tables);
  const char more[] = "VAId";
  for (int i = 0; i < 4; ++i) h[12 + i] = static_cast<std::uint8_t>(more[i]);
  h[16] = static_cast<std::uint8_t>(id);
  const char rest[] = "VAiC";
  for (int i = 0; i < 4; ++i) h[20 + i] = static_cast<std::uint8_t>(rest[i]);
  const char lb[] = "VALb";
  for (int i = 0; i < 4; ++i) h[25 + i] = static_cast<std::uint8_t>(lb[i]);
  return h;
}

// The caller supplies all three payloads and the kind picks one. Text goes through the arena,
// which must be that of the data set receiving the value; an opaque value takes no payload.
TDSValue Value(char kind, std::int32_t asInt, float asFloat, const std::string& asText, ModelArena& texts) {
  switch (kind) {
    case 'i': return TDSValue::Integer(asInt);
    case 'f': return TDSValue::Float(asFloat);
    case 's': return TDSValue::Text(asText, texts);
    default: return TDSValue::Opaque();
  }
}

// Builds a data set table by table and row by row.
class Builder {
 public:
  // Tables, rows and values are numbered from 1, hence every length is one more than the count and
  // slot 0 is only a filler. Calls must go Table, then Row, then At, because each one sizes the
  // arrays the next one indexes.
  Builder(std::int32_t tables, std::int32_t headerId) {
    ds_.DSHeader = Header(tables, headerId);
    ds_.DSTableCount = tables;
    ds_.DSTables.SetLength(tables + 1);
    ds_.DSRows.SetLength(tables + 1);
    ds_.DSValues.SetLength(tables + 1);
  }

  void Table(std::int32_t t, std::int32_t rows, std::int32_t id, std::string label,
             std::initializer_list<const char*> conds = {}) {
    TDSTable& table = ds_.DSTables[t];
    table.RowCount = rows;
    table.Id = id;
    table.VAiCByte = static_cast<std::uint8_t>(t % 3);
    table.Label = std::move(label);
    table.CondCount = static_cast<std::uint8_t>(conds.size());
    // Conditions are also numbered from 1: three of them need length 4, while none at all leaves
    // the array empty, without even slot 0.
    table.Conds.SetLength(table.CondCount > 0 ? table.CondCount + 1 : 0);
    std::int32_t c = 1;
    for (const char* cond : conds) table.Conds[c++] = cond;
    ds_.DSRows[t].SetLength(rows + 1);
    ds_.DSValues[t].SetLength(rows + 1);
  }

  TDSRow& Row(std::int32_t t, std::int32_t r, std::int32_t values) {
    TDSRow& row = ds_.DSRows[t][r];
    row.ValueCount = values;
    // The id shows the position: table 2, row 107 becomes 2107. It stays unique across tables
    // while a table has fewer than 1000 rows.
    row.Id = t * 1000 + r;
    ds_.DSValues[t][r].SetLength(values + 1);
    return row;
  }

  TDSValue& At(std::int32_t t, std::int32_t r, std::int32_t v) { return ds_.DSValues[t][r][v]; }
  ModelArena& Arena() { return *ds_.Arena; }

  // Moves the data set out, so the builder must not be used afterwards.
  DataSet Take() { return std::move(ds_); }

 private:
  DataSet ds_;
};

TDSValue FrontEndValue(Builder& b, char kind, std::int32_t t, std::int32_t r, std::int32_t v) {
  std::int32_t code = FrontEndCode(t, r, v);
  return Value(kind, -code, static_cast<float>(code) + 0.25f, Code("", t, r, v), b.Arena());
}

// A table of the front end that registration never touches.
void PlainTable(Builder& b, std::int32_t t, std::int32_t rows, std::int32_t values, const std::string& label) {
  b.Table(t, rows, 100 + t, label);
  for (std::int32_t r = 1; r <= rows; ++r) {
    b.Row(t, r, values);
    for (std::int32_t v = 1; v <= values; ++v) {
      // every fifth value is kind 4, as the game's files have here and there
      char kind = (r + v) % 5 == 0 ? 'o' : FrontEndKind(t, r + v);
      b.At(t, r, v) = FrontEndValue(b, kind, t, r, v);
    }
  }
}

}  // namespace

std::string DemoCarName(std::int32_t car) {
  constexpr std::int32_t named = static_cast<std::int32_t>(std::size(kCarNames));
  // Cars count from 1 and the array from 0. The 24 names cover cars 1 to 24; car 25 becomes
  // "Car025", and numbers of three or more digits get no padding.
  if (car >= 1 && car <= named) return kCarNames[car - 1];
  std::string digits = std::to_string(car);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return "Car" + digits;
}

// Decimal digits keep the parts apart: table 2, row 40, value 12 is 204012. Codes stay distinct
// while rows are below 1000 and values below 100.
std::int32_t FrontEndCode(std::int32_t t, std::int32_t r, std::int32_t v) { return t * 100000 + r * 100 + v; }

// With tables 1 to 3, car * 3 + t differs for every pair of car and table: car 1 uses 4 to 6, car
// 2 uses 7 to 9. Rows must stay below 1000 and values below 10. Car 1, table 2, row 4, value 1
// gives (5 * 1000 + 4) * 10 + 1 = 50041.
std::int32_t CarCode(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) {
  return ((car * 3 + t) * 1000 + r) * 10 + v;
}

std::int32_t CarInt(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) { return CarCode(car, t, r, v); }

// Exact for every car up to 256: the code stays below 2^23, so the half fits.
float CarFloat(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) {
  // The half is added in double, so the only rounding possible is in the final conversion to
  // float.
  return static_cast<float>(static_cast<double>(CarCode(car, t, r, v)) + 0.5);
}

// Car 1 with code 50041 reads "Alpha 50041", so the text names its car as well as its position.
std::string CarText(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) {
  return DemoCarName(car) + " " + std::to_string(CarCode(car, t, r, v));
}

DataSet MakeFrontEnd() {
  Builder b(kFrontEndTables, 2);

  // Menus: a "Cond" block (an empty condition among them), row labels and texts, every kind.
  static constexpr const char* kMenus[] = {"Main", "Race", "Options", "Garage", "Replay", "Quit"};
  b.Table(1, 6, 11, "Menus", {"IsNetGame", "", "HasWheel"});
  for (std::int32_t r = 1; r <= 6; ++r) {
    TDSRow& row = b.Row(1, r, 4);
    row.VAiUByte = static_cast<std::uint8_t>(r);
    // The last three texts are filled in only some rows, so rows with and without them both occur.
    row.SetTexts({kMenus[r - 1], std::string("menu\\") + kMenus[r - 1] + ".mnu",
                  r % 2 == 0 ? "title_" + std::to_string(r) : "", r == 3 ? "icons\\opt.bmp" : "",
                  r == 6 ? "quit.scr" : ""},
                 b.Arena());
    b.At(1, r, 1) = FrontEndValue(b, 'i', 1, r, 1);
    b.At(1, r, 2) = FrontEndValue(b, 's', 1, r, 2);
    b.At(1, r, 3) = FrontEndValue(b, 'f', 1, r, 3);
    b.At(1, r, 4) = FrontEndValue(b, r % 2 == 0 ? 'o' : 's', 1, r, 4);
  }
  // This has to follow the loop, which gives the same value a non-empty text.
  b.At(1, 5, 2).SetStrValue("", b.Arena());  // an empty text

  // Tracks: the bulk of the file.
  b.Table(2, 40, 12, "Tracks");
  for (std::int32_t r = 1; r <= 40; ++r) {
    TDSRow& row = b.Row(2, r, 12);
    row.SetTexts({"Track " + std::to_string(r), "", "tracks\\t" + std::to_string(r), "", ""}, b.Arena());
    for (std::int32_t v = 1; v <= 12; ++v) {
      // Since 11 is prime, the product is a multiple of 11 only in rows 11, 22 and 33, which
      // become opaque throughout, and at value 11 of every other row.
      char kind = (r * v) % 11 == 0 ? 'o' : FrontEndKind(2, r + v);
      b.At(2, r, v) = FrontEndValue(b, kind, 2, r, v);
    }
  }

  b.Table(3, 0, 13, "Sounds");  // a table without rows
  PlainTable(b, 4, 30, 3, "");  // a table without a label
  b.Table(5, 15, 15, "Options", {"Sim", "Arcade"});
  for (std::int32_t r = 1; r <= 15; ++r) {
    // Row lengths vary from 2 values (row 4) to 5 (row 3), so readers can't assume one width for a
    // table. Value 2 exists in every row and is always opaque.
    TDSRow& row = b.Row(5, r, 2 + r % 4);
    row.SetText(kRowLabel, "Option " + std::to_string(r), b.Arena());
    for (std::int32_t v = 1; v <= row.ValueCount; ++v) {
      b.At(5, r, v) = FrontEndValue(b, v == 2 ? 'o' : FrontEndKind(5, r + v), 5, r, v);
    }
  }

  // The car tables, built-in entries only.
  static constexpr const char* kCarTableLabels[] = {"Cars", "Car physics", "Engines", "Gearboxes", "Tyres"};
  for (const CarTableShape& shape : kCarTableShapes) {
    const std::int32_t t = shape.table;
    // The labels are indexed from table 6, so the shapes may only name tables 6 to 10. Table 7
    // alone among them carries a condition.
    if (t == 7) {
      b.Table(t, shape.rows, 100 + t, kCarTableLabels[t - 6], {"Sim"});
    } else {
      b.Table(t, shape.rows, 100 + t, kCarTableLabels[t - 6]);
    }
    for (std::int32_t r = 1; r <= shape.rows; ++r) {
      std::int32_t values = shape.builtIn;
      // These two rows of table 8 have value counts of their own; the other rows hold one value
      // for each built-in entry.
      if (t == 8 && r == 1) values = kTable8Row1Values;
      if (t == 8 && r == 29) values = kTable8Row29Values;
      TDSRow& row = b.Row(t, r, values);
      if (r <= 3) row.SetText(kRowLabel, "P" + std::to_string(r), b.Arena());
      // The kind depends on the row alone, because a row here stands for one field and its values
      // are that field across the entries.
      for (std::int32_t v = 1; v <= values; ++v) b.At(t, r, v) = FrontEndValue(b, FrontEndKind(t, r), t, r, v);
    }
  }

  PlainTable(b, 11, 12, 8, "Championships");
  b.Table(12, 20, 112, "Credits");
  for (std::int32_t r = 1; r <= 20; ++r) {
    b.Row(12, r, 1);
    b.At(12, r, 1) = FrontEndValue(b, 's', 12, r, 1);
  }
  return b.Take();
}

// Varies the cars by number: car 5 gets a table 2 of 106 rows, car 7 asks for an empty text in row
// 107. Car 35 gets both settings, and the shorter table then leaves the second without effect.
CarOptions DefaultCarOptions(std::int32_t car) {
  CarOptions options;
  if (car % 5 == 0) options.table2Rows = 106;
  if (car % 7 == 0) options.emptyRow107 = true;
  return options;
}

DataSet MakeCarDescription(std::int32_t car, const CarOptions& options) {
  Builder b(3, 1);
  // Index 0 is a filler, so the table number can be used directly here and in the labels.
  const std::int32_t rows[] = {0, 84, options.table2Rows, 5};
  static constexpr const char* kLabels[] = {"", "Car", "Specs", "Sounds"};
  for (std::int32_t t = 1; t <= 3; ++t) {
    if (t == 1) {
      b.Table(t, rows[t], t, kLabels[t], {"Sim"});
    } else {
      b.Table(t, rows[t], t, kLabels[t]);
    }
    for (std::int32_t r = 1; r <= rows[t]; ++r) {
      // Every tenth row has a third value, the others two, so value 2, the one the front end
      // takes, is present in every row.
      std::int32_t values = r % 10 == 0 ? 3 : 2;
      TDSRow& row = b.Row(t, r, values);
      // Labels rows 1, 26, 51 and so on, for example "Specs26"; the rows between get no label.
      if (r % 25 == 1) row.SetText(kRowLabel, kLabels[t] + std::to_string(r), b.Arena());
      const char kind = CarKind(t, r);
      for (std::int32_t v = 1; v <= values; ++v) {
        b.At(t, r, v) = Value(kind, CarInt(car, t, r, v), CarFloat(car, t, r, v), CarText(car, t, r, v), b.Arena());
      }
    }
  }
  // Row 107 lies outside the arrays when the table is shorter, hence the size test. Its kind is
  // text, so this empties a text and doesn't change the kind.
  if (options.emptyRow107 && options.table2Rows >= 107) b.At(2, 107, 2).SetStrValue("", b.Arena());
  return b.Take();
}

void WriteDataSetFile(FileSystem& fs, const std::string& path, const DataSet& ds) {
  // The whole file is built in memory first, so an exception during serialization leaves the file
  // at this path untouched.
  std::vector<std::uint8_t> bytes = SerializeDS(ds);
  ReplaceFileContents(fs, path, bytes);
}

namespace {

// The I/O error code of a failed folder creation. std::filesystem reports the system's own
// error code; compared with the portable conditions, it means the same on every system.
int IoCodeOf(const std::error_code& ec) {
  using std::errc;
  if (ec == errc::no_such_file_or_directory) return kFileNotFound;
  if (ec == errc::not_a_directory || ec == errc::filename_too_long || ec == errc::invalid_argument ||
      ec == errc::too_many_symbolic_link_levels) {
    return kInvalidFilename;
  }
  if (ec == errc::too_many_files_open || ec == errc::too_many_files_open_in_system) return kTooManyOpenFiles;
  if (ec == errc::permission_denied || ec == errc::operation_not_permitted || ec == errc::read_only_file_system ||
      ec == errc::is_a_directory || ec == errc::text_file_busy || ec == errc::file_exists) {
    return kFileAccessDenied;
  }
  if (ec == errc::no_space_on_device || ec == errc::file_too_large) return kDiskFull;
  // Errors without a code of their own keep their number, shifted by 1000 to stay apart from those
  // above. On Linux an input/output error, number 5, becomes 1005.
  return 1000 + ec.default_error_condition().value();
}

}  // namespace

void MakeFolder(FileSystem& fs, const std::string& path) {
  if (fs.DirectoryExists(path)) return;
  // The file layer makes no folders (the tool itself never does); the demo is the one
  // writer of whole game folders.
  std::error_code ec;
  // Creates missing parents too. The overload with an error code reports file system errors
  // through ec, which lets them be rethrown as an InOutError carrying the path.
  std::filesystem::create_directories(fs.NativePath(path), ec);
  if (ec) throw InOutError(IoCodeOf(ec), path);
}

void WriteDemoGame(FileSystem& fs, const std::string& dir, std::int32_t cars) {
  // Zero is allowed and gives a game with a front end and an empty "Autos" folder.
  if (cars < 0 || cars > kMaxDemoCars) {
    throw std::invalid_argument("the car count must be 0 to " + std::to_string(kMaxDemoCars) + ", not " +
                                std::to_string(cars));
  }
  // All refusals come before the first MakeFolder, so a rejected call changes nothing on disk. A
  // folder that doesn't exist yet passes these tests and is created below.
  if (fs.FileExists(dir)) throw std::invalid_argument("\"" + dir + "\" is a file, not a folder");
  if (fs.DirectoryExists(dir)) {
    for (const DirEntry& entry : fs.ListDirectory(dir)) {
      // The entries for the folder itself and its parent don't count as content, so a listing that
      // includes them still passes as empty.
      if (entry.name != "." && entry.name != "..") {
        throw std::invalid_argument("\"" + dir + "\" is not empty; the demo game goes into a new or empty folder");
      }
    }
  }

  MakeFolder(fs, dir);
  std::string frontEndDir, autosDir;
  JoinChild(dir, "FrontEnd2", &frontEndDir);
  JoinChild(dir, "Autos", &autosDir);
  MakeFolder(fs, frontEndDir);
  std::string frontEnd;
  JoinChild(frontEndDir, "FrontEnd.ds", &frontEnd);
  WriteDataSetFile(fs, frontEnd, MakeFrontEnd());

  MakeFolder(fs, autosDir);
  for (std::int32_t car = 1; car <= cars; ++car) {
    std::string carDir, carFile;
    JoinChild(autosDir, DemoCarName(car), &carDir);
    JoinChild(carDir, "EditCar.car", &carFile);
    // The car's folder must exist before its file is written, as writing a data set creates no
    // folders.
    MakeFolder(fs, carDir);
    WriteDataSetFile(fs, carFile, MakeCarDescription(car));
  }
}

}  // namespace tarvik::demo
