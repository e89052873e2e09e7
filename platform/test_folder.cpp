/*
 * Creates a uniquely named folder under the system's temporary directory and deletes its tree on
 * destruction, ignoring removal errors.
 */
#include "platform/test_folder.h"

#include <stdlib.h>

#include <stdexcept>

namespace platform {

TestFolder::TestFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "armothek-XXXXXX").string();
  // mkdtemp writes the final name over the X's in tmpl.
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TestFolder::~TestFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace platform
