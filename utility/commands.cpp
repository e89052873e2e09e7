/*
 * Runs one parsed command on a session without the screen and turns the outcome into an exit
 * status. RunCommand first has OpenCatalogue settle the file names, lock the catalogue and finish
 * a restore that was cut short; Run then passes the session to the command's own function. Those
 * functions rely on that order, as they take the names from the session and do no locking
 * themselves. Refusals they expect come back as kFailed, while a DosError travels up to
 * RunCommand, which has WriteError put it in words. The session is the only state they share.
 */
#include "utility/commands.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/files/catalogue_lock.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/host_files.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "utility/backup.h"
#include "utility/catalogue_repair.h"
#include "utility/csv_export.h"
#include "utility/data_folder.h"
#include "utility/entry_import.h"
#include "utility/error_screen.h"
#include "utility/index_switch.h"
#include "utility/photo_jobs.h"
#include "utility/load_catalogue.h"
#include "utility/rebuild_indexes.h"
#include "utility/restore.h"

namespace utility {
namespace {

// How often a writing command that waits for the catalogue tries again.
constexpr std::chrono::milliseconds kLockRetryPause{200};


// The exit statuses a command can end with. Status 2, bad usage, is not among them: a Command
// exists only once its arguments have been accepted.
constexpr int kDone = 0;
constexpr int kFailed = 1;

// The word as it is typed, used to begin the error messages. It has to stay the same as the word
// in the parser's table, which is a separate list.
std::string_view Word(CommandName name) {
  switch (name) {
    case CommandName::kCheck: return "check";
    case CommandName::kRebuild: return "rebuild";
    case CommandName::kRepair: return "repair";
    case CommandName::kBackup: return "backup";
    case CommandName::kExportCsv: return "export-csv";
    case CommandName::kImportCsv: return "import-csv";
    case CommandName::kValuationReport: return "valuation-report";
    case CommandName::kRestore: return "restore";
    case CommandName::kPhotoAdd: return "photo-add";
    case CommandName::kPhotoList: return "photo-list";
    case CommandName::kPhotoRemove: return "photo-remove";
  }
  return {};
}

// Lines of the screens' texts, in UTF-8 and without the spaces that end
// the screens' numbers.
void WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // For a line of nothing but spaces find_last_not_of gives npos, and npos + 1 is 0, so an empty
    // line is written. Spaces at the start of a line stay.
    out << platform::Cp437ToPrintableUtf8(line.substr(0, line.find_last_not_of(' ') + 1)) << '\n';
  }
}

// A name from the catalogue's files (a data file name, a DOS name), in UTF-8.
std::string FromFile(const std::string& cp437) { return platform::Cp437ToPrintableUtf8(cp437); }

// The drive letter of a DOS name whose drive has no folder ("A:20241222.NEW"
// when ARMOTHEK_DRIVE_A is unset), or 0.
char DriveWithoutFolder(const platform::DosError& e) {
  const std::string& p = e.path;
  // The length is tested before the characters are read, since the path of an error may be empty.
  const bool drive = p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
  // Clearing bit 0x20 turns a small ASCII letter into its capital, 'a' (0x61) into 'A' (0x41), and
  // leaves a capital alone. The result can therefore complete the name of the environment
  // variable.
  return e.cause == ENXIO && drive ? static_cast<char>(p[0] & ~0x20) : 0;
}

// "UTILITY <command>: " and the failure: as git and less say it, the file
// and what is wrong with it (or what to set), then the error number; a
// failure that names no file keeps the error screen's message and the
// system's reason.
void WriteError(std::ostream& err, CommandName name, const platform::DosError& e) {
  err << "UTILITY " << Word(name) << ": ";
  // This case goes before the plain path case, because such an error has a path as well and would
  // otherwise never mention the variable that has to be set.
  if (const char drive = DriveWithoutFolder(e); drive != 0) {
    const std::string variable = std::string("ARMOTHEK_DRIVE_") + drive;
    // The variable is read again to tell two causes apart: unset or empty means no folder was ever
    // assigned, a value means the folder it names cannot be reached. getenv gives null for an
    // unset variable, so that is tested before the first character.
    const char* folder = std::getenv(variable.c_str());
    if (folder == nullptr || *folder == '\0') {
      err << "drive " << drive << ": has no folder; set " << variable << " to the folder that stands for it";
    } else {
      err << "drive " << drive << ": " << variable << " names " << folder
          << ", which is not there: no disk in the drive";
    }
  } else if (!e.path.empty()) {
    err << e.path << ": " << platform::PlainWords(e);
  } else {
    std::string message(ErrorMessage(e.number));
    // Not every number has a message of its own on the error screen; the general description fills
    // the gap.
    if (message.empty()) message = platform::DescribeErrorNumber(e.number);
    err << "ERROR CODE " << e.number << ": " << message;
    const std::string cause = platform::CauseText(e);
    if (!cause.empty()) err << " (" << cause << ")";
    err << '\n';
    // This form has already given the number at its start, so it must not reach the line below
    // that adds it at the end.
    return;
  }
  err << " (ERROR CODE " << e.number << ")\n";
}

