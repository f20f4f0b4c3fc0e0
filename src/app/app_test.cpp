// The windows and their handlers, in real windows, on game folders of our own making.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "app/about_form.h"
#include "app/app_testing.h"
#include "app/caption_height.h"
#include "app/main_form.h"
#include "app/program.h"
#include "app/splash_form.h"
#include "app/texts.h"
#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "cli/apply.h"
#include "dataset/reader.h"
#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "sets/car_sets.h"
#include "support/byte_builder.h"
#include "support/environment.h"
#include "support/files.h"
#include "ui/application.h"
#include "ui/fltk/gui_testing.h"

namespace tarvik::app {
namespace {

namespace fs = std::filesystem;
using testing::AppFixture;
using tarvik::testing::Shown;

std::string ItemText(const std::string& folder, int number) {
  std::string n = std::to_string(number);
  return folder + std::string(93, ' ') + std::string(3 - n.size(), '0') + n;
}

std::string Ini(const std::vector<std::string>& cars) {
  std::string s = "Tarvik Manager INI file\r\n\r\nCars:\r\n";
  for (const auto& c : cars) s += c + "\r\n";
  return s;
}

class StartUpTest : public AppFixture {
 protected:
  std::string Folder(int car) const { return state->cars.AddonCars[car].FolderName; }
  std::string Text(const fs::path& p) const {
    auto b = ReadBytes(p);
    return std::string(b.begin(), b.end());
  }
};

// Cars 16 and 42 are never registered: greyed in the list, with the hint above "Select all";
// the player's first tick of one says why, once a run; "Select all" says nothing.
TEST_F(StartUpTest, CarsSixteenAndFortyTwoAreGreyWithAHintAndTickingOneSaysWhyOnce) {
  WriteDemo(45);
  StartUp(*state);
  TForm1& form = *state->Form1;
  form.Show();
  ASSERT_EQ(form.CLBCars->Count(), 45);
  for (int k = 0; k < 45; ++k) EXPECT_EQ(form.CLBCars->Greyed(k), k == 15 || k == 41) << k;
  EXPECT_TRUE(form.LNeverRegistered->Visible());
  EXPECT_EQ(form.LNeverRegistered->Caption(), "Grey: never registered (16 and 42).");
  // One line: the text is narrower than the label (a label sized to its text measures it).
  auto* measure = new ui::Label(*form.Panel1, "Measure");
  measure->SetCaption(form.LNeverRegistered->Caption());
  EXPECT_LE(measure->Width(), form.LNeverRegistered->Width());
  // Below the install's progress and above "Select all", in the panel.
  EXPECT_GE(form.LNeverRegistered->Top(), form.LInstall->Top() + form.LInstall->Height());
  EXPECT_LE(form.LNeverRegistered->Top() + form.LNeverRegistered->Height(), form.SAll->Top());

  form.SAll->Click();
  form.SNone->Click();
  EXPECT_TRUE(messages->shown.empty()) << "Select all said something";
  // The real pointer on the tick box of car 16.
  ASSERT_TRUE(ui::guitest::ClickInForm(form, 2 + 7 + 8, 16 + 18 + 2 + 15 * 13 + 6));
  ASSERT_TRUE(form.CLBCars->Checked(15));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  EXPECT_EQ(messages->shown[0].owner, &form);
  EXPECT_EQ(messages->shown[0].text,
            "Car 16 (" + Folder(16) +
                ") is ticked, but the cars at list positions 16 and 42 are never registered: the game will not offer "
                "it.\n\nRename its folder under \"" + Shown("Autos\\") + "\" to move it to another position.");
  form.CLBCars->SetChecked(41, true);
  form.CLBCarsClick(form.CLBCars);
  EXPECT_EQ(messages->shown.size(), 1u) << "said twice in a run";
  EXPECT_TRUE(state->cars.AddonCars[42].Selected);
}

// A list short of car 16 shows no hint.
TEST_F(StartUpTest, AListShortOfCarSixteenShowsNoHint) {
  WriteDemo(15);
  StartUp(*state);
  EXPECT_FALSE(state->Form1->LNeverRegistered->Visible());
  for (int k = 0; k < 15; ++k) EXPECT_FALSE(state->Form1->CLBCars->Greyed(k));
}

TEST_F(StartUpTest, TheListShowsEveryCarNumberedAndTicksTheCarsTheSettingsFileNames) {
  WriteDemo(12);
  auto frontEnd = ReadBytes(dir / "FrontEnd2/FrontEnd.ds");
  // Two cars named exactly, one in the wrong case, one that isn't there.
  std::ofstream(dir / "TarvikMan.ini") << "Tarvik Manager INI file\r\n\r\nCars:\r\nGale\r\nbora\r\nNoSuchCar\r\nNova\r\n";
  StartUp(*state);

  TForm1& form = *state->Form1;
  ASSERT_EQ(form.CLBCars->Count(), 12);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(form.CLBCars->Item(k), ItemText(Folder(k + 1), k + 1));
    bool named = Folder(k + 1) == "Gale" || Folder(k + 1) == "Nova";
    EXPECT_EQ(form.CLBCars->Checked(k), named) << Folder(k + 1);
    EXPECT_EQ(state->cars.AddonCars[k + 1].Selected, named) << Folder(k + 1);
  }
  EXPECT_EQ(state->GameDir, dir.string());
  EXPECT_EQ(state->Form2, nullptr) << "the splash window is gone after the start-up";
  EXPECT_FALSE(form.Showing()) << "the main window waits for the message loop";
  EXPECT_TRUE(messages->shown.empty());
  // The one-time back-up is a byte copy; the front-end file is only read.
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.bak"), frontEnd);
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
}

TEST_F(StartUpTest, With256CarsTheLastItemEndsIn256) {
  WriteDemo(256);
  StartUp(*state);
  ASSERT_EQ(state->Form1->CLBCars->Count(), 256);
  EXPECT_EQ(state->Form1->CLBCars->Item(255), ItemText(Folder(256), 256));
  EXPECT_EQ(state->Form1->CLBCars->Item(9), ItemText(Folder(10), 10));
}

// The one-time back-up is never replaced, whichever program starts on the game: the windows
// or tarvik-ds apply, over a back-up of the player's own or the one the first start made.
// 300 cars start, are listed with their numbers, can be ticked and are registered: car 300
// is k 298 (positions 16 and 42 are passed over), its table 6 entry value 302 and its two
// table 10 entries values 604 and 605, worked out by hand.
TEST_F(StartUpTest, ThreeHundredCarsAreListedTickedAndRegistered) {
  WriteDemo(300);
  StartUp(*state);
  TForm1& form = *state->Form1;
  ASSERT_FALSE(form.Closed());
  ASSERT_EQ(form.CLBCars->Count(), 300);
  EXPECT_EQ(form.CLBCars->Item(299), ItemText(Folder(300), 300));
  form.SAll->Click();
  form.SaveChanges->Click();
  EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
  std::int32_t demoCar = 0;
  for (std::int32_t i = 1; i <= 300; ++i) {
    if (demo::DemoCarName(i) == Folder(300)) demoCar = i;
  }
  DataSet ds;
  ASSERT_FALSE(ParseDS(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), ds, "FrontEnd.ds").stopped);
  EXPECT_EQ(ds.DSRows[6][4].ValueCount, 302);
  EXPECT_EQ(ds.DSRows[10][3].ValueCount, 605);
  EXPECT_EQ(ds.DSValues[6][2][302].IntValue(), 301);
  EXPECT_EQ(ds.DSValues[6][4][302].StrValue(), demo::CarText(demoCar, 2, 4, 2));
  EXPECT_EQ(ds.DSValues[6][14][302].IntValue(), 603);
  EXPECT_EQ(ds.DSValues[10][2][604].IntValue(), 603);
  EXPECT_EQ(ds.DSValues[10][3][605].FloatValue(), demo::CarFloat(demoCar, 2, 94, 2));
  std::vector<std::string> all;
  for (int car = 1; car <= 300; ++car) all.push_back(Folder(car));
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini(all));
}

