#include "cli/apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "support/files.h"
#include "support/temp_folder.h"
#include "catalogue/car_scan.h"
#include "cli/commands.h"
#include "dataset/reader.h"
#include "demo/demo_game.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/disk_file_system.h"
#include "registration/save_lock.h"

namespace tarvik::cli {
namespace {

namespace stdfs = std::filesystem;
using tarvik::testing::InQuotes;
using tarvik::testing::Shown;
using Bytes = std::vector<std::uint8_t>;

// The whole file; one that cannot be read fails the test, named, rather than reading as empty.
Bytes Slurp(const stdfs::path& p) { return tarvik::testing::ReadFileBytes(p); }

// Writes the file whole, or throws: a test must not go on with a fixture that isn't there.
void Spit(const stdfs::path& p, const Bytes& bytes) { tarvik::testing::WriteFileBytes(p, bytes); }

// Replaces the first occurrence of `from` in the file's bytes with `to`.
void Patch(const stdfs::path& p, const Bytes& from, const Bytes& to) {
  Bytes bytes = Slurp(p);
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end()) << "pattern not in " << p;
  std::copy(to.begin(), to.end(), at);
  Spit(p, bytes);
}

// The five bytes of an integer value.
Bytes IntValueBytes(std::int32_t x) {
  auto u = static_cast<std::uint32_t>(x);
  return {1, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Result {
  int code;
  std::string out, err;
};

class ApplyTest : public ::testing::Test {
 protected:
  void MakeGame(std::int32_t cars) {
    demo::WriteDemoGame(posix_, game_.string(), cars);
    old_ = FrontEnd();
  }
  Bytes FrontEnd() const { return Slurp(game_ / "FrontEnd2/FrontEnd.ds"); }

  Result Apply(std::vector<std::string> cars, bool pick = true, FileSystem* fs = nullptr) {
    ApplyRequest request{game_.string(), pick, std::move(cars)};
    std::ostringstream out, err;
    int code = ApplyGame(fs != nullptr ? *fs : posix_, request, out, err);
    return {code, out.str(), err.str()};
  }

  tarvik::testing::TempFolder temp_{"apply"};
  const stdfs::path root_ = temp_.path(), game_ = root_ / "game";
  Bytes old_;
  DiskFileSystem posix_;
};

// The named cars are registered in list order, one line each; the next apply without
// names takes the same ticks from TarvikMan.ini and writes the same bytes; the back-up
// is the file as it was before the first apply and stays so.
TEST_F(ApplyTest, RegistersTheNamedCarsAndRemembersThem) {
  MakeGame(12);
  Result first = Apply({"Lynx", "Alpha", "Cirrus"});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  std::vector<std::string> lines = Lines(first.out);
  ASSERT_EQ(lines.size(), 3u);

  std::map<std::string, std::int32_t> demoNumber;
  for (std::int32_t i = 1; i <= 12; ++i) demoNumber[demo::DemoCarName(i)] = i;
  DataSet ds;
  ASSERT_FALSE(ParseDS(FrontEnd(), ds, "FrontEnd.ds").stopped);
  EXPECT_EQ(ds.DSRows[6][1].ValueCount, 7);
  std::vector<std::string> names;
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    const std::string& line = lines[k - 1];
    ASSERT_EQ(line.substr(0, 2), std::to_string(k) + "\t");
    std::string name = line.substr(2);
    names.push_back(name);
    EXPECT_EQ(ds.DSValues[6][4][4 + static_cast<std::int32_t>(k)].StrValue(), demo::CarText(demoNumber[name], 2, 4, 2));
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Alpha", "Cirrus", "Lynx"}));

  std::string ini = "Tarvik Manager INI file\r\n\r\nCars:\r\n";
  for (const std::string& name : names) ini += name + "\r\n";
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), Bytes(ini.begin(), ini.end()));
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old_);

  const Bytes written = FrontEnd();
  Result again = Apply({}, /*pick=*/false);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(FrontEnd(), written);
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old_);
}

