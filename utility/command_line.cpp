/*
 * Turns the arguments after the program's name into a CommandLine: the menu, one checked Command,
 * or a usage error of one line. ParseCommandLine goes over the arguments once, filling the result
 * and noting which options it met, because an option may come before the command it belongs to.
 * After the loop it checks operand counts and pairs of option and command, then moves the operands
 * into the command's fields. That order matters: ReadsOnly needs the name and the flags, and the
 * PDF test needs the file name. The tables are constant and nothing is kept between calls.
 */
#include "utility/command_line.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "catalogue/files/file_names.h"

namespace utility {
namespace {

// Fixed text, not built from the tables below: a new command or option has to be written here as
// well as in kVerbs or ParseCommandLine, or the help and the parser drift apart.
constexpr std::string_view kUsage =
    "usage: UTILITY [--data DIR] [--catalogue NAME] [COMMAND]\n"
    "       UTILITY --help | --version\n"
    "With no command UTILITY runs its menu. Commands:\n"
    "  check                  list every problem of the catalogue, one a line\n"
    "  rebuild                rebuild the three index files\n"
    "  repair [--yes]         mend what the check finds; without --yes, only say\n"
    "                         what the repair would do\n"
    "  backup [DRIVE:]        back the catalogue up; prints the folder made\n"
    "  export-csv FILE        write every entry to FILE as CSV; a cell that begins\n"
    "                         with =, +, -, @, a tab or a carriage return gets a\n"
    "                         leading ' so that a spreadsheet shows it as text\n"
    "  restore FOLDER         restore the backup FOLDER (20241222.001, A:20241222.001)\n"
    "                         after backing the catalogue up; asks nothing; also\n"
    "                         into a lost catalogue or an empty data folder\n"
    "  import-csv FILE [--dry-run] [--cut-long-texts] [--skip-unknown-columns]\n"
    "             [--separator comma|semicolon|tab] [--encoding cp1252|latin1|cp437]\n"
    "                         add the rows of the CSV file FILE as new entries;\n"
    "                         with --dry-run only check it and say what it would\n"
    "                         add, with --cut-long-texts cut texts too long for\n"
    "                         their field instead of refusing the file; a column\n"
    "                         that holds data and fits no field is refused\n"
    "                         unless --skip-unknown-columns leaves it out. The\n"
    "                         separator is the one the header line shows unless\n"
    "                         --separator says; the text UTF-8, or UTF-16 with a\n"
    "                         byte-order mark, unless --encoding names another\n"
    "                         character set (Windows-1252, Latin-1, code page 437);\n"
    "                         a cell the export gave a leading ' is taken without it\n"
    "  valuation-report FILE [--by classification|type|manufacturer] [--serials]\n"
    "                   [--paper a4|letter] [--no-schedule] [--no-photos]\n"
    "                   [--currency SYMBOL] [--basis TEXT] [--owner TEXT]\n"
    "                   [--policy TEXT]\n"
    "                         write the valuation report to FILE, grouped by\n"
    "                         classification unless --by says otherwise, serial\n"
    "                         numbers only with --serials; a PDF document when\n"
    "                         FILE ends in .pdf, on the locale's paper unless\n"
    "                         --paper says otherwise; the values of --by and\n"
    "                         --paper in any letter case. The PDF has a schedule\n"
    "                         of the items with their pictures (--no-schedule,\n"
    "                         --no-photos leave them out) and the owner's\n"
    "                         declaration: the basis of the valuation, the\n"
    "                         owner's name and address and the policy number\n"
    "                         from GUNS.INS, or these options; amounts in the\n"
    "                         locale's currency unless --currency names one\n"
    "  photo-add N FILE       copy the JPEG or PNG picture FILE in as a picture\n"
    "                         of entry N (GUNS.PIC/N.JPG, then N-2.JPG ...)\n"
    "  photo-list [N]         list the pictures of every entry, or of entry N\n"
    "  photo-remove N [FILE]  remove the pictures of entry N, or only FILE\n"
    "                         (such as 12-2.png)\n"
    "Options:\n"
    "  --data DIR             the data folder; without it $ARMOTHEK_DATA, else this\n"
    "                         folder when it holds a catalogue, else the default\n"
    "                         data folder (~/.local/share/armothek)\n"
    "  --catalogue NAME       the catalogue NAME (ARMS, B:ARMS) instead of the one\n"
    "                         GUNCAT.KSV in the data folder names\n"
    "  --wait SECONDS         import-csv, rebuild, repair --yes and restore: wait up\n"
    "                         to SECONDS for another program to let the catalogue\n"
    "                         go instead of failing at once\n"
    "check, backup, export-csv, valuation-report, photo-list, repair without\n"
    "--yes and import-csv --dry-run run beside a program that works on the\n"
    "catalogue: they read a copy taken between two of its saves.\n"
    "Exit status: 0 done, 1 the work failed or the check found problems,\n"
    "2 bad usage.\n";

// A command's word and the number of operands it takes, both bounds included. Options and their
// values are not operands and do not count.
struct Verb {
  std::string_view word;
  CommandName name;
  std::size_t operands_min, operands_max;
  std::string_view operand = "a file name";  // what the usage says is missing
};
// Rows without a fifth value keep the default "a file name". That text shows only when operands
// are too few, so a command with a minimum of 0 never uses it.
constexpr Verb kVerbs[] = {
    {"check", CommandName::kCheck, 0, 0},
    {"rebuild", CommandName::kRebuild, 0, 0},
    {"repair", CommandName::kRepair, 0, 0},
    {"backup", CommandName::kBackup, 0, 1},
    {"export-csv", CommandName::kExportCsv, 1, 1},
    {"import-csv", CommandName::kImportCsv, 1, 1},
    {"valuation-report", CommandName::kValuationReport, 1, 1},
    {"restore", CommandName::kRestore, 1, 1, "a backup folder"},
    {"photo-add", CommandName::kPhotoAdd, 2, 2, "an entry number and a file name"},
    {"photo-list", CommandName::kPhotoList, 0, 1},
    {"photo-remove", CommandName::kPhotoRemove, 1, 2, "an entry number"},
};

// The PDF report's options that take a text.
struct TextOption {
  std::string_view word;
  // A pointer to the member the text goes into, so that one branch of ParseCommandLine serves
  // every row; a further text option needs a row here and no branch of its own.
  std::optional<std::string> ValuationOptions::*field;
};
constexpr TextOption kTextOptions[] = {
    {"--currency", &ValuationOptions::currency},
    {"--basis", &ValuationOptions::basis},
    {"--owner", &ValuationOptions::owner},
    {"--policy", &ValuationOptions::policy},
};

// An entry number as the catalogue has them, 1 to 16,777,216.
std::optional<std::uint32_t> EntryNumber(std::string_view word) {
  // Eight digits hold the largest number allowed and keep n at 99,999,999 or less, so the sum
  // below cannot overflow 32 bits. Leading zeros count: "00000012" gives 12, but the same number
  // written with nine digits is refused.
  if (word.empty() || word.size() > 8) return std::nullopt;
  std::uint32_t n = 0;
  for (char c : word) {
    // A sign, a space or a decimal point refuses the whole word; no leading part of it is taken as
    // a number.
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // 0 has to be refused because Command::entry uses it for "no entry": "photo-list 0" would
  // otherwise list the pictures of every entry.
  if (n == 0 || n > 16'777'216) return std::nullopt;
  return n;
}

// Option values and file extensions are taken in any letter case.
std::string LowerCase(std::string_view word) {
  std::string lower(word);
  // Changes A to Z only and asks no locale, so the bytes of a UTF-8 letter outside ASCII pass
  // through as they are.
  for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return lower;
}

// No value for an unknown word; the caller answers that as it answers a missing one, with the list
// of words it takes.
std::optional<Grouping> GroupingNamed(std::string_view typed) {
  const std::string word = LowerCase(typed);
  if (word == "classification") return Grouping::kClassification;
  if (word == "type") return Grouping::kType;
  if (word == "manufacturer") return Grouping::kManufacturer;
  return std::nullopt;
}

bool IsDrive(std::string_view word) {
  // Exactly a letter and a colon: "A:" passes, "A" and "A:X" do not. The size is tested first, so
  // that word[1] and word[0] exist.
  return word.size() == 2 && word[1] == ':' &&
         ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

bool IsPdfName(std::string_view file) {
  // The length test has to come first: for a shorter name size() - 4 would wrap round to a huge
  // position and substr would throw. "REPORT.PDF" passes, and so does the bare name ".pdf".
  return file.size() >= 4 && LowerCase(file.substr(file.size() - 4)) == ".pdf";
}

// Starts from a fresh CommandLine, so nothing parsed before the mistake reaches the caller: it
// gets the problem and an otherwise default result.
CommandLine Bad(std::string problem) {
  CommandLine line;
  line.kind = CommandLine::kBadUsage;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

std::string_view UsageText() { return kUsage; }

// The answer depends on the flags as well as the name, so it holds only once both are filled in.
// The switch has no default, which lets a compiler warn when a new command is missing here.
bool ReadsOnly(const Command& c) {
  switch (c.name) {
    case CommandName::kCheck:
    case CommandName::kBackup:
    case CommandName::kExportCsv:
    case CommandName::kValuationReport:
    case CommandName::kPhotoList: return true;
    // Without --yes a repair stops after describing its plan.
    case CommandName::kRepair: return !c.yes;
    case CommandName::kImportCsv: return c.dry_run;
    case CommandName::kRebuild:
    case CommandName::kRestore:
    case CommandName::kPhotoAdd:
    case CommandName::kPhotoRemove: return false;
  }
  // Reached only by a value that is no enumerator; it counts as a command that writes.
  return false;
}


CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // The kind is still kMenu here, its default.
  if (args.empty()) return line;
  // An alias into the result: what the loop stores in c is already in the line returned at the
  // end.
  Command& c = line.command;
  const Verb* verb = nullptr;
  std::vector<std::string> operands;
  // These remember that an option was typed where its value alone cannot tell: "--by
  // classification" leaves the grouping at its default, yet is wrong with "check".
  bool by_given = false, serials_given = false, csv_option = false, wait_given = false;
  std::string pdf_option;  // the first option only the PDF report takes
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Any next argument counts as the value, even one that begins with a dash: "--owner --serials"
    // makes "--serials" the owner's text.
    const bool has_value = i + 1 < args.size();
    if (a == "--data") {
      // An empty folder is refused because an empty data_folder means that --data was not given.
      if (!has_value || args[i + 1].empty()) return Bad("--data needs a folder");
      line.data_folder = args[++i];
    } else if (a == "--catalogue") {
      if (!has_value) return Bad("--catalogue needs a catalogue name");
      c.catalogue = args[++i];
      if (c.catalogue.empty() || !catalogue::IsValidCatalogueName(c.catalogue)) {
        return Bad("not a catalogue name: " + c.catalogue);
      }
    } else if (a == "--wait") {
      const std::string seconds = has_value ? args[i + 1] : "";
      // At most six digits, so the largest value is 999999: it fits an int, and std::stoi below
      // cannot throw. A sign is refused with everything else that is no digit.
      if (seconds.empty() || seconds.size() > 6 || seconds.find_first_not_of("0123456789") != std::string::npos) {
        return Bad("--wait needs a number of seconds");
      }
      c.wait_seconds = std::stoi(seconds);
      wait_given = true;
      ++i;
    } else if (a == "--yes") {
      c.yes = true;
    } else if (a == "--by") {
      // A missing value and an unknown word both end up without a grouping and get the same
      // message.
      const std::optional<Grouping> g = has_value ? GroupingNamed(args[i + 1]) : std::nullopt;
      if (!g) return Bad("--by needs classification, type or manufacturer");
      c.valuation.grouping = *g;
      by_given = true;
      ++i;
    } else if (a == "--paper") {
      const std::string paper = has_value ? LowerCase(args[i + 1]) : "";
      if (paper != "a4" && paper != "letter") return Bad("--paper needs a4 or letter");
      c.valuation.paper = paper == "a4" ? platform::Paper::kA4 : platform::Paper::kLetter;
      // Only the first such option is kept, to be named in the message if the report turns out not
      // to be a PDF; that is known only after the loop.
      if (pdf_option.empty()) pdf_option = a;
      ++i;
    } else if (a == "--no-schedule" || a == "--no-photos") {
      (a == "--no-schedule" ? c.valuation.schedule : c.valuation.photos) = false;
      if (pdf_option.empty()) pdf_option = a;
    } else if (const TextOption* t = std::find_if(std::begin(kTextOptions), std::end(kTextOptions),
                                                  [&](const TextOption& o) { return o.word == a; });
               t != std::end(kTextOptions)) {
      if (!has_value) return Bad(std::string(t->word) + " needs a text");
      // An empty text still sets the optional, so it stays distinct from an option that was not
      // given.
      c.valuation.*(t->field) = args[++i];
      if (pdf_option.empty()) pdf_option = a;
    } else if (a == "--dry-run") {
      // Needs no extra flag: it starts false and only this option sets it, so the check after the
      // loop can read the field itself. The same goes for --cut-long-texts and --yes.
      c.dry_run = true;
    } else if (a == "--cut-long-texts") {
      c.cut_long_texts = true;
    } else if (a == "--skip-unknown-columns") {
      c.skip_unknown_columns = true;
      csv_option = true;
    } else if (a == "--separator") {
      const std::string word = has_value ? LowerCase(args[i + 1]) : "";
      // The zero character stands for a word that is not in the list, and the next line refuses
      // it.
      c.csv_format.separator = word == "comma" ? ',' : word == "semicolon" ? ';' : word == "tab" ? '\t' : '\0';
      if (c.csv_format.separator == '\0') return Bad("--separator needs comma, semicolon or tab");
      csv_option = true;
      ++i;
    } else if (a == "--encoding") {
      const std::string word = has_value ? LowerCase(args[i + 1]) : "";
      c.csv_format.encoding = word == "cp1252"   ? TextEncoding::kCp1252
                              : word == "latin1" ? TextEncoding::kLatin1
                              : word == "cp437"  ? TextEncoding::kCp437
                                                 : TextEncoding::kAuto;
      // kAuto serves as the mark of an unknown word here, so it cannot be asked for by name; it
      // comes from leaving the option out.
      if (c.csv_format.encoding == TextEncoding::kAuto) return Bad("--encoding needs cp1252, latin1 or cp437");
      csv_option = true;
      ++i;
    } else if (a == "--serials") {
      c.valuation.serial_numbers = true;
      serials_given = true;
    } else if (a.starts_with("-") && a.size() > 1) {
      // A file name that begins with a dash ends here too; written as "./-x.csv" it passes. A lone
      // "-" is no option and goes on as a command or an operand.
      return Bad("unknown option: " + a);
    } else if (!verb) {
      // The first plain word has to be the command, and later ones are operands even if they spell
      // a command: "export-csv check" writes to a file named "check".
      for (const Verb& v : kVerbs) {
        if (a == v.word) verb = &v;
      }
      if (!verb) return Bad("unknown command: " + a);
    } else {
      operands.push_back(a);
    }
  }
  // Two arguments with a folder set can only be --data and its value. With anything more, such as
  // "--data DIR --yes", a command is required.
  if (!verb && args.size() == 2 && !line.data_folder.empty()) return line;  // the menu
  if (!verb) return Bad("no command given");
  const std::string word(verb->word);
  // The counts are checked before any operand is read, which is what makes operands[0] below valid
  // for the commands that need one.
  if (operands.size() < verb->operands_min) return Bad(word + " needs " + std::string(verb->operand));
  if (operands.size() > verb->operands_max) return Bad("too many arguments for " + word);
  if (c.yes && verb->name != CommandName::kRepair) return Bad("--yes is only for repair");
  if ((by_given || serials_given) && verb->name != CommandName::kValuationReport) {
    return Bad("--by and --serials are only for valuation-report");
  }
  if ((c.dry_run || c.cut_long_texts) && verb->name != CommandName::kImportCsv) {
    return Bad("--dry-run and --cut-long-texts are only for import-csv");
  }
  if (csv_option && verb->name != CommandName::kImportCsv) {
    return Bad("--skip-unknown-columns, --separator and --encoding are only for import-csv");
  }
  // Has to be set before ReadsOnly is asked: until now the name is the default kCheck, which would
  // make every command look like a reading one.
  c.name = verb->name;
  // A repair without --yes and an import with --dry-run are refused here as well, since their
  // flags make them reading commands.
  if (wait_given && ReadsOnly(c)) {
    return Bad("--wait is only for import-csv, rebuild, repair --yes and restore");
  }
  if (verb->name == CommandName::kBackup && !operands.empty()) {
    if (!IsDrive(operands[0])) return Bad("not a drive: " + operands[0] + " (a letter and a colon, such as A:)");
    c.drive = operands[0];
    // IsDrive has let only letters through, so a character from 'a' up is a small letter: "b:"
    // becomes "B:".
    if (c.drive[0] >= 'a') c.drive[0] = static_cast<char>(c.drive[0] - 'a' + 'A');
  } else if (verb->name == CommandName::kRestore) {
    c.folder = operands[0];
  } else if (verb->name == CommandName::kPhotoAdd || verb->name == CommandName::kPhotoList ||
             verb->name == CommandName::kPhotoRemove) {
    if (!operands.empty()) {
      const std::optional<std::uint32_t> n = EntryNumber(operands[0]);
      if (!n) return Bad("not an entry number: " + operands[0]);
      // With no operand the entry stays 0, which photo-list takes as all entries; the other two
      // commands cannot get here without one.
      c.entry = *n;
    }
    if (operands.size() > 1) c.file = operands[1];
  } else if (!operands.empty()) {
    // Check and rebuild take no operands, so what is left here is the file of export-csv,
    // import-csv or valuation-report.
    c.file = operands[0];
  }
  // Has to follow the assignment of c.file, since the ending of the name alone decides between a
  // PDF and the other form of the report.
  c.valuation.pdf = verb->name == CommandName::kValuationReport && IsPdfName(c.file);
  // For example "valuation-report r.txt --paper a4" is refused with "--paper is only for
  // valuation-report FILE.pdf".
  if (!pdf_option.empty() && !c.valuation.pdf) return Bad(pdf_option + " is only for valuation-report FILE.pdf");
  // Set last, so that a command is reported only after every check has passed.
  line.kind = CommandLine::kCommand;
  return line;
}

}  // namespace utility