// More car folders than the list holds: the window starts with the first 1024 in listing
// order, and the Warning box says how many were left out and names the first few.
TEST_F(StartUpTest, PastTheListsCapacityTheFirst1024AreListedAndTheOthersNamed) {
  WriteDemo(1024);
  for (int i = 1; i <= 6; ++i) {
    fs::create_directory(dir / "Autos" / ("Zz" + std::to_string(i)));
    fs::copy_file(dir / "Autos/Alpha/EditCar.car", dir / "Autos" / ("Zz" + std::to_string(i)) / "EditCar.car");
  }
  std::vector<std::string> order;
  DiskFileSystem lister;
  FindCarFolders(lister, fs::canonical(dir).string(), &order);
  ASSERT_EQ(order.size(), 1030u);
  StartUp(*state);
  TForm1& form = *state->Form1;
  ASSERT_FALSE(form.Closed());
  ASSERT_EQ(form.CLBCars->Count(), 1024);
  EXPECT_EQ(form.CLBCars->Item(1023), order[1023] + std::string(93, ' ') + "1024");
  EXPECT_EQ(form.CLBCars->Item(998), ItemText(order[998], 999));
  EXPECT_EQ(state->cars.LeftOut, std::vector<std::string>(order.begin() + 1024, order.end()));
  form.Show();
  ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 3);
  ui::Application::WaitUntil([] { return false; }, 0.2);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  // one box for all: the copies of Alpha's car file are named as duplicates in it too
  const std::string& box = messages->shown[0].text;
  EXPECT_EQ(box.rfind("Some cars are listed more than once", 0), 0u) << box;
  EXPECT_PRED2([](const std::string& text, const std::string& tail) { return text.ends_with(tail); }, box,
            "\n\nThe list shows the first cars only. 1030 car folders hold an EditCar.car, and the list holds 1024: the 6 "
            "after the 1024th are left out (\"" + order[1024] + "\", \"" + order[1025] + "\", \"" + order[1026] +
                "\", \"" + order[1027] + "\", \"" + order[1028] + "\" and 1 more).\n\nMove car folders out of "
                "\"Autos\\\" until at most 1024 are left.");
}

TEST_F(StartUpTest, AnExistingBackUpIsNeverReplaced) {
  const fs::path backUp = dir / "FrontEnd2/FrontEnd.bak", frontEnd = dir / "FrontEnd2/FrontEnd.ds";
  DiskFileSystem layer;
  auto apply = [&](const std::string& car) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::ApplyGame(layer, cli::ApplyRequest{dir.string(), true, {car}}, out, err), 0) << err.str();
  };
  WriteDemo(3);
  WriteBytes(backUp, {'o', 'l', 'd'});
  const auto demo = ReadBytes(frontEnd);
  StartUp(*state);
  EXPECT_EQ(Text(backUp), "old");
  apply(Folder(1));
  ASSERT_NE(ReadBytes(frontEnd), demo) << "the apply saved";
  EXPECT_EQ(Text(backUp), "old");

  // A fresh folder, started, saved from the windows, applied and started again: the back-up
  // keeps the first state.
  fs::remove(backUp);
  WriteBytes(frontEnd, demo);
  MakeState();
  StartUp(*state);
  EXPECT_EQ(ReadBytes(backUp), demo);
  state->Form1->SAllClick(state->Form1->SAll);
  state->Form1->SaveChanges->Click();
  ASSERT_NE(ReadBytes(frontEnd), demo);
  apply(Folder(2));
  EXPECT_EQ(ReadBytes(backUp), demo);
  MakeState();
  StartUp(*state);
  EXPECT_EQ(ReadBytes(backUp), demo);
}

TEST_F(StartUpTest, WithoutTheFrontEndFileTheErrorShowsAboveTheSplashAndNothingIsCreated) {
  std::ofstream(dir / "Kalvora.exe") << "game";
  auto before = FilesUnder(dir);
  EXPECT_EQ(ProgramEntry(*state), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  const auto& m = messages->shown[0];
  EXPECT_EQ(m.title, "Error");
  EXPECT_EQ(m.text, "\"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder.");
  EXPECT_FALSE(m.errorIcon);
  EXPECT_EQ(m.owner, state->Form1.get());
  EXPECT_TRUE(m.splashShowing);
  EXPECT_FALSE(m.splashOnTop) << "the splash must not hide the message";
  EXPECT_TRUE(state->Form1->Closed());
  EXPECT_FALSE(state->Form1->Showing());
  EXPECT_EQ(FilesUnder(dir), before);
}

// A folder name is data: the splash's progress shows its "&" as written.
TEST_F(StartUpTest, TheProgressShowsAFolderNameWithAnAmpersandAsWritten) {
  WriteDemo(1);
  fs::rename(dir / "Autos/Alpha", dir / "Autos/R&D");
  state->Form1 = std::make_unique<TForm1>(*state);
  state->Form2 = std::make_unique<TForm2>(*state);
  SearchAutos(state->fs, dir.string(), state->cars, *state->store, *state->Form2);
  ASSERT_EQ(state->cars.AddonCarCount, 1);
  EXPECT_EQ(state->Form2->Label3->Caption(), "1/1 (R&D)");
  EXPECT_EQ(state->Form2->Label3->ShownCaption(), "1/1 (R&D)");
}

TEST_F(StartUpTest, WithoutAutosTheWarningComesAndTheListStaysEmpty) {
  WriteDemo(2);
  fs::remove_all(dir / "Autos");
  StartUp(*state);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  EXPECT_EQ(messages->shown[0].text, "\"Autos\\\" not found");
  EXPECT_EQ(messages->shown[0].owner, state->Form1.get());
  EXPECT_FALSE(messages->shown[0].splashOnTop);
  EXPECT_EQ(state->Form1->CLBCars->Count(), 0);
  EXPECT_FALSE(state->Form1->Closed());
  // "Select all" on an empty list changes nothing and is no error.
  state->Form1->SAll->Click();
}

// An Autos folder with nothing in it: no message, an empty list, and "Apply changes"
// still writes the front end cut back to the game's own cars and a settings file with no car.
TEST_F(StartUpTest, AnEmptyAutosGivesAnEmptyListThatCanBeApplied) {
  WriteDemo(2);
  fs::remove_all(dir / "Autos");
  fs::create_directories(dir / "Autos");
  std::ofstream(dir / "Autos/readme.txt") << "not a car";  // a file directly in Autos is no car
  StartUp(*state);
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(state->cars.AddonCarCount, 0);
  EXPECT_EQ(state->Form1->CLBCars->Count(), 0);
  EXPECT_EQ(state->Form2, nullptr);
  EXPECT_FALSE(state->Form1->Closed());
  state->Form1->SAll->Click();
  state->Form1->SaveChanges->Click();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), "Tarvik Manager INI file\r\n\r\nCars:\r\n");
  DataSet written;
  ASSERT_FALSE(ParseDS(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), written, "FrontEnd.ds").stopped);
  for (const auto& shape : demo::kCarTableShapes) {
    EXPECT_EQ(written.DSRows[shape.table][2].ValueCount, shape.builtIn) << "table " << shape.table;
  }
}

