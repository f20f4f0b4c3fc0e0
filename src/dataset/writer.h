#pragma once
// The data-set writer: the whole model as the bytes of a data-set file.

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/model.h"
#include "platform/file_system.h"
#include "platform/safe_replace.h"

namespace tarvik {

// The file's bytes. A model that breaks its invariants (a count larger than its array)
// raises the range error.
std::vector<std::uint8_t> SerializeDS(const DataSet& ds);
// The same bytes, handed to sink a chunk at a time, in order, and not always from the
// calling thread; never two calls at once.
void SerializeDS(const DataSet& ds, const ByteWriter& sink);

// Writes the model to fileName so that the file is always either the old one or the new
// one (see ReplaceFileWith). The bytes go to the disk as they are made.
void WriteDS(FileSystem& fs, const DataSet& ds, const std::string& fileName);

}  // namespace tarvik
