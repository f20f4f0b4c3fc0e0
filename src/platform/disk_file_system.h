#pragma once
// For tests that need real folders: the running platform's file layer, one of its own per
// object (with its own current directory), without naming the backend's class.

#include <memory>

#include "platform/file_system_wrapper.h"
#include "platform/platform.h"

namespace tarvik {

namespace detail {
// Made before the wrapper that passes the calls on to it.
struct OwnedFileLayer {
  std::unique_ptr<FileSystem> ownedLayer_ = Platform::Default().NewFiles();
};
}  // namespace detail

class DiskFileSystem : private detail::OwnedFileLayer, public FileSystemWrapper {
 public:
  DiskFileSystem() : FileSystemWrapper(*ownedLayer_) {}
};

}  // namespace tarvik
