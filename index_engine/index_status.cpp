/*
 * Turns a status into a line for people, such as "status 2: file not found". ToString puts the
 * number in front of the phrase chosen by Meaning, so a code without a phrase of its own can still
 * be told apart.
 */
#include <string>

#include "index_engine/index_engine.h"

namespace index_engine {
namespace {

// Returns string literals, which live as long as the program, so callers have nothing to free.
const char* Meaning(IndexStatus status) {
  switch (status) {
    case IndexStatus::kDone: return "done";
    case IndexStatus::kNoFreeHandle: return "no free handle (25 files open)";
    case IndexStatus::kFileExists: return "the file already exists";
    case IndexStatus::kTooManyBuffers: return "more buffers asked for than the pool has";
    case IndexStatus::kNoFreeBuffer: return "no buffer free in the pool";
    case IndexStatus::kBadFileName: return "bad file name";
    case IndexStatus::kBadLayout: return "layout is neither 2 nor 3";
    case IndexStatus::kBadHandle: return "not an open index handle";
    case IndexStatus::kNegativeRecordNo: return "negative record number";
    case IndexStatus::kBadMode: return "bad open or find mode";
    case IndexStatus::kBufferOutsidePool: return "buffer outside the pool";
    case IndexStatus::kNotAnIndex: return "not an index file";
    case IndexStatus::kExpressionTooLong: return "key expression longer than 100 characters";
    case IndexStatus::kKeyNotFound: return "key not found";
    case IndexStatus::kNoMoreEntries: return "no more entries";
    case IndexStatus::kDuplicateKey: return "key already in a unique index";
    case IndexStatus::kBadKeyLength: return "wrong key length";
    case IndexStatus::kNoPoolMemory: return "not enough memory for the page pool";
    case IndexStatus::kIoFailure: return "a page could not be read or written";
    case IndexStatus::kIndexFull: return "index full: no page number left";
    case IndexStatus::kRecordNoTooLarge: return "record number too large for this index";
    case IndexStatus::kDamaged: return "the index file is damaged";
  }
  // Reached by values that have no enumerator: the engine passes operating system error codes on
  // as statuses, as when opening a missing file gives 2. The switch above has no default, which
  // lets a compiler warn when a new enumerator lacks its phrase.
  switch (static_cast<int>(status)) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 5: return "access denied";
    case 15: return "invalid drive";
    case 39: return "disk full";
    default: return "operating system error";
  }
}

}  // namespace

std::string ToString(IndexStatus status) {
  return "status " + std::to_string(static_cast<int>(status)) + ": " + Meaning(status);
}

}  // namespace index_engine
