#pragma once
// The catalogue's insurance details: a small text file beside its data file
// (GUNS.INS for GUNS.DAT) that the owner writes once, so that every PDF
// valuation report, from the menu too, carries the owner's declaration
// filled in. UTF-8, one detail a line, the name before a colon in any
// letter case; other lines are passed over:
//
//   OWNER: Jane Doe
//   ADDRESS: 12 High Street
//   ADDRESS: Bath BA1 1AA
//   POLICY: HX-2231-77
//   BASIS: replacement value
//   CURRENCY: £
//
// The command line's --owner (which stands for the name and the address),
// --policy, --basis and --currency replace what the file says.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "utility/valuation_report.h"

namespace utility {

struct InsuranceDetails {
  Declaration declaration;
  std::optional<std::string> currency;
};

// The details a file's text gives.
InsuranceDetails ParseInsuranceDetails(std::string_view text);

// The file's DOS name: "GUNS.INS" for catalogue GUNS.
std::string InsuranceDetailsName(std::string_view catalogue_name);

// The details of the file at the host path (none there: none), with the
// options' in their place where given. Throws DosError when the file is
// there but cannot be read.
InsuranceDetails ReadInsuranceDetails(const platform::DosNames& names, const std::string& host,
                                      const ValuationOptions& options);

}  // namespace utility