TEST_F(StartUpTest, AFrontEndFileTheReaderStopsInEndsTheProgramNamingFileOffsetAndFault) {
  // Value 2 of row 1 of table 1 carries the tag byte 3, which the format doesn't know.
  auto bytes = tarvik::testing::Bytes().Header(1).Table(1, 1).Row(2, 1).Int(5).Raw({3}).U32(0).data();
  WriteBytes(dir / "FrontEnd2/FrontEnd.ds", bytes);
  fs::create_directories(dir / "Autos");
  EXPECT_EQ(ProgramEntry(*state), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Error");
  EXPECT_EQ(messages->shown[0].text,
            "\"FrontEnd2/FrontEnd.ds\" can't be read to its end: unknown value tag 3 at offset 136 "
            "(table 1, row 1, value 2).\n\nTarvik Manager ends here; the front-end file and the settings file "
            "are unchanged.");
  EXPECT_FALSE(messages->shown[0].splashOnTop);
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), bytes);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));
  // A front end that does not read to its end is never backed up.
  EXPECT_FALSE(fs::exists(dir / "FrontEnd2/FrontEnd.bak"));
}

// The offset of a car file's first value tag: the first byte that, made 9, is met as an
// unknown value tag right there.
std::size_t FirstValueTag(const std::vector<std::uint8_t>& file) {
  DescriptionStore store;
  for (std::size_t at = 12; at < file.size(); ++at) {
    std::vector<std::uint8_t> bytes = file;
    bytes[at] = 9;
    try {
      ParseCarDescription(bytes, 1, store, "f");
    } catch (const DamagedFileError& e) {
      if (e.Offset() == static_cast<std::int64_t>(at) && std::string(e.what()).find("unknown value tag 9") != std::string::npos) {
        return at;
      }
    } catch (const std::exception&) {
    }
  }
  ADD_FAILURE() << "no value tag";
  return 0;
}

// Three damaged cars (first, in the middle, last), each damaged another way: the window
// starts with all six listed, a damaged one greyed with "damaged" for its number, never
// ticked, and one Warning box names all three with file and offset. A click or Space on one
// says why; "Select all" passes it over; a save registers the sound ticked cars as the
// headless apply does, and keeps the damaged car's tick in TarvikMan.ini.
TEST_F(StartUpTest, DamagedCarsAreListedMarkedAndNamedInOneWarningBox) {
  WriteDemo(6);
  std::vector<std::string> order;
  DiskFileSystem lister;  // the program's own starts in dir and stays there
  FindCarFolders(lister, fs::canonical(dir).string(), &order);
  ASSERT_EQ(order.size(), 6u);
  auto carFile = [&](int car) { return dir / "Autos" / order[static_cast<std::size_t>(car - 1)] / "EditCar.car"; };
  auto cut = ReadBytes(carFile(1));
  cut.resize(cut.size() / 2);  // a piece runs past the end
  WriteBytes(carFile(1), cut);
  auto fourTables = ReadBytes(carFile(4));
  fourTables[8] = 4;  // a fourth table: more than a car file may have
  WriteBytes(carFile(4), fourTables);
  auto tag = ReadBytes(carFile(6));
  const std::size_t tagAt = FirstValueTag(tag);
  tag[tagAt] = 9;
  WriteBytes(carFile(6), tag);
  // ticked: sound car 2 and damaged car 4
  std::ofstream(dir / "TarvikMan.ini") << Ini({order[1], order[3]});
  StartUp(*state);
  TForm1& form = *state->Form1;
  ASSERT_FALSE(form.Closed()) << (messages->shown.empty() ? "" : messages->shown[0].text);
  ASSERT_EQ(form.CLBCars->Count(), 6);
  const std::string game = fs::canonical(dir).string() + "/Autos/";
  const std::map<int, std::string> damage{
      {1, "damaged car file \"" + game + order[0] + "/EditCar.car\": cut short"},
      {4, "car file \"" + game + order[3] + "/EditCar.car\" cannot be read at offset 8: it counts 4 tables"},
      {6, "damaged car file \"" + game + order[5] + "/EditCar.car\": unknown value tag 9 at offset " +
              std::to_string(tagAt)}};
  for (int car = 1; car <= 6; ++car) {
    SCOPED_TRACE("car " + std::to_string(car));
    const bool damaged = damage.count(car) > 0;
    const std::string& item = form.CLBCars->Item(car - 1);
    EXPECT_EQ(item, damaged ? order[static_cast<std::size_t>(car - 1)] + std::string(93, ' ') + "damaged"
                            : ItemText(order[static_cast<std::size_t>(car - 1)], car));
    EXPECT_EQ(form.CLBCars->ItemEnabled(car - 1), !damaged);
    if (damaged) {
      EXPECT_EQ(state->cars.AddonCars[car].Damage.rfind(damage.at(car), 0), 0u) << state->cars.AddonCars[car].Damage;
    }
    EXPECT_EQ(form.CLBCars->Checked(car - 1), car == 2);
  }
  EXPECT_TRUE(state->cars.AddonCars[4].Selected);  // the kept tick

  form.Show();
  ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 3);
  ui::Application::WaitUntil([] { return false; }, 0.2);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  EXPECT_EQ(messages->shown[0].owner, &form);
  const std::string& box = messages->shown[0].text;
  EXPECT_EQ(box.rfind("Some car files can't be read, so their cars are listed as damaged and can't be ticked:\n\n", 0), 0u)
      << box;
  for (const auto& [car, text] : damage) EXPECT_NE(box.find(text), std::string::npos) << box;
  EXPECT_NE(box.find("at offset " + std::to_string(tagAt) + " (table 1, row 1, value 1)\n"), std::string::npos) << box;
  EXPECT_NE(box.find("Move the car's folder out of \"Autos\\\""), std::string::npos) << box;

  // A click on the tick box of car 4, and Space on car 1: the reason, and no tick.
  form.CLBCars->ClickAt(6, 2 + 3 * 13 + 6);
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].text.rfind("The car \"" + order[3] + "\" can't be ticked: " + damage.at(4), 0), 0u)
      << messages->shown[1].text;
  form.CLBCars->SetItemIndex(0);
  form.CLBCars->PressKey(ui::CheckListBox::kKeySpace);
  ASSERT_EQ(messages->shown.size(), 3u);
  EXPECT_EQ(messages->shown[2].text.rfind("The car \"" + order[0] + "\" can't be ticked: " + damage.at(1), 0), 0u)
      << messages->shown[2].text;
  form.SAll->Click();
  for (int car = 1; car <= 6; ++car) EXPECT_EQ(form.CLBCars->Checked(car - 1), damage.count(car) == 0) << car;
  EXPECT_TRUE(state->cars.AddonCars[4].Selected);
  EXPECT_FALSE(state->cars.AddonCars[1].Selected);

  // The save: cars 2, 3 and 5 registered, as the headless apply does; car 4's tick kept.
  form.SNone->Click();
  form.CLBCars->ClickAt(6, 2 + 1 * 13 + 6);
  form.CLBCars->ClickAt(6, 2 + 4 * 13 + 6);
  form.SaveChanges->Click();
  EXPECT_EQ(messages->shown.size(), 3u) << messages->shown.back().text;
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini({order[1], order[3], order[4]}));
  fs::path other = root / "other";
  DiskFileSystem layer;
  demo::WriteDemoGame(layer, other.string(), 6);
  std::ostringstream out, err;
  ASSERT_EQ(cli::ApplyGame(layer, cli::ApplyRequest{other.string(), true, {order[1], order[4]}}, out, err), 0) << err.str();
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), ReadBytes(other / "FrontEnd2/FrontEnd.ds"));
}

