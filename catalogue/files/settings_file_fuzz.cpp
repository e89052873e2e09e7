// Any bytes as the settings file. The colours in force must be a pair the
// rules leave visible, and correcting them again must change nothing; the
// data file name must be one the companions, index names and lock name can
// be derived from and resolved; writing back what was read must leave the
// file as the reading left it.

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/index_names.h"
#include "catalogue/files/settings_file.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using platform::FuzzCheck;

void CheckColors(const catalogue::Settings& s) {
  const catalogue::ColorPair c = s.colors;
  FuzzCheck(c.fore >= 1 && c.fore <= 30 && c.back >= 0 && c.back <= 30, "a colour out of range");
  FuzzCheck((c.fore & 15) != (c.back & 15), "a pair whose text cannot be seen");
  const catalogue::ColorPair again = catalogue::CorrectColors(c);
  FuzzCheck(again.fore == c.fore && again.back == c.back, "a corrected pair corrected again");
}

void CheckNames(const platform::DosNames& names, const std::string& data_file_name) {
  FuzzCheck(!data_file_name.empty() && data_file_name.size() <= 14 &&
                data_file_name.back() != ' ' && static_cast<unsigned char>(data_file_name[0]) >= '0',
            "a data file name that is no name");
  const catalogue::FileNames files = catalogue::DeriveFileNames(data_file_name);
  for (const std::string* name :
       {&files.data, &files.detail, &files.acquisition, &files.control}) {
    FuzzCheck(name->starts_with(files.catalogue + "."), "a companion of another catalogue");
    std::string host;
    (void)names.Resolve(*name, &host);
  }
  (void)catalogue::IsValidCatalogueName(files.catalogue);
  (void)catalogue::DosRefusesFileName(files.data);
  (void)catalogue::LockFileName(files.data);
  if (const auto index_names = catalogue::DeriveIndexNames(files.data)) {
    for (const std::string& name : *index_names) {
      std::string host;
      (void)names.Resolve(name, &host);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  folder.Lay("GUNCAT.KSV", std::string_view(reinterpret_cast<const char*>(data), size));
  // No drive has a folder: a name with a drive must resolve to "no disk".
  platform::DosNames names(platform::HostFileSystem(), folder.path(), [](char) { return std::string(); });
  catalogue::Settings read;
  std::string as_read;
  {
    catalogue::CatalogueFiles files(names);
    read = catalogue::ReadSettings(files);
    files.CloseAll();
    as_read = folder.Bytes("GUNCAT.KSV");
    CheckColors(read);
    CheckNames(names, read.data_file_name);
    catalogue::WriteColors(files, read.stored_colors);
    catalogue::KeepDataFileName(files, read.data_file_name);
    catalogue::WriteHandOverMarker(files, 0);
    files.CloseAll();
  }
  FuzzCheck(folder.Bytes("GUNCAT.KSV") == as_read, "what was read, written back, changed the file");
  catalogue::CatalogueFiles files(names);
  const catalogue::Settings again = catalogue::ReadSettings(files);
  FuzzCheck(again.index_switch == read.index_switch && again.data_file_name == read.data_file_name &&
                again.stored_colors.fore == read.stored_colors.fore &&
                again.stored_colors.back == read.stored_colors.back,
            "what was written back reads otherwise");
  files.CloseAll();
  return 0;
}
