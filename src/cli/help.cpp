/*
 * Keeps one constant table of the tarvik-ds commands and prints from it, either as an overview of
 * them all or as the help of one. FindCommand looks a name up in the table, and CommandUsage
 * builds on it, so that a command refusing its arguments shows the same usage text as the help.
 * PrintOverview takes the usage and summary of each entry, while PrintCommandHelp adds the
 * details. The table does not change at run time, and the views and pointers handed out lead into
 * static storage, so callers may keep them and may call these functions in any order.
 */
#include "cli/help.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <ostream>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

#ifndef TARVIK_VERSION
#error "TARVIK_VERSION comes from CMake's project version"
#endif

namespace tarvik::cli {

namespace {

// The order here is the order of the overview. A summary starts in lower case and has no full
// stop, because PrintCommandHelp capitalises it and adds the stop, while the overview prints it as
// it stands. Details are broken into lines by hand and must end in "\n", since nothing wraps them
// or adds a last line end. A slash in the details has to separate parts of a path: ShownPath is
// run over the whole text.
constexpr CommandHelp kCommands[] = {
    {"dump", "tarvik-ds dump [--json] FILE | tarvik-ds dump --car FILE",
     "print a data set as text or JSON, or what the car reader keeps of an EditCar.car",
     "Prints every table, row and value of the data set FILE. --json prints the same as JSON.\n"
     "--car reads FILE as the tool reads an add-on car's EditCar.car and prints what\n"
     "registration can copy from it. Warns, with the byte offset, where a value tag is\n"
     "unknown; exit 1 then.\n"},
    {"rewrite", "tarvik-ds rewrite IN OUT", "read a data set and write it back as the tool would",
     "Reads IN and writes it to OUT with the tool's writer. Writes nothing when IN holds a\n"
     "value the format does not know, since writing it back would lose the rest.\n"},
    {"demo", "tarvik-ds demo DIR [--cars N]", "write a synthetic game folder (default 24 cars)",
     "Writes DIR/FrontEnd2/FrontEnd.ds and N add-on cars under DIR/Autos (0 to 1024).\n"
     "DIR must be absent or empty.\n"},
    {"apply", "tarvik-ds apply GAMEDIR [--cars NAME ... | --set NAME]", "register the ticked cars, as \"Apply changes\" does",
     "Reads the front end, backs it up once as FrontEnd2/FrontEnd.bak when it reads to its\n"
     "end, reads the cars, registers the cars ticked in TarvikMan.ini (or exactly the\n"
     "folders named after --cars, or the installed cars of the car set --set names, naming\n"
     "the others), writes FrontEnd2/FrontEnd.ds and TarvikMan.ini. Prints \"k<TAB>folder\"\n"
     "for each registered car. The ticks it replaced are kept as the set \"Applied DATE\n"
     "TIME\" (tarvik-ds sets). Refuses, writing nothing, on a damaged front end or car file\n"
     "and on an unknown set.\n"},
    {"restore", "tarvik-ds restore GAMEDIR [--force | --refresh-backup]",
     "put the back-up of the front end back and clear the ticks",
     "Puts FrontEnd2/FrontEnd.bak back as FrontEnd2/FrontEnd.ds, byte for byte, and rewrites\n"
     "TarvikMan.ini with no car ticked, both under the game's save lock. The back-up stays.\n"
     "Refuses, changing nothing, when there is no back-up, when it does not read as a data\n"
     "set, or when another save of the game is running. Refuses too when the back-up is\n"
     "from another version of the game (the game's own part of the front end, all but the\n"
     "entries of registered cars, differs from it), naming the first difference: putting\n"
     "it back would undo a game update. --force puts it back all the same.\n"
     "--refresh-backup instead makes the current front end the back-up, under the save\n"
     "lock; it refuses while cars are registered in the front end (apply with no car\n"
     "ticked first) and when the front end does not read to its end.\n"},
    {"check", "tarvik-ds check GAMEDIR", "report every problem that would stop the tool, with file and offset",
     "Reads the front end and every car's EditCar.car and reports every problem found, each\n"
     "with its file and offset: damaged files, a front end too small for the cars, a\n"
     "write-protected front end or TarvikMan.ini, a FrontEnd2 or game folder where this user\n"
     "may not create the new files a save makes. Warns of more car folders than the 1024 the\n"
     "list holds, of ticked cars that no longer exist, of ticked cars at list positions 16\n"
     "and 42, which are never registered, of a back-up restore would refuse or that is from\n"
     "another version of the game, naming the first difference, and of car folders whose\n"
     "names hold a backslash, which the tool leaves out. Writes nothing. Exit 0 when nothing\n"
     "checked stops the tool from starting or applying, 1 otherwise.\n"},
    {"list", "tarvik-ds list GAMEDIR [--json]", "the cars in list order, ticked or not, and their registration",
     "One line per car in list order: its position, its folder, whether TarvikMan.ini ticks\n"
     "it, and its registration number k or why it has none. --json prints an array of\n"
     "objects with position, name, ticked, registered, k and reason. Reads the front end\n"
     "and every car's EditCar.car as the tool does at start-up and warns of each that does\n"
     "not read, with its file and offset. Exit 0, or 1 when one does not read.\n"},
    {"diff", "tarvik-ds diff [--json] A B", "what differs between two data sets, value by value",
     "Compares the data sets A and B: header bytes, tables, rows and values, with ids,\n"
     "labels, texts, kinds and floats bit for bit. One line per difference (--json: one\n"
     "object each). Exit 0 when they are equal, 1 when they differ, 2 on an error.\n"},
    {"install", "tarvik-ds install GAMEDIR ARCHIVE|FOLDER... [--replace] [--tick] [--max-size SIZE] [--json]",
     "put the cars of archives (zip, 7z, rar, tar.gz, tar.xz, tar.bz2) or folders into Autos",
     "A car is a folder holding EditCar.car, at any depth; a car at an archive's top takes\n"
     "the archive's name. Every entry is checked before any car goes in: names that climb\n"
     "out or that Windows cannot hold, links, devices, encrypted entries, case twins, damaged\n"
     "car files and archives that unpack to more than --max-size (default 4G) or look like\n"
     "bombs (a given --max-size takes the place of that check) refuse the whole archive, and\n"
     "nothing of it is installed. Archives inside an archive are unpacked, one level deep.\n"
     "A car already in Autos with the archive's files byte for byte is already installed;\n"
     "another is refused, and --replace puts the new one in its place and the old one in the\n"
     "desktop's trash. A folder in Autos holding cars one level too deep has them moved up.\n"
     "--tick also ticks the new cars and saves, as apply does. Exit 0 when every archive went\n"
     "in, 1 otherwise, 2 on wrong arguments.\n"},
    {"remove", "tarvik-ds remove GAMEDIR CAR... [--json]", "take cars out of Autos, into the desktop's trash",
     "Saves the front end and TarvikMan.ini without the named cars (folder names, any letter\n"
     "case), then moves their folders to the desktop's trash. A name that is no car changes\n"
     "nothing. Exit 0 when all went, 1 otherwise.\n"},
    {"sets",
     "tarvik-ds sets GAMEDIR [--json | --save NAME [--cars CAR ...] | --delete NAME | --export NAME FILE | "
     "--import FILE [--as NAME]]",
     "list, save, delete, export and import named car sets",
     "Car sets are plain text files in the game folder's \"TarvikMan sets\" folder, one car\n"
     "folder a line, UTF-8, lines beginning with \"#\" being comments; the same file is what\n"
     "players pass on. Without an option, one line per set: its name, its number of cars and\n"
     "the cars that are not installed (--json: an array of objects with name, cars and\n"
     "missing). The player's own sets come first, then the last ten \"Applied DATE TIME\"\n"
     "sets, which hold the ticks each apply replaced, newest first. --save saves the cars\n"
     "TarvikMan.ini ticks, or those named after --cars (matched as apply --cars matches\n"
     "them), as the set NAME, replacing a set of that name. --delete removes a set. --export\n"
     "writes a set's file to FILE. --import saves FILE as a set named after it (or --as\n"
     "NAME) and names its cars that are not installed. A name may not hold a slash, a\n"
     "backslash, two dots or what Windows does not allow in a file name; a file that is not\n"
     "UTF-8 text or is larger than 1 MB is refused. apply --set registers a set. Exit 0, or\n"
     "1 when a set or file is refused (nothing then changes), 2 on wrong arguments.\n"},
    {"help", "tarvik-ds help [COMMAND]", "this overview, or one command's help",
     "Also: tarvik-ds COMMAND --help, and tarvik-ds --version.\n"},
};

// The text in lines of at most 88 characters, broken between words.
std::string Wrapped(const std::string& text) {
  // Widths are counted in bytes and leave out the line end, so a letter that takes two bytes in
  // UTF-8 counts twice.
  constexpr std::size_t kWidth = 88;
  std::string out;
  // Index in out where the current line begins; out.size() - lineStart is therefore the length of
  // that line so far.
  std::size_t lineStart = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    // The last word has no space after it and runs to the end of the text; start then becomes
    // text.size() + 1, which ends the loop.
    if (end == std::string::npos) end = text.size();
    // The 1 is the space before the word. On a line of 80 characters a word of 7 makes 88 and
    // stays, while a word of 8 makes 89 and moves to the next line. The first test keeps a word
    // longer than the whole width from causing an empty line before it: such a word stands
    // unbroken on a line of its own.
    if (out.size() > lineStart && out.size() - lineStart + 1 + (end - start) > kWidth) {
      out += '\n';
      // Taken after the line end was added, so that it does not count towards the new line and the
      // next word sees an empty one.
      lineStart = out.size();
    } else if (out.size() > lineStart) {
      // Only a line that already holds something gets a space, so no line starts with the space at
      // which the text was broken.
      out += ' ';
    }
    out.append(text, start, end - start);
    start = end + 1;
  }
  // Only spaces separate words here, so the text passed in should hold no line ends of its own:
  // they would be counted as ordinary characters. An empty text gives a single line end.
  return out + "\n";
}

}  // namespace