// Locks the catalogue, trying again for up to `seconds` while another
// program holds it.
void LockWaiting(Session& s, int seconds) {
  // The steady clock keeps the wait at its length when the system's time is changed meanwhile.
  // With 0 seconds the deadline has passed by the first failure, so there is a single attempt.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    try {
      LockCatalogue(s);
      return;
    } catch (const CatalogueUnavailable& e) {
      // Waiting helps only while another program holds the lock; any other outcome is passed on at
      // once. The rethrown exception still carries the attempt, from which OpenCatalogue makes its
      // message.
      if (e.attempt.outcome != platform::LockOutcome::kHeld || std::chrono::steady_clock::now() >= until) {
        throw;
      }
    }
    // The deadline is looked at only after an attempt has failed, so the last attempt can start up
    // to one pause later than the seconds asked for.
    std::this_thread::sleep_for(kLockRetryPause);
  }
}

// Loads and locks the catalogue the command names, as the menu does. False,
// with the error written, when its data file is not there or another
// program holds it.
bool OpenCatalogue(const Command& c, Session& s, std::ostream& err) {
  const platform::DosNames& names = s.files.dos_names();
  if (s.snapshot != nullptr) s.snapshot->TakeSettings(names);
  // A catalogue named on the command line wins over the settings file: "ARMS" leads to the names
  // derived from "ARMS.DAT", and the settings are not loaded here. With neither, the names already
  // in the session stand.
  if (!c.catalogue.empty()) {
    s.files.names = catalogue::DeriveFileNames(c.catalogue + ".DAT");
  } else if (catalogue::FileExists(names, catalogue::HostPath(names, catalogue::kSettingsFileName))) {
    LoadSettings(s);
  }
  // Worked out only now, because both branches above can change the data file's name.
  const std::string data_host = catalogue::HostPath(names, s.files.names.data);
  const bool has_data = catalogue::FileExists(names, data_host);
  // A restore is what a lost catalogue needs: it goes on without the data
  // file, in a data folder it makes when there is none.
  const bool restoring = c.name == CommandName::kRestore;
  if (!has_data && !restoring) {
    const std::string folder = platform::FolderOf(data_host);
    err << "UTILITY " << Word(c.name) << ": " << FromFile(s.files.names.data) << ": no such catalogue in "
        << folder << (s.folder_source.empty() ? "" : " (" + s.folder_source + ")")
        << "; name the data folder with --data DIR"
        << (c.catalogue.empty() ? " or the catalogue with --catalogue NAME" : "") << " (ERROR CODE "
        << platform::kErrFileNotFound << ")\n";
    // No exception is needed for this: RunCommand's status is still kFailed and Run is not called.
    return false;
  }
  if (restoring && !catalogue::FileExists(names, names.current_folder())) {
    // Nothing is made for a backup that is not there.
    if (!catalogue::FileExists(names, catalogue::HostPath(names, c.folder))) {
      err << "UTILITY restore: " << c.folder << " CANNOT BE RESTORED: NO SUCH BACKUP\n";
      return false;
    }
    // MakeFolders gives 0 or an errno value. The failure is thrown with the folder's path, so that
    // WriteError can name it.
    if (const int e = MakeFolders(names.fs(), names.current_folder()); e != 0) {
      throw platform::ErrorFromErrno(e, true, names.current_folder());
    }
  }
  try {
    // The wait is 0 unless --wait was given. Everything below that reads or finishes something on
    // the disk comes after this, so it works under the lock.
    LockWaiting(s, c.wait_seconds);
  } catch (const CatalogueUnavailable& e) {
    for (const std::string& line : catalogue::LockProblemLines(e.attempt, s.files.names.catalogue)) {
      if (!line.empty()) err << "UTILITY " << Word(c.name) << ": " << FromFile(line) << '\n';  // the screen's gaps left out
    }
    // A failure to lock is fully reported by the lines above, so it ends here and not in
    // RunCommand's handlers.
    return false;
  }
  if (s.loaded.import_put_back) {
    err << "UTILITY " << Word(c.name) << ": "
        << (s.snapshot != nullptr ? kImportReadAsBeforeNotice : kImportPutBackNotice) << '\n';
  }
  // Cleared once it has been told, so that the session does not carry the notice on to a later
  // reader; the journal notices below are emptied for the same reason.
  s.loaded.import_put_back = false;
  // A restore cut short is finished first, as the menu's load does.
  s.files.CloseAll();
  // The settings are read again after a finished restore only when they were what chose the
  // catalogue; with --catalogue the name that was typed has to stay in force.
  if (CompleteRestore(s) && c.catalogue.empty()) LoadSettings(s);
  for (const catalogue::JournalNotice& n : s.loaded.journal_notices) {
    err << "UTILITY " << Word(c.name) << ": "
        << (s.snapshot != nullptr ? catalogue::ReaderLineText(n) : catalogue::LineText(n)) << '\n';
  }
  s.loaded.journal_notices.clear();
  // A catalogue without its data and control files has no control data to
  // read, and reading would make an empty control file.
  if (catalogue::FileExists(names, catalogue::HostPath(names, s.files.names.data)) ||
      catalogue::FileExists(names, catalogue::HostPath(names, s.files.names.control))) {
    // The test above asks for the paths afresh and does not reuse has_data, since finishing a
    // restore can bring files back and loading the settings can change the names.
    LoadControl(s);
  }
  s.files.CloseAll();
  return true;
}