// A folder in the back-up's place: the apply goes on, and says why no back-up is made.
TEST_F(ApplyTest, AFolderInTheBackUpsPlaceIsSaid) {
  MakeGame(2);
  stdfs::create_directories(game_ / "FrontEnd2/FrontEnd.bak/old");
  Result r = Apply({"Bora"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "tarvik-ds apply: warning: " + InQuotes(Shown("FrontEnd2\\FrontEnd.bak")) +
                       " is a folder, so the one-time back-up of " + InQuotes(Shown("FrontEnd2\\FrontEnd.ds")) +
                       " can't be made. Move or rename that folder: the tool backs up the front-end file the next "
                       "time it starts.\n");
  EXPECT_TRUE(stdfs::is_directory(game_ / "FrontEnd2/FrontEnd.bak/old"));
}

// A folder that refuses to have a new file made in it is named as the cause, not the file
// it was to replace; nothing is written.
TEST_F(ApplyTest, AFolderThatRefusesNewFilesIsNamed) {
  MakeGame(2);
  ASSERT_EQ(Apply({"Alpha"}).code, 0);  // the back-up is there: the first new file is the front end's
  const Bytes applied = FrontEnd();
  const Bytes ticks = Slurp(game_ / "TarvikMan.ini");
  const std::string game = Shown(stdfs::canonical(game_).string());
  const std::string refuses = " does not let this user create files in it (File access denied)";
  const std::string unchanged = "; FrontEnd.ds and TarvikMan.ini were left unchanged\n";
  struct Case {
    const char* name;
    FileOp op;
    int err, skip;
    std::string message;
  } cases[] = {
      {"FrontEnd2", FileOp::CreateTemp, EACCES, 0,
       "writing " + InQuotes(Shown("FrontEnd2\\FrontEnd.ds")) + ": the folder \"FrontEnd2\"" + refuses},
      {"FrontEnd2 on a read-only disk", FileOp::CreateTemp, EROFS, 0,
       "writing " + InQuotes(Shown("FrontEnd2\\FrontEnd.ds")) +
           ": the folder \"FrontEnd2\" is on a read-only disk (File access denied)"},
      {"the game folder, for the ticks", FileOp::CreateTemp, EACCES, 1,
       "writing \"TarvikMan.ini\": the folder \"" + game + "\"" + refuses},
      {"the game folder, for the lock", FileOp::Lock, EACCES, 0,
       "taking the save lock \"" + game + Shown("\\") + "TarvikMan.lock\": the folder \"" + game + "\"" + refuses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultInjectingFileSystem faulty(posix_);
    faulty.FailOn(c.op, c.err, c.skip);
    Result r = Apply({"Bora"}, true, &faulty);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tarvik-ds apply: " + c.message + unchanged);
    EXPECT_EQ(FrontEnd(), applied);
    EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ticks);
  }
}

// `--cars` with no names unticks everything: the front end goes back to the game's own.
TEST_F(ApplyTest, NoNamesRegistersNothing) {
  MakeGame(3);
  ASSERT_EQ(Apply({"Alpha", "Bora"}).code, 0);
  Result none = Apply({});
  ASSERT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(FrontEnd(), old_);
}

// Everything that makes the apply refuse: a message naming the file and what is wrong,
// exit code 1, and neither FrontEnd.ds nor TarvikMan.ini written.
TEST_F(ApplyTest, RefusesAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(const stdfs::path& game)> arrange;
    std::vector<std::string> cars;
    std::vector<std::string> messages;
    bool backedUp = true;  // the front end read to its end, so the one-time back-up was made of it
  } cases[] = {
      {"front end missing", [](const stdfs::path& g) { stdfs::remove(g / "FrontEnd2/FrontEnd.ds"); }, {"Alpha"},
       {"\"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder."}},
      {"front end stops early",
       [](const stdfs::path& g) {
         Bytes from = IntValueBytes(-demo::FrontEndCode(6, 2, 1));
         Bytes to = from;
         to[0] = 3;
         Patch(g / "FrontEnd2/FrontEnd.ds", from, to);
       },
       {"Alpha"},
       {InQuotes(Shown("FrontEnd2\\FrontEnd.ds")) + " cannot be read to its end: unknown value tag 3 at offset ",
        "(table 6, row 2, value 1)", "FrontEnd.ds and TarvikMan.ini were left unchanged"},
       false},
      {"front end cut short",
       [](const stdfs::path& g) { stdfs::resize_file(g / "FrontEnd2/FrontEnd.ds", 5000); },
       {"Alpha"},
       {InQuotes(Shown("FrontEnd2\\FrontEnd.ds")) +
        ": Read beyond end of file at offset 4977 (table 2, row 24: 28 bytes of the row block needed, 23 left); "
        "FrontEnd.ds and TarvikMan.ini were left unchanged"},
       false},
      {"front end with three bytes changed",
       [](const stdfs::path& g) {
         Bytes bytes = Slurp(g / "FrontEnd2/FrontEnd.ds");
         const std::string tag = "NDCOVAEn";
         auto at = std::find_end(bytes.begin(), bytes.end(), tag.begin(), tag.end());
         std::copy_n("XYZ", 3, at);
         Spit(g / "FrontEnd2/FrontEnd.ds", bytes);
       },
       {"Alpha"},
       {"tarvik-ds apply: \"" + Shown("FrontEnd2\\FrontEnd.ds") + "\": Range check error at offset ",
        " counts 16726 condition texts, and a table may have at most 255); FrontEnd.ds and TarvikMan.ini were left "
        "unchanged\n"},
       false},
      {"damaged car file",
       [](const stdfs::path& g) {
         Bytes from = IntValueBytes(demo::CarInt(2, 2, 50, 2));
         Bytes to = from;
         to[0] = 4;
         Patch(g / "Autos/Bora/EditCar.car", from, to);
       },
       {"Alpha", "Bora"},
       // the car file in one path form, as the player types it
       {"tarvik-ds apply: car \"Bora\" can't be registered: damaged car file \"" +
            Shown(game_.string() + "\\Autos\\Bora\\EditCar.car") + "\": unknown value tag 4 at offset ",
        "FrontEnd.ds and TarvikMan.ini were left unchanged"}},
      {"unknown car", [](const stdfs::path&) {}, {"Alpha", "Nope"},
       {"no car folder \"Nope\" with an EditCar.car under \"" + Shown("Autos\\") +
        "\"; FrontEnd.ds and TarvikMan.ini were left unchanged"}},
      {"front end too small",
       [](const stdfs::path& g) {
         DiskFileSystem fs;
         DataSet ds = demo::MakeFrontEnd();
         ds.DSTables[10].RowCount = 4;
         demo::WriteDataSetFile(fs, (g / "FrontEnd2/FrontEnd.ds").string(), ds);
       },
       {"Alpha"},
       {"registering the cars in \"" + Shown("FrontEnd2\\FrontEnd.ds") + "\": Range check error (table 10 has 4 rows; the cars "
        "need 5); FrontEnd.ds and TarvikMan.ini were left unchanged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(game_);
    MakeGame(3);
    c.arrange(game_);
    const bool hadFrontEnd = stdfs::exists(game_ / "FrontEnd2/FrontEnd.ds");
    const Bytes before = hadFrontEnd ? FrontEnd() : Bytes{};
    Result r = Apply(c.cars);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    EXPECT_EQ(stdfs::exists(game_ / "FrontEnd2/FrontEnd.ds"), hadFrontEnd);
    if (hadFrontEnd) {
      EXPECT_EQ(FrontEnd(), before);
    }
    EXPECT_FALSE(stdfs::exists(game_ / "TarvikMan.ini"));
    // A damaged front end never becomes the back-up: restore would refuse it for ever.
    EXPECT_EQ(stdfs::exists(game_ / "FrontEnd2/FrontEnd.bak"), hadFrontEnd && c.backedUp);
  }
  // no front end: no back-up either
  stdfs::remove_all(game_);
  MakeGame(1);
  stdfs::remove(game_ / "FrontEnd2/FrontEnd.ds");
  EXPECT_EQ(Apply({}).code, 1);
  EXPECT_FALSE(stdfs::exists(game_ / "FrontEnd2/FrontEnd.bak"));
}

// Ticks in TarvikMan.ini that name no car in exactly its letter case are named as the save
// drops them; the cars ticked exactly are registered and kept.
TEST_F(ApplyTest, TicksTheSaveDropsAreNamed) {
  MakeGame(3);
  Spit(game_ / "TarvikMan.ini", AsBytes("Tarvik Manager INI file\r\n\r\nCars:\r\nalpha\r\n Alpha \r\nBora\t\r\n"
                                        "Cirrus\r\n\r\nZeta\r\n"));
  Result r = Apply({}, /*pick=*/false);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1\tCirrus\n");
  EXPECT_EQ(Lines(r.err),
            (std::vector<std::string>{
                "tarvik-ds apply: warning: \"TarvikMan.ini\" line 4 \"alpha\" ticks no car: it differs from the car "
                "folder \"Alpha\" in letter case or spaces, and names must match exactly; this save drops it",
                "tarvik-ds apply: warning: \"TarvikMan.ini\" line 5 \" Alpha \" ticks no car: it differs from the car "
                "folder \"Alpha\" in letter case or spaces, and names must match exactly; this save drops it",
                "tarvik-ds apply: warning: \"TarvikMan.ini\" line 6 \"Bora\\x09\" ticks no car: it differs from the car "
                "folder \"Bora\" in letter case or spaces, and names must match exactly; this save drops it",
                "tarvik-ds apply: warning: \"TarvikMan.ini\" line 9 \"Zeta\" ticks no car: it stands outside a car "
                "section: the empty line 8 ended the section; this save drops it"}));
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), AsBytes("Tarvik Manager INI file\r\n\r\nCars:\r\nCirrus\r\n"));
}