// A folder named EditCar.car makes no car: the window starts with the other cars as if
// that folder weren't there, with no message, and keeps a tick of it only as a name.
TEST_F(StartUpTest, AFolderNamedLikeTheCarFileMakesNoCarAndTheStartUpGoesOn) {
  WriteDemo(3);
  fs::remove(dir / "Autos/Bora/EditCar.car");
  fs::create_directory(dir / "Autos/Bora/EditCar.car");
  std::ofstream(dir / "TarvikMan.ini") << Ini({"Alpha", "Bora"});
  StartUp(*state);
  EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
  TForm1& form = *state->Form1;
  ASSERT_EQ(form.CLBCars->Count(), 2);
  ASSERT_EQ(state->cars.AddonCarCount, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NE(Folder(k + 1), "Bora");
    EXPECT_EQ(form.CLBCars->Item(k), ItemText(Folder(k + 1), k + 1));
    EXPECT_EQ(form.CLBCars->Checked(k), Folder(k + 1) == "Alpha");
  }
  EXPECT_FALSE(form.Closed());
}

TEST_F(StartUpTest, AnErrorEscapingTheStartUpShowsTheApplicationErrorBox) {
  WriteDemo(2);
  fs::resize_file(dir / "FrontEnd2/FrontEnd.ds", 100);  // read beyond the end of the file
  EXPECT_EQ(ProgramEntry(*state), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Application Error");
  EXPECT_TRUE(messages->shown[0].errorIcon);
  EXPECT_EQ(messages->shown[0].text,
            "Exception EInOutError in module tarvikman.\nRead beyond end of file.\nFile: FrontEnd2/FrontEnd.ds at "
            "offset 99 (table 1, row 1: 4 bytes of a condition text needed, 1 left)");
  EXPECT_FALSE(messages->shown[0].splashOnTop);
  EXPECT_FALSE(state->Form1->Showing());
  // A front end that does not read is never backed up: the good file put back later is.
  EXPECT_FALSE(fs::exists(dir / "FrontEnd2/FrontEnd.bak"));
}

TEST_F(StartUpTest, AFolderInTheBackUpsPlaceIsAWarningAndTheStartUpGoesOn) {
  WriteDemo(2);
  fs::create_directories(dir / "FrontEnd2/FrontEnd.bak/old");
  StartUp(*state);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  EXPECT_EQ(messages->shown[0].text,
            "\"FrontEnd2/FrontEnd.bak\" is a folder, so the one-time back-up of \"FrontEnd2/FrontEnd.ds\" can't be "
            "made. Move or rename that folder: the tool backs up the front-end file the next time it starts.");
  EXPECT_FALSE(messages->shown[0].splashOnTop);
  EXPECT_EQ(state->Form1->CLBCars->Count(), 2);
  EXPECT_TRUE(fs::is_directory(dir / "FrontEnd2/FrontEnd.bak/old"));
}

// Something other than a file where the front end belongs is named as such, at once.
TEST_F(StartUpTest, AFolderInTheFrontEndsPlaceIsNamedInTheErrorBox) {
  WriteDemo(2);
  fs::remove(dir / "FrontEnd2/FrontEnd.ds");
  fs::create_directory(dir / "FrontEnd2/FrontEnd.ds");
  EXPECT_EQ(ProgramEntry(*state), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Application Error");
  EXPECT_EQ(messages->shown[0].text, "Exception EInOutError in module tarvikman.\n" +
                                         tarvik::testing::InQuotes(tarvik::testing::Shown("FrontEnd2\\FrontEnd.ds")) +
                                         " is a folder.");
  EXPECT_EQ(FilesUnder(dir / "FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"}) << "no back-up made of it";
}

class DeveloperFolderTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    winePrefix.emplace("WINEPREFIX", (root / "wine").string());
    start = root / "elsewhere";
    fs::create_directories(start);
    std::ofstream(start / "vexel.dev") << "";
    dir = start;
    MakeState();  // started in the folder with the marker
  }
  void TearDown() override {
    winePrefix.reset();
    StartUpTest::TearDown();
  }
  fs::path start;
  std::optional<tarvik::testing::ScopedEnvironment> winePrefix;
};

TEST_F(DeveloperFolderTest, TheMarkerFileSwitchesToTheDevelopersGameFolder) {
  fs::path brennvale = root / "wine/drive_c/Brennvale";
  DiskFileSystem layer;
  demo::WriteDemoGame(layer, brennvale.string(), 2);
  StartUp(*state);
  EXPECT_EQ(state->GameDir, brennvale.string());
  EXPECT_TRUE(fs::exists(brennvale / "FrontEnd2/FrontEnd.bak"));
  EXPECT_EQ(state->Form1->CLBCars->Count(), 2);
  EXPECT_EQ(FilesUnder(start), std::vector<std::string>{"vexel.dev"});
}

TEST_F(DeveloperFolderTest, AMissingDevelopersFolderIsAnApplicationError) {
  EXPECT_EQ(ProgramEntry(*state), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Application Error");
  EXPECT_EQ(messages->shown[0].text, "Exception EInOutError in module tarvikman.\nFile not found.\nFile: C:\\Brennvale");
}

// ---- The main window's handlers ----

class MainWindowTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    WriteDemo(6);
    StartUp(*state);
    form = state->Form1.get();
    frontEnd = ReadBytes(dir / "FrontEnd2/FrontEnd.ds");
  }
  std::vector<bool> Ticks() const {
    std::vector<bool> t;
    for (int k = 0; k < form->CLBCars->Count(); ++k) t.push_back(form->CLBCars->Checked(k));
    return t;
  }
  std::vector<bool> Flags() const {
    std::vector<bool> f;
    for (int i = 1; i <= state->cars.AddonCarCount; ++i) f.push_back(state->cars.AddonCars[i].Selected);
    return f;
  }
  // What the headless apply writes for the same cars in a copy of the demo folder.
  std::vector<std::uint8_t> HeadlessApply(const std::vector<std::string>& cars) {
    fs::path other = root / "other";
    DiskFileSystem layer;
    demo::WriteDemoGame(layer, other.string(), 6);
    cli::ApplyRequest request{other.string(), true, cars};
    std::ostringstream out, err;
    EXPECT_EQ(cli::ApplyGame(layer, request, out, err), 0) << err.str();
    return ReadBytes(other / "FrontEnd2/FrontEnd.ds");
  }
  TForm1* form = nullptr;
  std::vector<std::uint8_t> frontEnd;
};

TEST_F(MainWindowTest, SelectAllAndSelectNoneSetEveryTickAndFlagAndWriteNothing) {
  form->SAll->Click();
  EXPECT_EQ(Ticks(), std::vector<bool>(6, true));
  EXPECT_EQ(Flags(), std::vector<bool>(6, true));
  form->SNone->Click();
  EXPECT_EQ(Ticks(), std::vector<bool>(6, false));
  EXPECT_EQ(Flags(), std::vector<bool>(6, false));
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));
}

TEST_F(MainWindowTest, AClickOnOneItemBringsEveryFlagInLineWithTheTicks) {
  state->cars.AddonCars[4].Selected = true;  // out of step with its tick
  form->CLBCars->SetChecked(5, true);        // ticked from the program: no click yet
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false, true, false, false}));
  form->CLBCars->ClickAt(6, 2 + 1 * 13 + 6);  // the tick box of item 1
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false, false, false, true}));
  EXPECT_EQ(Flags(), Ticks());
}

