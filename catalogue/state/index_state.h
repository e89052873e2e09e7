#pragma once
// The catalogue's part of the program state for its indexes: the engine
// with its page pool, the three open files, the position of the running
// indexed search, the keys of the entry last shown, and the status of the
// last engine call, which the index screens show in their messages.

#include <string>

#include "catalogue/files/index_names.h"
#include "index_engine/index_engine.h"

namespace catalogue {

struct IndexState {
  explicit IndexState(const platform::DosNames& dos_names) : engine(dos_names) {}

  index_engine::IndexEngine engine;
  // The files of the current catalogue, in the order of kIndexKinds; a
  // handle is 0 while its file is not open.
  IndexNames names;
  std::array<index_engine::IndexHandle, kIndexCount> handles{};

  // The indexed search: the handle it walks, its key (the first ten
  // characters of the criterion), and the record number of the entry it
  // reached. A save during the search sets the position back.
  index_engine::IndexHandle search_index = 0;
  std::string search_key;
  double search_record_no = 0;

  // Classification, Type and Manufacturer of the entry last loaded into the
  // form, as stored: the keys a save of that entry removes.
  KeyFields old_fields;

  // The status of the last engine call.
  index_engine::IndexStatus status = index_engine::IndexStatus::kDone;
};

// A status as the index screens show it: its number.
inline int StatusNumber(index_engine::IndexStatus status) { return static_cast<int>(status); }

}  // namespace catalogue