// Checks the catalogue and prints every problem as it is found, then the
// count of each kind; true when there are none.
bool WriteCheck(Session& s, std::ostream& out) {
  // The callback prints each problem while the check is still running, so a long check shows its
  // findings early; the report returned afterwards supplies the counts.
  const CheckReport report =
      CheckSessionCatalogue(s, [&](const Problem& p) { WriteLines(out, {p.text}); });
  if (report.found == 0) {
    out << "NOTHING IS WRONG.\n";
    return true;
  }
  WriteLines(out, KindSummary(report));
  WriteLines(out, {"PROBLEMS FOUND:" + console::PlainNumber(static_cast<double>(report.found))});
  return false;
}

// Problems found give status 1 just as a failed job does, so a script can test for a clean
// catalogue without reading the text.
int Check(Session& s, std::ostream& out) { return WriteCheck(s, out) ? kDone : kFailed; }

int Rebuild(Session& s, std::ostream& out, std::ostream& err) {
  const catalogue::RebuildOutcome outcome = RebuildIndexes(s, nullptr);
  switch (outcome.result) {
    case catalogue::RebuildOutcome::kNoIndexNames:
      err << "UTILITY rebuild: " << FromFile(s.files.names.data) << ": Numbers may not be used in a filename.\n";
      return kFailed;
    case catalogue::RebuildOutcome::kTooManyKeys:
      err << "UTILITY rebuild: TOO MANY ENTRIES FOR ONE INDEX FILE.  The old index files are kept.\n";
      return kFailed;
    case catalogue::RebuildOutcome::kCancelled:
    case catalogue::RebuildOutcome::kDone: break;
  }
  // The case without index names has returned above, and the dereference of CurrentIndexNames
  // depends on that.
  WriteLines(out, RebuildSummary(*CurrentIndexNames(s), outcome));
  out << "THE INDEXES ARE REBUILT.\n";
  return kDone;
}