TEST_F(MainWindowTest, ApplyChangesWritesWhatTheHeadlessApplyWritesAndRemembersTheTicks) {
  form->CLBCars->ClickAt(6, 2 + 0 * 13 + 6);
  form->CLBCars->ClickAt(6, 2 + 3 * 13 + 6);
  form->SaveChanges->Click();
  std::vector<std::string> picked{Folder(1), Folder(4)};
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), HeadlessApply(picked));
  EXPECT_NE(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini(picked));
}

// The window's "Apply changes" keeps the ticks it replaced as a set, as tarvik-ds apply does;
// applying that set brings them back.
TEST_F(MainWindowTest, ApplyChangesKeepsTheTicksItReplacedAsASetThatBringsThemBack) {
  static int minute;
  minute = 0;
  SetAppliedSetClock([] { return LocalTime{2026, 12, 18, 10, minute++, 0}; });
  form->CLBCars->ClickAt(6, 2 + 0 * 13 + 6);
  form->CLBCars->ClickAt(6, 2 + 3 * 13 + 6);
  form->SaveChanges->Click();
  form->SaveChanges->Click();  // the same ticks: no set of its own
  form->CLBCars->ClickAt(6, 2 + 0 * 13 + 6);
  form->CLBCars->ClickAt(6, 2 + 1 * 13 + 6);
  form->SaveChanges->Click();
  SetAppliedSetClock(nullptr);
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini({Folder(2), Folder(4)}));
  EXPECT_EQ(Text(dir / "TarvikMan sets/Applied/2026-12-18 10.00.txt"),
            "# Tarvik Manager: the cars ticked before the apply of 2026-12-18 10:00:00\r\n"
            "# One car folder a line, as in the game's Autos folder.\r\n");
  EXPECT_EQ(Text(dir / "TarvikMan sets/Applied/2026-12-18 10.01.txt"),
            "# Tarvik Manager: the cars ticked before the apply of 2026-12-18 10:01:00\r\n"
            "# One car folder a line, as in the game's Autos folder.\r\n" +
                Folder(1) + "\r\n" + Folder(4) + "\r\n");
  EXPECT_FALSE(fs::exists(dir / "TarvikMan sets/Applied/2026-12-18 10.02.txt"));

  DiskFileSystem layer;
  std::ostringstream out, err;
  ASSERT_EQ(cli::ApplySet(layer, dir.string(), "Applied 2026-12-18 10:01", out, err), 0) << err.str();
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini({Folder(1), Folder(4)}));
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), HeadlessApply({Folder(1), Folder(4)}));
}

// A set that can't be kept (a file where its folder goes) loses that set alone: the changes
// are applied, and a warning says what was lost.
TEST_F(MainWindowTest, ApplyChangesSaysWhenTheReplacedTicksCannotBeKept) {
  std::ofstream(dir / "TarvikMan sets") << "a file in the folder's place";
  form->CLBCars->ClickAt(6, 2 + 2 * 13 + 6);
  form->SaveChanges->Click();
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini({Folder(3)}));
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), HeadlessApply({Folder(3)}));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  EXPECT_EQ(messages->shown[0].text.substr(0, 77),
            "The changes are applied, but the ticks it replaced could not be kept as a set");
  EXPECT_NE(messages->shown[0].text.find(Shown((dir / "TarvikMan sets").string())), std::string::npos)
      << messages->shown[0].text;
  EXPECT_EQ(Text(dir / "TarvikMan sets"), "a file in the folder's place");
}

TEST_F(MainWindowTest, ApplyAndRunAppliesClosesTheWindowAndStartsTheGameFromTheGameFolder) {
  std::ofstream(dir / "Kalvora.exe") << "game";
  form->SAll->Click();
  fs->SetCurrentDir("FrontEnd2");  // wherever the program was, the game starts in its folder
  form->BitBtn2->Click();
  EXPECT_TRUE(form->Closed());
  ASSERT_EQ(shell->opened.size(), 1u);
  EXPECT_EQ(shell->opened[0].file, (dir / "Kalvora.exe").string());
  EXPECT_EQ(shell->opened[0].workDir, dir.string());
  EXPECT_NE(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_TRUE(fs::exists(dir / "TarvikMan.ini"));
  EXPECT_TRUE(messages->shown.empty());
}

// A game that does not start is said with its file and why; the changes stay applied, and
// the window stays open until the game does start.
TEST_F(MainWindowTest, ApplyAndRunSaysWhyTheGameDidNotStartAndKeepsTheWindow) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* cause;
    bool shellAsked;
  };
  const std::string noOpener = "there is no program to open it with (\"xdg-open\" is not installed)";
  const Case cases[] = {
      {"no game", [] {}, "there is no such file", false},
      {"a folder", [&] { fs::create_directories(dir / "Kalvora.exe"); }, "it is a folder", false},
      {"refused",
       [&] {
         std::ofstream(dir / "Kalvora.exe") << "game";
         shell->openRefusal = noOpener;
       },
       noOpener.c_str(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "Kalvora.exe");
    fs::remove(dir / "TarvikMan.ini");
    messages->shown.clear();
    shell->opened.clear();
    c.arrange();
    form->SAll->Click();
    form->BitBtn2->Click();
    ASSERT_EQ(messages->shown.size(), 1u);
    const auto& m = messages->shown[0];
    EXPECT_EQ(m.title, "Error");
    EXPECT_FALSE(m.errorIcon);
    EXPECT_EQ(m.owner, form);
    EXPECT_EQ(m.text, "Can't start the game \"" + (dir / "Kalvora.exe").string() + "\": " + c.cause +
                          ".\n\nThe changes are applied.");
    EXPECT_FALSE(form->Closed());
    EXPECT_EQ(shell->opened.size(), c.shellAsked ? 1u : 0u);
    EXPECT_NE(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
    EXPECT_TRUE(fs::exists(dir / "TarvikMan.ini"));
  }

  // Once the game is there and opens, the same button starts it and the tool ends.
  shell->openRefusal.clear();
  messages->shown.clear();
  form->BitBtn2->Click();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(form->Closed());
  ASSERT_EQ(shell->opened.size(), 2u);
}

TEST_F(MainWindowTest, AWriteProtectedFrontEndFileStopsApplyAndRunWithTheErrorBox) {
  std::ofstream(dir / "Kalvora.exe") << "game";
  fs::permissions(dir / "FrontEnd2/FrontEnd.ds", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  form->SAll->Click();
  form->Show();
  // The real pointer on "Apply && Run Tarvik": the handler's error goes to the error box.
  ASSERT_TRUE(ui::guitest::ClickInForm(*form, 2 + 315 + 100, 16 + 336 + 20));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Tarvik Manager");
  EXPECT_TRUE(messages->shown[0].errorIcon);
  EXPECT_EQ(messages->shown[0].text,
            "File access denied (the file is read-only)\nFile: FrontEnd2/FrontEnd.ds\n\n"
            "Nothing was saved: \"FrontEnd2/FrontEnd.ds\" and \"TarvikMan.ini\" are as they were.");
  EXPECT_EQ(messages->shown[0].owner, form);
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(shell->opened.empty());
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));
}

