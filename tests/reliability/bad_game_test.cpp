// Damaged input never reaches the front-end file: the headless apply over a game folder
// whose FrontEnd.ds is cut short or holds a foreign value tag refuses with a message that
// names the file, and writes nothing (the one-time back-up of the front-end file as it is
// aside). A car whose EditCar.car is damaged so is passed over: the apply registers the
// other ticked cars, byte for byte as if the damaged one were not ticked, names it, and
// keeps its tick.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "catalogue/car_reader.h"
#include "catalogue/description_store.h"
#include "cli/apply.h"
#include "dataset/reader.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "tests/reliability/game_folder.h"
#include "util/errors.h"

namespace tarvik {
namespace {

using testing::FileBytes;
using testing::FolderSnapshot;
using testing::SnapshotDifference;

const char* const kFrontEnd = "FrontEnd2/FrontEnd.ds";
const char* const kBackup = "FrontEnd2/FrontEnd.bak";

// Offsets of value tags, found by trying: a byte that, made 3, stops the reading right
// there is a value tag. Every stride-th byte is tried.
std::vector<std::size_t> FrontEndValueTags(const FileBytes& file, std::size_t stride) {
  std::vector<std::size_t> tags;
  for (std::size_t at = kDSHeaderSize; at < file.size(); at += stride) {
    FileBytes bytes = file;
    bytes[at] = 3;
    DataSet ds;
    try {
      EarlyStop stop = ParseDS(bytes, ds, "f");
      if (stop.stopped && stop.offset == static_cast<std::int64_t>(at)) tags.push_back(at);
    } catch (const std::exception&) {
    }
  }
  return tags;
}

std::vector<std::size_t> CarValueTags(const FileBytes& file, std::size_t stride) {
  static DescriptionStore store;
  std::vector<std::size_t> tags;
  for (std::size_t at = kDSHeaderSize; at < file.size(); at += stride) {
    FileBytes bytes = file;
    bytes[at] = 3;
    try {
      ParseCarDescription(bytes, 1, store, "f");
    } catch (const DamagedFileError& e) {
      if (e.Offset() == static_cast<std::int64_t>(at) &&
          std::string(e.what()).find("unknown value tag 3") != std::string::npos) {
        tags.push_back(at);
      }
    } catch (const std::exception&) {
    }
  }
  return tags;
}

// Cut lengths: every length up to the first value, then spread over the file.
std::vector<std::size_t> CutLengths(std::size_t size, std::size_t count) {
  std::vector<std::size_t> lengths;
  for (std::size_t len = 0; len < 140 && len < size; ++len) lengths.push_back(len);
  for (std::size_t i = 0; i < count; ++i) lengths.push_back(140 + (size - 141) * i / (count - 1));
  return lengths;
}

class BadGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::WriteDemoGame(posix_, game_.string(), 3);
    testing::WriteFileBytes(game_ / "TarvikMan.ini",
                            testing::TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\n" + demo::DemoCarName(1) + "\r\n"));
    good_ = testing::Snapshot(game_);
    carFile_ = "Autos/" + demo::DemoCarName(2) + "/EditCar.car";
  }

  // Puts the game back, with `file` holding bytes, runs the apply and checks that it
  // refused, named the file and the fault, and wrote nothing.
  void ExpectRefused(const std::string& file, const FileBytes& bytes, const std::string& fault) {
    FolderSnapshot damaged = good_;
    damaged[file] = bytes;
    testing::Restore(game_, damaged);
    std::ostringstream out, err;
    const int code = cli::ApplyGame(posix_, cli::ApplyRequest{game_.string(), false, {}}, out, err);
    ++runs_;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out.str(), "");
    const std::string message = err.str();
    const std::string named = file == kFrontEnd ? "FrontEnd.ds\"" : "EditCar.car\"";
    EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_NE(message.find(fault), std::string::npos) << message;
    EXPECT_NE(message.find("FrontEnd.ds and TarvikMan.ini were left unchanged"), std::string::npos) << message;
    FolderSnapshot want = damaged;
    // The one-time back-up is made of a front end that reads to its end, never of a damaged one.
    if (file != kFrontEnd) want[kBackup] = damaged.at(kFrontEnd);
    const FolderSnapshot got = testing::Snapshot(game_);
    EXPECT_TRUE(got == want) << SnapshotDifference(got, want);
  }

