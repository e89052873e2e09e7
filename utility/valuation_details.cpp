/*
 * Turns the text of the details file into an InsuranceDetails and lays the command line's options
 * over it. The parser takes the text line by line, splits each line at its first colon and matches
 * the trimmed, upper-cased name. The reader parses the file first and applies the options last, so
 * an option wins whatever the file holds.
 */
#include "utility/valuation_details.h"

#include "catalogue/files/host_files.h"
#include "platform/dos_errors.h"
#include "utility/photo_folder.h"

namespace utility {
namespace {

constexpr std::size_t kMaxBytes = 64 * 1024;  // more than any declaration holds

std::string_view Trimmed(std::string_view s) {
  const std::size_t start = s.find_first_not_of(" \t\r");
  // A blank part has to return here, since substr would throw on npos.
  if (start == std::string_view::npos) return {};
  return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

std::string Upper(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

}  // namespace

InsuranceDetails ParseInsuranceDetails(std::string_view text) {
  InsuranceDetails d;
  std::vector<std::string> address;
  std::string owner;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // The last line may lack its line break: end is then the text's size, and end + 1 would run
    // past it, so the cut is clamped.
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = Upper(Trimmed(line.substr(0, colon)));
    const std::string value(Trimmed(line.substr(colon + 1)));
    // An empty value leaves an earlier one standing. Otherwise the last value of a name wins,
    // except for ADDRESS, which gathers its lines in order.
    if (value.empty()) continue;
    if (name == "OWNER") owner = value;
    if (name == "ADDRESS") address.push_back(value);
    if (name == "POLICY") d.declaration.policy = value;
    if (name == "BASIS") d.declaration.basis = value;
    if (name == "CURRENCY") d.currency = value;
  }
  if (!owner.empty() || !address.empty()) {
    d.declaration.owner.push_back(owner);
    d.declaration.owner.insert(d.declaration.owner.end(), address.begin(), address.end());
  }
  return d;
}

std::string InsuranceDetailsName(std::string_view catalogue_name) { return std::string(catalogue_name) + ".INS"; }

InsuranceDetails ReadInsuranceDetails(const platform::DosNames& names, const std::string& host,
                                      const ValuationOptions& options) {
  InsuranceDetails d;
  if (catalogue::FileExists(names, host)) {
    const FileBytes read = ReadUserFile(names, host, kMaxBytes);
    if (!read.problem.empty()) throw platform::DosError(platform::kErrBadFileName);
    d = ParseInsuranceDetails(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
  }
  if (options.owner) d.declaration.owner = {*options.owner};
  if (options.policy) d.declaration.policy = *options.policy;
  if (options.basis) d.declaration.basis = *options.basis;
  if (options.currency) d.currency = options.currency;
  return d;
}

}  // namespace utility