int Repair(const Command& c, Session& s, std::ostream& out, std::ostream& err) {
  // This check runs without a callback and prints nothing: what is shown depends on whether there
  // is a plan.
  const CheckReport before = CheckSessionCatalogue(s);
  if (before.found == 0) {
    out << "NOTHING IS WRONG.\n";
    return kDone;
  }
  const RepairPlan plan = PlanRepair(before);
  // Problems can exist that no repair step covers. They are then listed in full, and the status is
  // 1 because they remain.
  if (plan.empty()) {
    WriteCheck(s, out);  // checked again to print every problem
    out << "The repair mends none of these.\n";
    return kFailed;
  }
  out << "The repair of " << FromFile(s.files.names.data) << (c.yes ? ":" : " would:") << '\n';
  for (const std::string& line : DescribePlan(plan)) out << "  " << line << '\n';
  // Telling the plan changes nothing, so the problems are still there and the status is 1, even
  // though the command did what was asked.
  if (!c.yes) {
    out << "UTILITY repair --yes repairs it.\n";
    return kFailed;
  }
  const RepairResult r = RepairCatalogue(s, plan);
  // The rebuild result is optional, so it is tested for presence before its outcome is read.
  if (r.rebuild && r.rebuild->result == catalogue::RebuildOutcome::kTooManyKeys) {
    err << "UTILITY repair: TOO MANY ENTRIES FOR ONE INDEX FILE.  The old index files are kept.\n";
    return kFailed;
  }
  out << "THE REPAIR IS DONE.  Checked again:\n";
  // The status comes from a fresh check and not from the repair's own result: problems the plan
  // did not cover are printed again and give status 1.
  return WriteCheck(s, out) ? kDone : kFailed;
}

int Backup(const Command& c, Session& s, std::ostream& out) {
  const BackupResult r = BackUpCatalogue(s, c.drive);
  // The folder stands alone on its line, as a host path and not as a DOS name, so that a script
  // can take the output as it is.
  out << catalogue::HostPath(s.files.dos_names(), r.folder) << '\n';
  return kDone;
}

int Restore(const Command& c, Session& s, std::ostream& out, std::ostream& err) {
  const RestoreResult r = RestoreBackup(s, c.folder);
  // An empty refusal means that the restore went through; the remaining fields are read only in
  // that case.
  if (!r.refused.empty()) {
    err << "UTILITY restore: " << c.folder << " CANNOT BE RESTORED: " << FromFile(r.refused) << '\n';
    return kFailed;
  }
  // This is the restore into a lost catalogue or an empty folder, where there was nothing to back
  // up beforehand.
  if (r.saved_to.empty()) {
    out << "NOTHING SAVED FIRST: THE CATALOG HAD NO FILES\n";
  } else {
    out << "CATALOG SAVED FIRST TO " << catalogue::HostPath(s.files.dos_names(), r.saved_to) << '\n';
  }
  for (const std::string& f : r.files) out << "RESTORED " << FromFile(f) << '\n';
  for (const std::string& f : r.removed) out << "REMOVED " << FromFile(f) << " (NOT IN THE BACKUP)\n";
  if (r.indexes_rebuilt) out << "INDEXES REBUILT\n";
  // A missing manifest is only reported; the files have been restored, so the status stays 0.
  if (!r.verified) out << "UNVERIFIED: THE BACKUP HAS NO MANIFEST\n";
  return kDone;
}

// Names, comma-separated.
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  // The comma goes before each name but the first, told by the text still being empty: "A" and "B"
  // give "A, B", and an empty list gives an empty text.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The findings of a kind, one a line, and how many more there are.
void WriteProblems(std::ostream& out, const ProblemList& list) {
  // The list can count more problems than it holds. Those held are printed and the rest only
  // numbered: with 20 held out of 50 the last line says 30 more.
  std::size_t shown = 0;
  for (const ImportProblem& p : list) {
    out << DescribeProblem(p) << '\n';
    ++shown;
  }
  if (list.count() > shown) out << "... and " << list.count() - shown << " more like these\n";
}

