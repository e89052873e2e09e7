/*
 * Puts the owner's before_change in front of the calls that change files or folders. A nonzero
 * answer is returned as the call's own result, and the inner file system is then not reached; with
 * no before_change set, Ask gives 0 and the call goes through.
 */
#include "platform/sectioned_file_system.h"

namespace platform {

int SectionedFileSystem::Open(const std::string& path, OpenHow how, bool writable, FileId* id,
                              Links links) {
  // Opening an existing file, even for writing, is not asked about; a later Write or Truncate on
  // it is.
  if (how != OpenHow::kExisting) {
    if (const int err = Ask(); err != 0) return err;
  }
  return inner().Open(path, how, writable, id, links);
}

int SectionedFileSystem::CopyMode(const std::string& like, FileId to) {
  if (const int err = Ask(); err != 0) return err;
  return inner().CopyMode(like, to);
}

// Asked anew each time, so a refusal can come between two writes; the earlier ones stay made.
int SectionedFileSystem::Write(FileId id, std::uint64_t offset, const void* buf, std::size_t len) {
  if (const int err = Ask(); err != 0) return err;
  return inner().Write(id, offset, buf, len);
}

int SectionedFileSystem::Reserve(FileId id, std::uint64_t offset, std::uint64_t len) {
  if (const int err = Ask(); err != 0) return err;
  return inner().Reserve(id, offset, len);
}

int SectionedFileSystem::Truncate(FileId id, std::uint64_t size) {
  if (const int err = Ask(); err != 0) return err;
  return inner().Truncate(id, size);
}

int SectionedFileSystem::Remove(const std::string& path) {
  if (const int err = Ask(); err != 0) return err;
  return inner().Remove(path);
}

int SectionedFileSystem::Rename(const std::string& from, const std::string& to) {
  // One question covers both names, as the owner is told no path.
  if (const int err = Ask(); err != 0) return err;
  return inner().Rename(from, to);
}

int SectionedFileSystem::MakeFolder(const std::string& path) {
  if (const int err = Ask(); err != 0) return err;
  return inner().MakeFolder(path);
}

int SectionedFileSystem::RemoveFolder(const std::string& path) {
  if (const int err = Ask(); err != 0) return err;
  return inner().RemoveFolder(path);
}

}  // namespace platform
