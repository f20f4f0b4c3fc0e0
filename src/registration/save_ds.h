#pragma once
// SaveDS: "Apply changes". Registers the ticked cars, writes the front-end file, then
// remembers the ticks.

#include <string>

#include "catalogue/car_list.h"
#include "catalogue/description_store.h"
#include "dataset/model.h"
#include "platform/file_system.h"

namespace tarvik {

// The front-end file, relative to the game folder.
inline constexpr const char* kFrontEndFile = "FrontEnd2\\FrontEnd.ds";

// In this order: the game's save lock is taken (SaveLock; when another save holds it past
// the wait, SaveBusyError and nothing changes); AddTracksToDS; the current directory becomes gameDir;
// "FrontEnd2\FrontEnd.ds" is replaced with the model the safe way (the file is always
// either the old one or the new one); WriteINI. An error in any step ends it there and is
// raised: after a registration error nothing is written, after a failed write of the
// front-end file it is untouched and TarvikMan.ini is not written. The model keeps what
// registration made of it either way.
void SaveDS(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
            const DescriptionStore& store);

class SaveLock;

// SaveDS for a caller that already holds the game's save lock, so that placing or removing
// cars and saving the front end that lists them are one step for every other save.
void SaveDSLocked(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
                  const DescriptionStore& store, const SaveLock& held);

}  // namespace tarvik
