// Any bytes as a whole catalogue: the record files, the control file and
// the three indexes (the input holds them in that order, separated by the
// part mark; an empty part is a file that is not there). UTILITY loads it,
// checks it, repairs what the check found and checks it again: the second
// check must find nothing, as the repair promises, and every step must
// end without a failure, since the disk never fails here.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"
#include "utility/catalogue_check.h"
#include "utility/catalogue_repair.h"
#include "utility/load_catalogue.h"
#include "utility/utility.h"

namespace {

constexpr std::string_view kFiles[] = {"GUNS.DAT",     "GUNS.DA2",     "GUNS.DA3",    "GUNS.MDR",
                                       "GUNSXX01.NDX", "GUNSXX02.NDX", "GUNSXX03.NDX"};

utility::CalendarTime FixedTime() { return utility::CalendarTime{}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  const auto parts = platform::SplitFuzzInput(
      std::string_view(reinterpret_cast<const char*>(data), size), std::size(kFiles));
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    if (!parts[i].empty()) folder.Lay(kFiles[i], parts[i]);
  }
  platform::DosNames names(platform::HostFileSystem(), folder.path());
  try {
    {
      utility::Session s(names, FixedTime);
      utility::LoadCatalogue(s);
      const utility::CheckReport found = utility::CheckSessionCatalogue(s);
      utility::RepairCatalogue(s, utility::PlanRepair(found));
      s.files.FlushAndCloseAll();
    }
    utility::Session s(names, FixedTime);
    utility::LoadCatalogue(s);
    const utility::CheckReport left = utility::CheckSessionCatalogue(s);
    if (left.found != 0) {
      platform::FuzzFailure(("a repaired catalogue still has problems: " + left.problems[0].text).c_str());
    }
    s.files.CloseAll();
  } catch (const platform::DosError& e) {
    platform::FuzzFailure(("a failure of the disk where the disk does not fail: error " +
                           std::to_string(e.number))
                              .c_str());
  }
  return 0;
}