// A damaged car ticked in TarvikMan.ini: the apply registers the sound ticked cars, names the
// damaged one on standard error and succeeds; the tick stays in the file, across an apply
// with --cars too, which can't name the car.
TEST_F(ApplyTest, ADamagedTickedCarIsNamedNotRegisteredAndItsTickIsKept) {
  MakeGame(3);
  std::vector<std::string> order;
  ASSERT_TRUE(FindCarFolders(posix_, game_.string(), &order));
  Bytes from = IntValueBytes(demo::CarInt(2, 2, 50, 2));
  Bytes to = from;
  to[0] = 4;
  Patch(game_ / "Autos/Bora/EditCar.car", from, to);
  // Cirrus alone, for the bytes the apply must write
  ASSERT_EQ(Apply({"Cirrus"}).code, 0);
  const Bytes cirrusAlone = FrontEnd();
  std::string ini = "Tarvik Manager INI file\r\n\r\nCars:\r\n";
  for (const std::string& name : order) {
    if (name != "Alpha") ini += name + "\r\n";
  }
  Spit(game_ / "TarvikMan.ini", AsBytes(ini));

  Result r = Apply({}, /*pick=*/false);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1\tCirrus\n");
  const std::string bora = std::to_string(std::find(order.begin(), order.end(), "Bora") - order.begin() + 1);
  EXPECT_EQ(r.err.rfind("tarvik-ds apply: warning: car " + bora + " (Bora) is ticked, but it is not registered: damaged car "
                        "file \"" + Shown(game_.string() + "\\Autos\\Bora\\EditCar.car") + "\": unknown value tag 4 at offset ",
                        0),
            0u)
      << r.err;
  EXPECT_TRUE(r.err.ends_with("; \"TarvikMan.ini\" keeps the tick until the car is mended\n")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(FrontEnd(), cirrusAlone);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), AsBytes(ini));

  // --cars: the named cars, and the damaged car's tick as the file had it
  Result picked = Apply({"Alpha"});
  ASSERT_EQ(picked.code, 0) << picked.err;
  std::string kept = "Tarvik Manager INI file\r\n\r\nCars:\r\n";
  for (const std::string& name : order) {
    if (name != "Cirrus") kept += name + "\r\n";
  }
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), AsBytes(kept));
  EXPECT_EQ(picked.out, "1\tAlpha\n");
}