// Both new files are written before either replaces its old one: a ticks file that can't be
// written stops "Apply changes" with the front end untouched, and the box says so.
TEST_F(MainWindowTest, AWriteProtectedTicksFileStopsApplyChangesBeforeEitherFileChanges) {
  const std::string ticks = Ini({Folder(2)});
  std::ofstream(dir / "TarvikMan.ini", std::ios::binary) << ticks;
  fs::permissions(dir / "TarvikMan.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  form->SAll->Click();
  form->Show();
  // Written after the window read the ticks: the save asks first, and the player says Yes.
  messages->answers = {true};
  ASSERT_TRUE(ui::guitest::ClickInForm(*form, 2 + 315 + 100, 16 + 296 + 20));  // Apply changes
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_TRUE(messages->shown[0].question);
  EXPECT_EQ(messages->shown[1].title, "Tarvik Manager");
  EXPECT_TRUE(messages->shown[1].errorIcon);
  const std::string& text = messages->shown[1].text;
  // The cause, and the file named from the game folder as the front end is.
  EXPECT_EQ(text,
            "File access denied (the file is read-only)\nFile: TarvikMan.ini\n\n"
            "Nothing was saved: \"FrontEnd2/FrontEnd.ds\" and \"TarvikMan.ini\" are as they were.");
  EXPECT_TRUE(form->Showing());
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), ticks);
  EXPECT_EQ(FilesUnder(dir / "FrontEnd2"), (std::vector<std::string>{"FrontEnd.bak", "FrontEnd.ds"}));
}

// Ticks saved by tarvik-ds (or another window) after this window read them: "Apply changes"
// asks before replacing them; No saves nothing, and "Apply && Run Tarvik" then starts no
// game; Yes saves. The window's own saves don't ask again.
TEST_F(MainWindowTest, ApplyAsksBeforeReplacingTicksSavedElsewhereMeanwhile) {
  std::ofstream(dir / "Kalvora.exe") << "game";
  form->SAll->Click();
  form->SaveChanges->Click();
  form->SaveChanges->Click();
  ASSERT_TRUE(messages->shown.empty()) << "the window's own saves ask nothing";

  std::ostringstream out, err;
  DiskFileSystem layer;
  ASSERT_EQ(cli::ApplyGame(layer, cli::ApplyRequest{dir.string(), true, {state->cars.AddonCars[3].FolderName}}, out, err), 0)
      << err.str();
  const auto elsewhereFrontEnd = ReadBytes(dir / "FrontEnd2/FrontEnd.ds");
  const auto elsewhereTicks = ReadBytes(dir / "TarvikMan.ini");

  messages->answers = {false, false, true};
  form->SaveChanges->Click();
  form->BitBtn2->Click();
  ASSERT_EQ(messages->shown.size(), 2u);
  for (const auto& shown : messages->shown) {
    EXPECT_TRUE(shown.question);
    EXPECT_EQ(shown.title, "Warning");
    EXPECT_EQ(shown.owner, form);
    EXPECT_EQ(shown.text,
              "\"TarvikMan.ini\" was saved by another Tarvik Manager window or by tarvik-ds since this window read it, so "
              "it may tick other cars than this list.\n\nReplace them with the ticks of this list?");
  }
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), elsewhereFrontEnd);
  EXPECT_EQ(ReadBytes(dir / "TarvikMan.ini"), elsewhereTicks);
  EXPECT_TRUE(shell->opened.empty()) << "No started the game";
  EXPECT_FALSE(form->Closed());

  form->SaveChanges->Click();
  ASSERT_EQ(messages->shown.size(), 3u);
  std::vector<std::string> all;
  for (int i = 1; i <= state->cars.AddonCarCount; ++i) all.push_back(state->cars.AddonCars[i].FolderName);
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), HeadlessApply(all));
  form->SaveChanges->Click();
  EXPECT_EQ(messages->shown.size(), 3u) << "asked again after its own save";
}

TEST_F(MainWindowTest, TheButtonsAndTheListAnswerTheRealPointerAtTheirLaidOutPlaces) {
  form->Show();
  auto click = [&](int panelX, int panelY) { return ui::guitest::ClickInForm(*form, 2 + panelX, 16 + panelY); };
  ASSERT_TRUE(click(316 + 50, 256 + 12));  // Select all
  EXPECT_EQ(Flags(), std::vector<bool>(6, true));
  ASSERT_TRUE(click(423 + 50, 256 + 12));  // Select none
  EXPECT_EQ(Flags(), std::vector<bool>(6, false));
  ASSERT_TRUE(click(7 + 8, 18 + 2 + 2 * 13 + 6));  // the tick box of the third car
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, true, false, false, false}));
  ASSERT_TRUE(click(315 + 100, 296 + 20));  // Apply changes
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini({Folder(3)}));
  ASSERT_TRUE(click(315 + 100, 376 + 20));  // About manager ...
  EXPECT_TRUE(state->AboutForm->Showing());
}

// The car list has the keyboard first: a letter typed finds a car by its first letter, and
// only Space ticks it.
TEST_F(MainWindowTest, ALetterTypedInTheCarListFindsTheCarAndOnlySpaceTicksIt) {
  auto indexOf = [&](const std::string& name) {
    for (int k = 0; k < form->CLBCars->Count(); ++k) {
      if (form->CLBCars->Item(k).starts_with(name + " ")) return k;
    }
    return -1;
  };
  form->Show();
  ASSERT_TRUE(ui::guitest::KeyInForm(*form, "d"));
  EXPECT_EQ(form->CLBCars->ItemIndex(), indexOf("Delta"));
  EXPECT_EQ(Flags(), std::vector<bool>(6, false));
  ASSERT_TRUE(ui::guitest::KeyInForm(*form, "space"));
  std::vector<bool> deltaOnly(6, false);
  deltaOnly[static_cast<std::size_t>(indexOf("Delta"))] = true;
  EXPECT_EQ(Flags(), deltaOnly);
  ASSERT_TRUE(ui::guitest::KeyInForm(*form, "shift+b"));
  EXPECT_EQ(form->CLBCars->ItemIndex(), indexOf("Bora"));
  EXPECT_EQ(Ticks(), deltaOnly);
  EXPECT_EQ(Flags(), deltaOnly);
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));
}

// Two folders holding the same car file: both listed, and the Warning box names them with
// the hint; nothing is removed.
TEST_F(StartUpTest, DuplicateCarsAreNamedInTheWarningBox) {
  WriteDemo(3);
  fs::create_directory(dir / "Autos/Bora_v2");
  fs::copy_file(dir / "Autos/Bora/EditCar.car", dir / "Autos/Bora_v2/EditCar.car");
  StartUp(*state);
  TForm1& form = *state->Form1;
  ASSERT_EQ(form.CLBCars->Count(), 4);
  form.Show();
  ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 3);
  ui::Application::WaitUntil([] { return false; }, 0.2);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  const std::string& text = messages->shown[0].text;
  EXPECT_EQ(text.rfind("Some cars are listed more than once, under other folder names:\n\n", 0), 0u) << text;
  EXPECT_TRUE(text.find("\"Bora\" and \"Bora_v2\" have the same EditCar.car, byte for byte\n") != std::string::npos ||
              text.find("\"Bora_v2\" and \"Bora\" have the same EditCar.car, byte for byte\n") != std::string::npos)
      << text;
  EXPECT_TRUE(fs::exists(dir / "Autos/Bora_v2/EditCar.car"));
}