// Checks the file and lists what it found; adds the entries unless it
// found problems, columns with data that fit no field (without
// --skip-unknown-columns) or was asked only to check.
int ImportCsv(const Command& c, Session& s, std::ostream& out) {
  ImportOptions options;
  options.cut_long_texts = c.cut_long_texts;
  options.skip_unknown_columns = c.skip_unknown_columns;
  options.format = c.csv_format;
  // Planning comes apart from adding: each refusal below returns before AddPlannedEntries is
  // called, so a file is either accepted as a whole or adds nothing.
  const ImportPlan plan = PlanImportFile(s, c.file, options, nullptr);
  // UTF-8 with commas is the plain case and goes unmentioned. Anything else is told, since the
  // user may not have chosen it and a wrong guess would spoil the texts.
  if (plan.format.encoding != TextEncoding::kUtf8 || plan.format.separator != ',') {
    out << "Read as " << EncodingName(plan.format.encoding) << ", separated by "
        << SeparatorName(plan.format.separator) << '\n';
  }
  out << "Entries to add: " << plan.entries << '\n';
  if (plan.blank_rows > 0) out << "Blank rows skipped: " << plan.blank_rows << '\n';
  if (!plan.unknown_columns.empty()) out << "Columns ignored: " << Listed(plan.unknown_columns) << '\n';
  WriteProblems(out, plan.problems);
  WriteProblems(out, plan.cut_texts);
  WriteProblems(out, plan.warnings);
  if (plan.unguarded_cells > 0) {
    out << "Cells taken without the leading ' that the export puts before =, +, -, @, a tab or a "
           "carriage return: "
        << plan.unguarded_cells << '\n';
  }
  // Both refusals come before the test for --dry-run, so a dry run ends with status 1 for a file
  // that the real import would refuse for its contents.
  if (!plan.problems.empty()) {
    out << "PROBLEMS FOUND: " << plan.problems.count() << "  Nothing was written.\n";
    return kFailed;
  }
  // The problems have been dealt with above, so what is left to refuse here is a column with data
  // and no field, which --skip-unknown-columns can let through.
  if (!CanImport(plan)) {
    out << "Columns that hold data and fit no field: " << Listed(plan.unplaced_data)
        << "\nNothing was written; --skip-unknown-columns imports the file without them.\n";
    return kFailed;
  }
  if (c.dry_run) {
    out << "Nothing was written (--dry-run).\n";
    return kDone;
  }
  const ImportResult result = AddPlannedEntries(s, plan, nullptr);
  WriteLines(out, {DescribeResult(result)});
  // The result has been described in either case; only the status, and the line about the indexes,
  // depend on the outcome.
  if (result.outcome != ImportResult::kDone) return kFailed;
  if (result.indexes_rebuilt) out << "The indexes are rebuilt with the new entries.\n";
  return kDone;
}

// The notes bring their own two spaces, so a stored entry, whose note is empty, leaves nothing at
// the end of the line.
std::string_view StateNote(EntryState state) {
  switch (state) {
    case EntryState::kStored: return "";
    case EntryState::kDeleted: return "  (ENTRY DELETED)";
    case EntryState::kOther: return "  (ENTRY OF ANOTHER STATUS)";
    case EntryState::kMissing: return "  (NO SUCH ENTRY)";
  }
  return "";
}

// For example "640 x 480 PNG, 52000 BYTES". Whatever is not PNG is called JPEG, so a third format
// would need a change here.
std::string PictureText(const platform::PictureInfo& info, std::uint64_t bytes) {
  return std::to_string(info.width) + " x " + std::to_string(info.height) +
         (info.format == platform::PictureFormat::kPng ? " PNG, " : " JPEG, ") +
         std::to_string(bytes) + " BYTES";
}

int PhotoList(const Command& c, Session& s, std::ostream& out) {
  const std::string folder = PhotoFolderName(s.files.names.catalogue);
  // The type has to be written with its namespace, because this function has the same name and
  // hides it. Entry 0 becomes "no entry", which asks for the pictures of all entries.
  const utility::PhotoList list = ListPhotos(s, c.entry == 0 ? std::nullopt : std::optional(c.entry));
  for (const ListedPhoto& p : list.photos) {
    out << "ENTRY " << p.file.entry << ": " << folder << "/" << p.file.name << "  "
        << (p.info.problem.empty() ? PictureText(p.info, p.bytes) : "CANNOT BE READ: " + p.info.problem)
        << StateNote(p.entry) << '\n';
  }
  // Files in the folder that belong to no entry are listed for information; they are left out of
  // the count below and do not change the status.
  for (const std::string& other : list.others) out << folder << "/" << other << ": NOT A PICTURE OF AN ENTRY\n";
  out << "PICTURES: " << list.photos.size() << '\n';
  return kDone;
}