// More car folders than the list holds: list and apply work on the first 1024 and name the
// others; --cars naming one of those refuses and writes nothing.
TEST_F(ApplyTest, FoldersPastTheListsCapacityAreNamedAndNeverRegistered) {
  MakeGame(1024);
  for (int i = 1; i <= 3; ++i) {
    const stdfs::path extra = game_ / "Autos" / ("Zz" + std::to_string(i));
    stdfs::create_directory(extra);
    stdfs::copy_file(game_ / "Autos/Alpha/EditCar.car", extra / "EditCar.car");
  }
  std::vector<std::string> order;
  ASSERT_TRUE(FindCarFolders(posix_, game_.string(), &order));
  ASSERT_EQ(order.size(), 1027u);
  const std::string leftOut = "1027 car folders hold an EditCar.car, and the list holds 1024: the 3 after the 1024th "
                              "are left out (\"" + order[1024] + "\", \"" + order[1025] + "\", \"" + order[1026] + "\")";

  std::ostringstream listOut, listErr;
  ASSERT_EQ(ListGame(posix_, game_.string(), false, listOut, listErr), 0) << listErr.str();
  EXPECT_EQ(listErr.str(), "tarvik-ds list: warning: " + leftOut + "\n");
  EXPECT_EQ(Lines(listOut.str()).size(), 1024u);

  Result refused = Apply({"Alpha", order[1025]});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("tarvik-ds apply: car folder \"" + order[1025] +
                             "\" comes after the 1024 the list holds, so it can't be registered; FrontEnd.ds and "
                             "TarvikMan.ini were left unchanged\n"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(FrontEnd(), old_);
  EXPECT_FALSE(stdfs::exists(game_ / "TarvikMan.ini"));

  Result r = Apply({order[1023]});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1\t" + order[1023] + "\n");
  EXPECT_EQ(r.err, "tarvik-ds apply: warning: " + leftOut + "; none of them is registered\n");
}

// A name after --cars is the folder of that name, or else the one folder it names in
// another letter case; the ticks file gets the folder's own name. Two folders that differ
// only in case make such a name ambiguous.
TEST_F(ApplyTest, CarNamesAreFoundInAnyLetterCase) {
  MakeGame(3);
  Result r = Apply({"alpha", "BORA"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Lines(r.out).size(), 2u);
  EXPECT_NE(r.out.find("\tAlpha\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\tBora\n"), std::string::npos) << r.out;
  const std::string ini = AsString(Slurp(game_ / "TarvikMan.ini"));
  EXPECT_NE(ini.find("\r\nAlpha\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\r\nBora\r\n"), std::string::npos) << ini;

#ifndef _WIN32  // a Windows folder holds no two names that differ only in case
  stdfs::copy(game_ / "Autos/Alpha", game_ / "Autos/ALPHA");
  const Bytes written = FrontEnd();
  const Bytes ticks = Slurp(game_ / "TarvikMan.ini");
  Result ambiguous = Apply({"alpha"});
  EXPECT_EQ(ambiguous.code, 1);
  // the listing's order
  const bool upperFirst = ambiguous.err.find("\"ALPHA\" and \"Alpha\"") != std::string::npos;
  EXPECT_NE(ambiguous.err.find(std::string("tarvik-ds apply: \"alpha\" names more than one car folder, in letter case "
                                           "only different: ") +
                               (upperFirst ? "\"ALPHA\" and \"Alpha\"" : "\"Alpha\" and \"ALPHA\"") +
                               "; give the name exactly; FrontEnd.ds and TarvikMan.ini were left unchanged\n"),
            std::string::npos)
      << ambiguous.err;
  EXPECT_EQ(FrontEnd(), written);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ticks);

  Result exact = Apply({"ALPHA"});  // an exact name is never ambiguous
  ASSERT_EQ(exact.code, 0) << exact.err;
  EXPECT_EQ(exact.out, "1\tALPHA\n");
#endif
}

// Each misuse of the command line says what was wrong, then the usage; nothing is read.
TEST_F(ApplyTest, CommandLineErrors) {
  const std::string usage = "usage: tarvik-ds apply GAMEDIR [--cars NAME ... | --set NAME]\n";
  struct Case {
    Args args;
    std::string err;
  } cases[] = {
      {{}, "tarvik-ds apply: no GAMEDIR given\n" + usage},
      {{"--cars", "Alpha", "G"}, "tarvik-ds apply: GAMEDIR comes before \"--cars\"\n" + usage},
      {{"G", "--cars", "Alpha", "--cars", "Bora"},
       "tarvik-ds apply: \"--cars\" is given twice; name all the cars after one \"--cars\"\n" + usage},
      {{"a", "b"},
       "tarvik-ds apply: one game folder at a time, not \"a\" and \"b\" (car names come after \"--cars\")\n" +
           usage},
      {{"G", "--json"}, "tarvik-ds apply: unknown option \"--json\"\n" + usage},
      {{""}, "tarvik-ds apply: the game folder named is empty\n" + usage},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunApply(c.args, out, err), 2);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), "");
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunApply({(root_ / "nowhere").string()}, out, err), 1);
  EXPECT_NE(err.str().find("cannot enter the game folder"), std::string::npos) << err.str();
}

