#pragma once
// Whether the one-time back-up FrontEnd2\FrontEnd.bak is of the game as it now is. A game
// patch, or a repair by the game's launcher, writes a new FrontEnd.ds: the back-up is then
// of the old version, and putting it back would undo the update. The game's own part of
// the two files (BuiltInDifference) tells: registered cars make no difference.

#include <cstdint>
#include <optional>
#include <string>

#include "dataset/model.h"
#include "platform/file_system.h"
#include "registration/built_in_part.h"

namespace tarvik {

struct BackUpMismatch {
  BuiltInDifference difference;            // the back-up first, the front end second
  std::optional<std::int64_t> offset = {};  // of the place in the front-end file, when it can be found

  // "\"FrontEnd2/FrontEnd.bak\" is from another version of the game: ... first at table 3,
  // row 12, value 2: int 5 in the back-up, int 6 now (offset 1234 of ...)".
  std::string Text() const;
};

// Reads the back-up in the current folder (the game folder) and compares its built-in part
// with that of frontEnd, the front end as read from "FrontEnd2\FrontEnd.ds". None when
// they agree, and when there is no back-up or it is not a data set read to its end (what
// is wrong with it then is said where it matters). Errors of the file layer are raised.
std::optional<BackUpMismatch> CompareWithBackUp(FileSystem& fs, const DataSet& frontEnd);

// The same for a back-up already read.
std::optional<BackUpMismatch> CompareWithBackUp(FileSystem& fs, const DataSet& backUp, const DataSet& frontEnd);

}  // namespace tarvik