std::span<const CommandHelp> Commands() { return kCommands; }

// Compares the whole name, letter case included: "apply" is found, "Apply" and "app" are not. The
// result points into the table, so the caller does not free it but must test it for nullptr before
// use.
const CommandHelp* FindCommand(std::string_view name) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const CommandHelp& c) { return c.name == name; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// An unknown name gives an empty view instead of following a null pointer, so callers can print
// the result without a test of their own.
std::string_view CommandUsage(std::string_view name) {
  const CommandHelp* command = FindCommand(name);
  return command ? command->usage : std::string_view{};
}

// The macro is a string literal set by the build, so the view stays valid for the whole run.
std::string_view Version() { return TARVIK_VERSION; }

void PrintOverview(std::ostream& out) {
  out << "tarvik-ds " << Version() << ": the data-set and game-folder tool of Tarvik Manager\n\n"
      << "usage: tarvik-ds COMMAND [ARGUMENTS]\n\ncommands:\n";
  // The usage goes out unwrapped however long it is: help_test.cpp looks for each command's usage
  // in the overview as one unbroken piece.
  for (const CommandHelp& c : kCommands) out << "  " << c.usage << "\n      " << c.summary << "\n";
  // This paragraph is wrapped at run time because its length depends on what ShownPath and
  // FolderArgumentsNote return. No space is put between the full stop and the note, so the note
  // has to bring its own.
  out << "\n"
      << Wrapped("GAMEDIR is the game folder, the one holding " + ShownPath("FrontEnd2/FrontEnd.ds") + "." +
                 std::string(FolderArgumentsNote()) + " \"tarvik-ds help COMMAND\" says more about one command.");
}

// Takes a reference, so the result of FindCommand must be checked before it is passed on. The
// usage line comes first, and help_test.cpp expects the output to begin with it.
void PrintCommandHelp(const CommandHelp& command, std::ostream& out) {
  // A copy, since the table's text is constant and its first letter is changed for this output
  // only: "print a data set" becomes "Print a data set".
  std::string summary(command.summary);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char may hold.
  summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  // The texts' slashes all stand between the parts of paths: shown as this system writes them.
  out << "usage: " << command.usage << "\n\n" << summary << ".\n\n" << ShownPath(command.details);
}

}  // namespace tarvik::cli