  // Puts the game back with the second car's file holding bytes and both cars ticked, runs
  // the apply and checks that it registered the first car alone, as the game does with
  // only that car ticked, named the car file and the fault, and kept the second car's tick.
  void ExpectPassedOver(const FileBytes& bytes, const std::string& fault) {
    if (soleFirstCar_.empty()) {
      testing::Restore(game_, good_);
      std::ostringstream out, err;
      ASSERT_EQ(cli::ApplyGame(posix_, cli::ApplyRequest{game_.string(), false, {}}, out, err), 0) << err.str();
      soleFirstCar_ = testing::Snapshot(game_);
    }
    FolderSnapshot damaged = good_;
    damaged[carFile_] = bytes;
    const FileBytes bothTicked = testing::TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\n" + demo::DemoCarName(1) +
                                                    "\r\n" + demo::DemoCarName(2) + "\r\n");
    damaged["TarvikMan.ini"] = bothTicked;
    testing::Restore(game_, damaged);
    std::ostringstream out, err;
    const int code = cli::ApplyGame(posix_, cli::ApplyRequest{game_.string(), false, {}}, out, err);
    ++runs_;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.str(), "1\t" + demo::DemoCarName(1) + "\n");
    const std::string message = err.str();
    EXPECT_NE(message.find(" (" + demo::DemoCarName(2) + ") is ticked, but it is not registered"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("EditCar.car\""), std::string::npos) << message;
    EXPECT_NE(message.find(fault), std::string::npos) << message;
    FolderSnapshot want = soleFirstCar_;
    want[carFile_] = bytes;
    FolderSnapshot got = testing::Snapshot(game_);
    // both ticks, in list order (the file system's)
    const FileBytes otherOrder = testing::TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\n" + demo::DemoCarName(2) +
                                                    "\r\n" + demo::DemoCarName(1) + "\r\n");
    want["TarvikMan.ini"] = got["TarvikMan.ini"] == otherOrder ? otherOrder : bothTicked;
    EXPECT_TRUE(got == want) << SnapshotDifference(got, want);
  }

  FolderSnapshot soleFirstCar_;  // the game applied with the first car alone ticked
  testing::TempFolder root_{"tarvik-bad-game"};
  testing::stdfs::path game_ = root_.path() / "game";
  DiskFileSystem posix_;
  FolderSnapshot good_;
  std::string carFile_;
  int runs_ = 0;
};

TEST_F(BadGameTest, ACutFrontEndIsRefusedAndNothingIsWritten) {
  const FileBytes& file = good_.at(kFrontEnd);
  for (std::size_t len : CutLengths(file.size(), 60)) {
    SCOPED_TRACE("front end cut to " + std::to_string(len) + " bytes");
    ExpectRefused(kFrontEnd, FileBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len)),
                  "Read beyond end of file");
  }
  RecordProperty("applies_refused", runs_);
}

TEST_F(BadGameTest, AFrontEndThatStopsEarlyIsRefusedAndNothingIsWritten) {
  const FileBytes& file = good_.at(kFrontEnd);
  const std::vector<std::size_t> tags = FrontEndValueTags(file, 41);
  ASSERT_GE(tags.size(), 40u);
  for (std::size_t at : tags) {
    for (int tag : {0, 3, 255}) {
      SCOPED_TRACE("front-end value tag at " + std::to_string(at) + " made " + std::to_string(tag));
      FileBytes bytes = file;
      bytes[at] = static_cast<std::uint8_t>(tag);
      ExpectRefused(kFrontEnd, bytes, "unknown value tag " + std::to_string(tag) + " at offset " + std::to_string(at));
    }
  }
  RecordProperty("applies_refused", runs_);
}

TEST_F(BadGameTest, ADamagedCarIsPassedOverAndTheOthersAreRegistered) {
  const FileBytes& file = good_.at(carFile_);
  for (std::size_t len : CutLengths(file.size(), 60)) {
    SCOPED_TRACE("car file cut to " + std::to_string(len) + " bytes");
    ExpectPassedOver(FileBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len)), "cut short");
  }
  const std::vector<std::size_t> tags = CarValueTags(file, 11);
  ASSERT_GE(tags.size(), 30u);
  for (std::size_t at : tags) {
    for (int tag : {0, 3, 4, 255}) {
      SCOPED_TRACE("car value tag at " + std::to_string(at) + " made " + std::to_string(tag));
      FileBytes bytes = file;
      bytes[at] = static_cast<std::uint8_t>(tag);
      ExpectPassedOver(bytes, "unknown value tag " + std::to_string(tag) + " at offset " + std::to_string(at));
    }
  }
  RecordProperty("applies_refused", runs_);
}

}  // namespace
}  // namespace tarvik