int PhotoAdd(const Command& c, Session& s, std::ostream& out, std::ostream& err) {
  const AddedPhoto added = AddPhoto(s, c.entry, c.file);
  // A refusal is worded by AddPhoto and joined here to the path as typed; the other fields are
  // used only when there is none.
  if (!added.refused.empty()) {
    err << "UTILITY photo-add: " << c.file << " IS NOT ADDED: " << added.refused << '\n';
    return kFailed;
  }
  // Shows the name the picture was given in the folder, which need not be that of the file it was
  // copied from.
  out << "ADDED " << PhotoFolderName(s.files.names.catalogue) << "/" << added.name << ": "
      << PictureText(added.info, added.bytes) << '\n';
  return kDone;
}

int PhotoRemove(const Command& c, Session& s, std::ostream& out, std::ostream& err) {
  // Without a file name the request covers every picture of the entry; with one, that picture
  // alone.
  const RemovedPhotos removed =
      RemovePhotos(s, c.entry, c.file.empty() ? std::nullopt : std::optional(c.file));
  if (!removed.refused.empty()) {
    err << "UTILITY photo-remove: " << removed.refused << '\n';
    return kFailed;
  }
  // Finding nothing to remove counts as a failure, so that a script notices a mistyped entry
  // number. Refusals are handled first, as they have their own text.
  if (removed.names.empty()) {
    err << "UTILITY photo-remove: ENTRY " << c.entry << " HAS NO PICTURES\n";
    return kFailed;
  }
  for (const std::string& name : removed.names) {
    out << "REMOVED " << PhotoFolderName(s.files.names.catalogue) << "/" << name << '\n';
  }
  return kDone;
}

// Each command has its own case and there is no default, so a compiler can warn of one that is
// missing. The return after the switch serves only a value that is no enumerator.
int Run(const Command& c, Session& s, std::ostream& out, std::ostream& err) {
  switch (c.name) {
    case CommandName::kCheck: return Check(s, out);
    case CommandName::kRebuild: return Rebuild(s, out, err);
    case CommandName::kRepair: return Repair(c, s, out, err);
    case CommandName::kBackup: return Backup(c, s, out);
    case CommandName::kExportCsv: {
      const CsvExport written = ExportCsv(s, c.file);
      WriteLines(out, {"Entries written:" + console::PlainNumber(written.entries)});
      // The count is told only when cells were changed, because the file then differs from the
      // catalogue's texts by those leading characters.
      if (written.guarded_cells > 0) {
        out << "Cells written with a leading ' so that a spreadsheet shows them as text, not as a "
               "formula: "
            << written.guarded_cells << '\n';
      }
      return kDone;
    }
    case CommandName::kRestore: return Restore(c, s, out, err);
    case CommandName::kImportCsv: return ImportCsv(c, s, out);
    case CommandName::kPhotoAdd: return PhotoAdd(c, s, out, err);
    case CommandName::kPhotoList: return PhotoList(c, s, out);
    case CommandName::kPhotoRemove: return PhotoRemove(c, s, out, err);
    case CommandName::kValuationReport: {
      const ReportResult report = WriteValuationReport(s, c.valuation, c.file);
      WriteLines(out, {"Entries in the report:" + console::PlainNumber(report.totals.entries)});
      // A picture that cannot be used does not fail the report: it goes to the error stream, apart
      // from the count on the output, and the status stays 0.
      for (const std::string& problem : report.problems) {
        err << "UTILITY valuation-report: picture left out: " << problem << '\n';
      }
      return kDone;
    }
  }
  return kFailed;
}

}  // namespace

// The entry point for a command: a DosError or a lack of memory raised while opening or running
// becomes a message and status 1, so the caller needs no handler for them.
int RunCommand(const Command& command, Session& s, std::ostream& out, std::ostream& err) {
  // Starts as failed, so that a false from OpenCatalogue, which has already written its reason,
  // needs no branch of its own.
  int status = kFailed;
  try {
    if (OpenCatalogue(command, s, err)) status = Run(command, s, out, err);
  } catch (const platform::DosError& e) {
    WriteError(err, command.name, e);
    status = kFailed;
  } catch (const std::bad_alloc&) {
    // A limit on the process's memory (ulimit -v, a container's) ends the
    // job with a message, not an abort.
    err << "UTILITY " << Word(command.name) << ": ERROR CODE " << platform::kErrOutOfMemory << ": OUT OF MEMORY.\n";
    status = kFailed;
  }
  // Stands after the handlers so that the files are closed after a caught failure as well as after
  // success, before the caller goes on with the session.
  s.files.CloseAll();
  return status;
}

}  // namespace utility
