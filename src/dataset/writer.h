#pragma once
// The data-set writer: the whole model as the bytes of a data-set file.

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/model.h"
#include "platform/file_system.h"

namespace tarvik {

// The file's bytes. A model that breaks its invariants (a count larger than its array)
// raises the range error.
std::vector<std::uint8_t> SerializeDS(const DataSet& ds);

// Writes the model to fileName so that the file is always either the old one or the new
// one (see ReplaceFileContents).
void WriteDS(FileSystem& fs, const DataSet& ds, const std::string& fileName);

}  // namespace tarvik