// A patch of the game wrote a new front end after the back-up was made: the Warning box
// says the back-up is from another version, naming the first difference and how to back up
// this version; the back-up is left as it is. The normal case, a back-up of this version
// with cars registered since, gives no word.
TEST_F(StartUpTest, ABackUpOfAnotherVersionOfTheGameIsNamedInTheWarningBox) {
  const fs::path frontEnd = dir / "FrontEnd2/FrontEnd.ds", backUp = dir / "FrontEnd2/FrontEnd.bak";
  DiskFileSystem layer;
  auto apply = [&](std::vector<std::string> cars) {
    std::ostringstream out, err;
    ASSERT_EQ(cli::ApplyGame(layer, cli::ApplyRequest{dir.string(), true, std::move(cars)}, out, err), 0) << err.str();
  };
  auto boxes = [&] {
    state->Form1->Show();
    ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 2);
    ui::Application::WaitUntil([] { return false; }, 0.2);
    return messages->shown;
  };
  WriteDemo(5);
  apply({"Alpha", "Bora"});  // the back-up is made of the game as it was
  StartUp(*state);
  const std::vector<testing::ShownMessage> none = boxes();
  EXPECT_TRUE(none.empty()) << none[0].text;

  // The patch: one value of another table changed, then the player applied again.
  DataSet ds;
  ASSERT_FALSE(ParseDS(ReadBytes(frontEnd), ds, "FrontEnd.ds").stopped);
  ds.DSValues[2][7][3] = TDSValue::Integer(123456);
  WriteBytes(frontEnd, SerializeDS(ds));
  apply({"Alpha", "Bora"});
  const auto oldBackUp = ReadBytes(backUp);
  MakeState();
  StartUp(*state);
  const std::vector<testing::ShownMessage> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Warning");
  const std::string& text = shown[0].text;
  const std::string start = "The back-up \"" + Shown("FrontEnd2\\FrontEnd.bak") +
                            "\" is from another version of the game: the game's own part of \"" +
                            Shown("FrontEnd2\\FrontEnd.ds") + "\" differs from it, first at table 2, row 7, value 3: ";
  EXPECT_EQ(text.rfind(start, 0), 0u) << text;
  EXPECT_NE(text.find(" in the back-up, int 123456 now (offset "), std::string::npos) << text;
  EXPECT_PRED2([](const std::string& t, const std::string& tail) { return t.ends_with(tail); }, text,
               ").\n\nThe game was probably updated or repaired since Tarvik Manager first ran here, and putting the "
               "back-up back would undo that. To back up this version instead, untick every car, press \"Apply "
               "changes\", then run \"tarvik-ds restore --refresh-backup\" on this game folder.");
  const auto bytes = ReadBytes(frontEnd);
  const std::size_t at = std::stoul(text.substr(text.find("(offset ") + 8));
  ASSERT_LT(at + 5, bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + at, bytes.begin() + at + 5),
            (std::vector<std::uint8_t>{1, 0x40, 0xE2, 0x01, 0x00}));  // int 123456
  EXPECT_EQ(ReadBytes(backUp), oldBackUp);
}

// ---- Pending ticks, and closing with them ----

// A tick that differs from what TarvikMan.ini ticks shows "*" before the car's number; the
// mark goes when the tick is put back, and from every item after a save.
TEST_F(MainWindowTest, ATickNotYetSavedIsMarkedUntilTheSave) {
  auto marked = [&] {
    std::vector<bool> m;
    for (int k = 0; k < form->CLBCars->Count(); ++k) m.push_back(form->CLBCars->ItemMarked(k));
    return m;
  };
  EXPECT_EQ(marked(), std::vector<bool>(6, false));
  form->CLBCars->ClickAt(6, 2 + 1 * 13 + 6);
  EXPECT_EQ(marked(), (std::vector<bool>{false, true, false, false, false, false}));
  EXPECT_EQ(form->CLBCars->DisplayText(1), Folder(2) + std::string(93, ' ') + "*002");
  EXPECT_EQ(form->CLBCars->Item(1), ItemText(Folder(2), 2));
  form->CLBCars->ClickAt(6, 2 + 1 * 13 + 6);  // put back: nothing waits
  EXPECT_EQ(marked(), std::vector<bool>(6, false));
  form->SAll->Click();
  EXPECT_EQ(marked(), std::vector<bool>(6, true));
  form->SaveChanges->Click();
  EXPECT_EQ(marked(), std::vector<bool>(6, false));
  // now unticking a saved tick waits for the save
  form->CLBCars->SetItemIndex(3);
  form->CLBCars->PressKey(ui::CheckListBox::kKeySpace);
  EXPECT_EQ(marked(), (std::vector<bool>{false, false, false, true, false, false}));
  EXPECT_TRUE(messages->shown.empty());
}

// Closing with a pending tick asks; Cancel keeps the window and the tick, No closes and
// saves nothing, Yes saves as "Apply changes" does, then closes.
TEST_F(MainWindowTest, ClosingWithPendingTicksAsksToApplyThem) {
  form->Show();
  form->CLBCars->ClickAt(6, 2 + 2 * 13 + 6);
  messages->threeWayAnswers = {ui::DialogAnswer::daCancel};
  form->Close();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, "Apply the changes before closing?");
  EXPECT_EQ(messages->shown[0].title, "Tarvik Manager");
  EXPECT_EQ(messages->shown[0].owner, form);
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(form->CLBCars->Checked(2));
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));

  messages->threeWayAnswers = {ui::DialogAnswer::daNo};
  form->Close();
  EXPECT_EQ(messages->shown.size(), 2u);
  EXPECT_TRUE(form->Closed());
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));
}

TEST_F(MainWindowTest, YesOnClosingSavesThenCloses) {
  form->Show();
  form->CLBCars->ClickAt(6, 2 + 0 * 13 + 6);
  form->CLBCars->ClickAt(6, 2 + 4 * 13 + 6);
  messages->threeWayAnswers = {ui::DialogAnswer::daYes};
  form->Close();
  EXPECT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(form->Closed());
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), HeadlessApply({Folder(1), Folder(5)}));
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini({Folder(1), Folder(5)}));
}

// Nothing pending: the window closes at once. "Apply && Run Tarvik" saves first, so it
// never asks either.
TEST_F(MainWindowTest, WithoutPendingTicksAndAfterApplyAndRunTheWindowClosesWithoutAsking) {
  form->Show();
  form->Close();
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(messages->shown.empty());

  MakeState();
  StartUp(*state);
  form = state->Form1.get();
  form->Show();
  std::ofstream(dir / "Kalvora.exe") << "MZ";
  form->CLBCars->ClickAt(6, 2 + 1 * 13 + 6);
  form->BitBtn2->Click();
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
  EXPECT_EQ(Text(dir / "TarvikMan.ini"), Ini({Folder(2)}));
}

// Under a window manager, Alt+F4 on the main window asks the same question.
TEST_F(MainWindowTest, AltF4UnderAWindowManagerAsksTheQuestion) {
  ui::guitest::WindowManager wm;
  ASSERT_TRUE(wm.Running());
  form->Show();
  ui::Application::WaitUntil([] { return false; }, 0.5);
  form->CLBCars->ClickAt(6, 2 + 1 * 13 + 6);
  messages->threeWayAnswers = {ui::DialogAnswer::daCancel, ui::DialogAnswer::daNo};
  // the window manager's own key: the main window active, as a player's click makes it
  const std::string id = std::to_string(form->NativeWindowId());
  const std::vector<std::string> altF4{"windowactivate", "--sync", id, "sleep", "0.1", "key", "alt+F4"};
  ASSERT_TRUE(ui::guitest::Xdotool(altF4));
  ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 3);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, "Apply the changes before closing?");
  EXPECT_FALSE(form->Closed());
  ASSERT_TRUE(ui::guitest::Xdotool(altF4));
  ui::Application::WaitUntil([&] { return form->Closed(); }, 3);
  EXPECT_TRUE(form->Closed());
  EXPECT_EQ(messages->shown.size(), 2u);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));
}

// ---- The caption height ----