// All twenty cars ticked: the 16th of the list is left out, and the player is told.
TEST_F(ApplyTest, TheSixteenthCarIsLeftOutAndSaidSo) {
  MakeGame(20);
  std::vector<std::string> all;
  for (std::int32_t i = 1; i <= 20; ++i) all.push_back(demo::DemoCarName(i));
  Result r = Apply(all);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 19u);
  EXPECT_NE(r.err.find("note: car 16 ("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("never registered"), std::string::npos) << r.err;
}

// Both new files are written before either replaces its old one: a failure writing either
// leaves both as they were, and only a failed second rename leaves them apart. The message
// names the file and says which it was.
TEST_F(ApplyTest, AFailedWriteIsReportedAndKeepsBothFilesOrSaysWhichChanged) {
  MakeGame(3);
  Spit(game_ / "FrontEnd2/FrontEnd.bak", old_);  // so the front end's write is the first one
  const Bytes ticks = {'C', 'a', 'r', 's', ':', '\r', '\n'};
  const std::string kFrontEndQ = InQuotes(Shown("FrontEnd2\\FrontEnd.ds"));
  struct Case {
    FileOp op;
    int skip;
    int err;
    bool frontEndSaved;
    std::string message;
  } cases[] = {
      {FileOp::Write, 0, ENOSPC, false,
       "tarvik-ds apply: writing " + kFrontEndQ + ": Disk full; FrontEnd.ds and TarvikMan.ini were left "
       "unchanged\n"},
      {FileOp::Write, 1, ENOSPC, false,
       "tarvik-ds apply: writing \"TarvikMan.ini\": Disk full; FrontEnd.ds and TarvikMan.ini were left unchanged\n"},
      {FileOp::Flush, 1, EIO, false,
       "tarvik-ds apply: writing \"TarvikMan.ini\": I/O error 1005; FrontEnd.ds and TarvikMan.ini were left "
       "unchanged\n"},
      {FileOp::Rename, 0, EACCES, false,
       "tarvik-ds apply: writing " + kFrontEndQ + ": File access denied; FrontEnd.ds and TarvikMan.ini were "
       "left unchanged\n"},
      {FileOp::Rename, 1, EIO, true,
       "tarvik-ds apply: replacing \"TarvikMan.ini\": I/O error 1005; " + kFrontEndQ + " was saved, but "
       "\"TarvikMan.ini\" still names the cars ticked before: the two disagree until the next apply\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Spit(game_ / "FrontEnd2/FrontEnd.ds", old_);
    Spit(game_ / "TarvikMan.ini", ticks);
    FaultInjectingFileSystem faulty(posix_);
    faulty.FailOn(c.op, c.err, c.skip);
    Result r = Apply({"Alpha"}, true, &faulty);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(FrontEnd() != old_, c.frontEndSaved);
    EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ticks);
    for (const auto& e : stdfs::recursive_directory_iterator(game_)) {
      EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path() << " left behind";
    }
  }
}

// The windows (or another apply) saving the same game: this apply waits a short while,
// then says so and writes nothing.
TEST_F(ApplyTest, AnotherSaveRunningIsReportedAndNothingIsWritten) {
  MakeGame(3);
  const Bytes ticks = {'x'};
  Spit(game_ / "TarvikMan.ini", ticks);
  DiskFileSystem other;
  SaveLock running(other, game_.string());
  Result r = Apply({"Alpha"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("tarvik-ds apply: Another save of this game is running; nothing has been written", 0), 0u)
      << r.err;
  EXPECT_NE(r.err.find("TarvikMan.lock"), std::string::npos) << r.err;
  EXPECT_EQ(FrontEnd(), old_);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ticks);
}

}  // namespace
}  // namespace tarvik::cli
