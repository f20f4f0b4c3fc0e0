/*
 * Runs each overridden file call through Tick, which counts it and decides whether it fails,
 * before the wrapped layer from Target() sees it. A chosen failure takes the form a caller would
 * meet from a real layer: an exception naming the path, or false where the call reports refusal
 * that way. Mostly the wrapped layer is then not reached, so the disk stays as it was; Write and
 * Close still do part or all of their work first. Faults and counts are kept per FileOp in this
 * object, so a test arms them with FailOn before the calls it wants to break.
 */
#include "platform/fault_injecting_file_system.h"

#include <cerrno>

#include "platform/posix/errno_codes.h"
#include "util/errors.h"

namespace tarvik {

// Each operation holds one fault: a second FailOn for the same op replaces the first, and err 0
// disarms it. With skip 2, two calls pass, the third fails and the fourth passes again.
void FaultInjectingFileSystem::FailOn(FileOp op, int err, int skip) { faults_[Index(op)] = Fault{err, skip}; }

void FaultInjectingFileSystem::Clear() {
  faults_ = {};
  calls_ = {};
}

int FaultInjectingFileSystem::Tick(FileOp op) {
  // Counted before the fault is looked at, so Calls includes the calls that were made to fail.
  ++calls_[Index(op)];
  Fault& f = faults_[Index(op)];
  if (f.err == 0) return 0;
  if (f.skip > 0) {
    --f.skip;
    return 0;
  }
  int err = f.err;
  // The fault is spent before it is reported, so a retry or a cleanup step using the same
  // operation goes through.
  f = Fault{};
  return err;
}

void FaultInjectingFileSystem::SetCurrentDir(const std::string& path) {
  if (int err = Tick(FileOp::SetCurrentDir)) ThrowIoErrno(err, path);
  Target().SetCurrentDir(path);
}

std::vector<DirEntry> FaultInjectingFileSystem::ListDirectory(const std::string& path) {
  if (int err = Tick(FileOp::ListDirectory)) ThrowIoErrno(err, path);
  return Target().ListDirectory(path);
}

std::vector<std::uint8_t> FaultInjectingFileSystem::ReadWholeFile(const std::string& path) {
  if (int err = Tick(FileOp::ReadWholeFile)) ThrowIoErrno(err, path);
  return Target().ReadWholeFile(path);
}

ReadingFile FaultInjectingFileSystem::OpenForReading(const std::string& path, Readable readable) {
  if (int err = Tick(FileOp::OpenForReading)) ThrowIoErrno(err, path);
  return Target().OpenForReading(path, readable);
}

std::size_t FaultInjectingFileSystem::ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) {
  if (int err = Tick(FileOp::ReadSome)) ThrowIoErrno(err, file.path);
  return Target().ReadSome(file, data, size);
}

bool FaultInjectingFileSystem::CopyFileFailIfExists(const std::string& from, const std::string& to) {
  // The errno only arms the failure here; its value is dropped, since this call reports a failed
  // copy as false.
  if (Tick(FileOp::CopyFile)) return false;
  // Step by step through this layer, so that each step of the copy can be failed.
  return CopyThroughNewFile(*this, from, to);
}

TempFile FaultInjectingFileSystem::CreateTempBeside(const std::string& target) {
  if (int err = Tick(FileOp::CreateTemp)) ThrowCreateErrno(err, target, FolderOfPath(target));
  return Target().CreateTempBeside(target);
}

void FaultInjectingFileSystem::Write(TempFile& file, const std::uint8_t* data, std::size_t size) {
  if (int err = Tick(FileOp::Write)) {
    // A disk that fills up part-way: half the bytes land before the error.
    Target().Write(file, data, size / 2);
    ThrowIoErrno(err, file.target);
  }
  Target().Write(file, data, size);
}

void FaultInjectingFileSystem::Flush(TempFile& file) {
  if (int err = Tick(FileOp::Flush)) ThrowIoErrno(err, file.target);
  Target().Flush(file);
}

void FaultInjectingFileSystem::Close(TempFile& file) {
  // Taken before the real close but thrown after it; if the wrapped layer's own Close throws, that
  // error is the one the caller sees.
  int err = Tick(FileOp::Close);
  Target().Close(file);  // the handle is gone either way, as with a real failing close
  if (err) ThrowIoErrno(err, file.target);
}

void FaultInjectingFileSystem::MakeDirectory(const std::string& path) {
  if (int err = Tick(FileOp::MakeDirectory)) ThrowCreateErrno(err, path, FolderOfPath(path));
  Target().MakeDirectory(path);
}

void FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int err = Tick(FileOp::Rename)) ThrowIoErrno(err, to);
  Target().Rename(from, to);
}

bool FaultInjectingFileSystem::LinkNoReplace(const std::string& from, const std::string& to) {
  if (int err = Tick(FileOp::Link)) {
    if (ErrnoMeansNoHardLinks(err)) return false;
    ThrowIoErrno(err, to);
  }
  return Target().LinkNoReplace(from, to);
}

void FaultInjectingFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  // Shares FileOp::Rename with Rename, so a skip count and Calls run across both.
  if (int err = Tick(FileOp::Rename)) ThrowIoErrno(err, to);
  Target().RenameNoReplace(from, to);
}

bool FaultInjectingFileSystem::TryLockExclusive(const std::string& path, LockedFile& lock) {
  if (int err = Tick(FileOp::Lock)) {
    // A lock reported as held elsewhere leaves the caller's LockedFile untouched.
    if (err == EWOULDBLOCK || err == EAGAIN) return false;
    ThrowCreateErrno(err, path, FolderOfPath(path));  // the lock file is made when it is not there
  }
  return Target().TryLockExclusive(path, lock);
}

}  // namespace tarvik

namespace tarvik {

std::uint64_t FaultInjectingFileSystem::SeekReading(ReadingFile& file, std::int64_t offset, int whence) {
  if (int err = Tick(FileOp::Seek)) ThrowIoErrno(err, file.path);
  return Target().SeekReading(file, offset, whence);
}

std::string FaultInjectingFileSystem::CreateWorkFolder(const std::string& parent) {
  // The parent is both the path and the blamed folder, as the new folder has no name yet.
  if (int err = Tick(FileOp::CreateWorkFolder)) ThrowCreateErrno(err, parent, parent);
  return Target().CreateWorkFolder(parent);
}

TempFile FaultInjectingFileSystem::CreateNewFile(const std::string& path) {
  if (int err = Tick(FileOp::CreateNewFile)) ThrowCreateErrno(err, path, FolderOfPath(path));
  return Target().CreateNewFile(path);
}

void FaultInjectingFileSystem::FlushFolder(const std::string& path) {
  if (int err = Tick(FileOp::FlushFolder)) ThrowIoErrno(err, path);
  Target().FlushFolder(path);
}

bool FaultInjectingFileSystem::MayCreateFilesIn(const std::string& folder) {
  // Any armed errno means a refusal; this question answers false and does not throw.
  if (Tick(FileOp::MayCreate)) return false;
  return Target().MayCreateFilesIn(folder);
}

void FaultInjectingFileSystem::MoveToTrash(const std::string& path) {
  if (int err = Tick(FileOp::Trash)) ThrowIoErrno(err, path);
  Target().MoveToTrash(path);
}

}  // namespace tarvik