TEST_F(StartUpTest, TheMainWindowGainsTwiceTheCaptionHeightDifference) {
  WriteDemo(1);
  for (int caption : {16, 18, 23}) {
    MakeState(caption);
    StartUp(*state);
    TForm1& form = *state->Form1;
    EXPECT_EQ(form.ClientHeight(), 443 + 2 * (caption - 18)) << caption;
    EXPECT_EQ(form.ClientWidth(), 544);
    EXPECT_EQ(form.Panel1->Top(), 16);
    EXPECT_EQ(form.Panel1->Height(), 425);
  }
}

TEST_F(StartUpTest, AdjustingKeepsBottomAnchoredChildrenInPlaceAndAddsSpaceBelow) {
  for (int caption : {16, 18, 23}) {
    int d = caption - 18;
    ui::Form window("W");
    window.SetClientSize(200, 100);
    auto* stretched = new ui::Panel(window, "TopAndBottom");
    stretched->SetBounds(0, 10, 50, 80);
    stretched->SetAnchors(ui::akLeft | ui::akTop | ui::akBottom);
    auto* bottom = new ui::Panel(window, "Bottom");
    bottom->SetBounds(60, 70, 50, 20);
    bottom->SetAnchors(ui::akLeft | ui::akBottom);
    auto* top = new ui::Panel(window, "Top");
    top->SetBounds(120, 5, 50, 20);
    testing::FixedMetrics metrics(caption);
    AdjustForCaptionHeight(window, metrics);
    EXPECT_EQ(window.ClientHeight(), 100 + d) << caption;
    EXPECT_EQ(stretched->Top(), 10);
    EXPECT_EQ(stretched->Height(), 80) << caption;
    EXPECT_EQ(bottom->Top(), 70) << caption;
    EXPECT_EQ(top->Top(), 5);
    EXPECT_EQ(top->Height(), 20);
  }
}

// ---- The About box ----

class AboutTest : public MainWindowTest {
 protected:
  TAboutForm& About() { return form->AboutBox(); }
};

// Where the display server has a window, as xdotool reports it: "x,y".
std::string PlaceOnScreen(const ui::Form& f) {
  std::string out;
  ui::guitest::RunProgram({"xdotool", "getwindowgeometry", std::to_string(f.NativeWindowId())}, 5, &out, true);
  auto at = out.find("Position: ");
  if (at == std::string::npos) return "?";
  return out.substr(at + 10, out.find(' ', at + 10) - at - 10);
}

// Under a window manager: the box is centred when first shown; moved by the user, closed
// and shown again, it comes back where the user left it, its width set anew in place.
TEST_F(AboutTest, TheBoxComesBackWhereTheUserMovedIt) {
  ui::guitest::WindowManager wm;
  ASSERT_TRUE(wm.Running());
  form->Info(nullptr);
  ASSERT_TRUE(About().Showing());
  ui::Application::WaitUntil([&] { return About().IsOnScreen(); }, 2);
  const std::string centred = PlaceOnScreen(About());
  ASSERT_TRUE(ui::guitest::Xdotool({"windowmove", "--sync", std::to_string(About().NativeWindowId()), "100", "150"}));
  ui::Application::WaitUntil([&] { return PlaceOnScreen(About()) != centred; }, 2);
  const std::string moved = PlaceOnScreen(About());
  ASSERT_NE(moved, centred);
  // Shown again while open: its width is set anew, in place.
  form->Info(nullptr);
  ui::Application::WaitUntil([] { return false; }, 0.3);
  EXPECT_EQ(PlaceOnScreen(About()), moved);

  ASSERT_TRUE(ui::guitest::KeyInForm(About(), "Escape"));
  ASSERT_FALSE(About().Showing());
  form->Info(nullptr);
  ui::Application::WaitUntil([&] { return About().IsOnScreen(); }, 2);
  ui::Application::WaitUntil([] { return false; }, 0.3);
  EXPECT_EQ(PlaceOnScreen(About()), moved) << "the box went back to its first place";
}

TEST_F(AboutTest, TheButtonShowsTheBoxWithTheToolsTexts) {
  form->BitBtn1->Click();
  EXPECT_TRUE(About().Showing());
  EXPECT_EQ(About().Caption(), "About ...");
  EXPECT_EQ(About().Label_VersionInfo->Caption(), "Tarvik Manager       Version 0.1c (08 Aug 2010)");
  EXPECT_EQ(About().Label_Text->Caption(), "Manages Tarvik addon cars");
  EXPECT_EQ(About().ToolId, "TarvikMan");
  EXPECT_EQ(About().Label1->Caption(), kAuthorEmail);
  EXPECT_EQ(About().About_Link->Caption(), kAuthorSite);
  EXPECT_EQ(About().Width(), std::max(256, About().Label_VersionInfo->Width() + 64));
}

TEST_F(AboutTest, ALongVersionLineWidensTheBoxAndTheRightAnchoredControlsFollow) {
  About().ShowAbout("Short", "Text", "Id");
  EXPECT_EQ(About().Width(), 256);
  EXPECT_EQ(About().Label_Text->Width(), 240);
  EXPECT_EQ(About().Bevel1->Width(), 248);

  std::string longLine(60, 'W');
  About().ShowAbout(longLine, "Text", "Id");  // again while open: texts and size follow
  int lineWidth = About().Label_VersionInfo->Width();
  ASSERT_GT(lineWidth, 192);
  EXPECT_EQ(About().Width(), lineWidth + 64);
  EXPECT_EQ(About().Label_Text->Width(), 240 + lineWidth + 64 - 256);
  EXPECT_EQ(About().Bevel1->Width(), 248 + lineWidth + 64 - 256);
  EXPECT_EQ(About().Label3->Left(), 8);

  About().ShowAbout("Short again", "Text", "Id2");
  EXPECT_EQ(About().Width(), 256);
  EXPECT_EQ(About().ToolId, "Id2");
}

TEST_F(AboutTest, EscReleasedClosesTheBoxAndOtherKeysDont) {
  form->Info(nullptr);
  ASSERT_TRUE(ui::guitest::KeyInForm(About(), "a"));
  EXPECT_TRUE(About().Showing());
  ASSERT_TRUE(ui::guitest::KeyInForm(About(), "Return"));
  EXPECT_TRUE(About().Showing());
  ASSERT_TRUE(ui::guitest::KeyInForm(About(), "Escape"));
  EXPECT_FALSE(About().Showing());
  // Shown again by the next press.
  form->BitBtn1->Click();
  EXPECT_TRUE(About().Showing());
}

TEST_F(AboutTest, TheLinksGoToTheRegisteredBrowserAsItsOneArgument) {
  form->Info(nullptr);
  ASSERT_TRUE(ui::guitest::ClickInForm(About(), About().Label1->Left() + 3, About().Label1->Top() + 5));
  ASSERT_TRUE(ui::guitest::ClickInForm(About(), About().About_Link->Left() + 3, About().About_Link->Top() + 5));
  ASSERT_EQ(shell->started.size(), 2u);
  EXPECT_EQ(shell->started[0],
            (std::vector<std::string>{"/opt/browser/browser", std::string("mailto:") + kAuthorEmail + "?subject=&body="}));
  EXPECT_EQ(shell->started[1].back(), std::string(kAuthorSite) + "/index_r.php?t=TarvikMan");

  // No registered browser: a click does nothing and reports nothing.
  shell->browserCommand = "";
  About().MailToClick(About().Label1);
  EXPECT_EQ(shell->started.size(), 2u);
  EXPECT_TRUE(messages->shown.empty());
}

}  // namespace
}  // namespace tarvik::app
