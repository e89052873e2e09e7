// The pictures of a catalogue's entries: the names that make a file a
// picture of an entry and their order, the commands that add, list and
// remove them, and what the check says of the picture folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/picture.h"
#include "utility/command_runs_test_support.h"
#include "utility/photo_folder.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;

// Tries the naming rule on single names first, then the order of a listing made from real files.
// The cases sit at the edges of the rule: the highest entry number and the one after it, leading
// zeros, a sequence of 1 or none after the dash, and a last extension that is no picture's.
TEST(PhotoFolder, NamesAnEntrysPicturesByItsNumber) {
  const struct {
    const char* name;
    std::uint32_t entry, sequence;  // 0: no picture
  } cases[] = {
      {"12.jpg", 12, 1},      {"12-2.png", 12, 2},   {"12.JPEG", 12, 1},     {"7-10.Png", 7, 10},
      {"16777216.jpg", 16777216, 1},                 {"16777217.jpg", 0, 0}, {"0.jpg", 0, 0},
      {"012.jpg", 0, 0},      {"12-1.jpg", 0, 0},    {"12-02.jpg", 0, 0},    {"12-.jpg", 0, 0},
      {"12.gif", 0, 0},       {"12", 0, 0},          {"12.jpg.NEW", 0, 0},   {"a12.jpg", 0, 0},
      {".jpg", 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<PhotoFile> f = PhotoFileNamed(c.name);
    // A refused name counts as 0 here, a number no picture can have, so one table serves for both
    // outcomes.
    EXPECT_EQ(f ? f->entry : 0, c.entry) << c.name;
    EXPECT_EQ(f ? f->sequence : 0, c.sequence) << c.name;
  }
  EXPECT_EQ(PhotoFolderName("B:ARMS"), "B:ARMS.PIC");

  platform::TestFolder folder;
  // Made out of order, with numbers that sort differently as text: by number 2-3 comes before 2-10
  // and entry 2 before entry 10, while as text both pairs would turn round.
  for (const char* name : {"10.jpg", "2-10.png", "2-3.jpg", "2.JPG", "notes.txt", "1.png"}) {
    std::ofstream(folder / name) << "x";
  }
  const platform::DosNames names(platform::HostFileSystem(), folder.path());
  const PhotoFolder listed = ListPhotoFolder(names, folder.path());
  std::string order;
  for (const PhotoFile& f : listed.photos) order += f.name + " ";
  EXPECT_EQ(order, "1.png 2.JPG 2-3.jpg 2-10.png 10.jpg ");
  EXPECT_EQ(listed.others, std::vector<std::string>{"notes.txt"});
  // The three are 2.JPG, 2-3.jpg and 2-10.png; 10.jpg just after them must not be taken in.
  EXPECT_EQ(PhotosOf(listed, 2).size(), 3u);
  EXPECT_FALSE(ListPhotoFolder(names, folder / "NONE.PIC").exists);
}

// A picture of one colour, encoded for real, so that the commands have something they can decode.
std::vector<std::uint8_t> Jpeg(int width, int height) {
  platform::Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(std::size_t(width) * std::size_t(height), 0x446688);
  return platform::EncodeJpeg(p, 80);
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::uintmax_t Size(const std::string& path) { return fs::file_size(path); }

// Entries 1 and 2 stored, 3 deleted; pictures added, refused, listed,
// checked and removed as a user would.
TEST(PhotoCommands, AddListCheckAndRemove) {
  TestCatalogue cat;
  // The records get the numbers 1 to 3 in this order, so entry 4 is the first past the end of the
  // data file.
  cat.Seed({Keyed("RIFLE"), Keyed("PISTOL"), Keyed("RIFLE", "", "", catalogue::StatusDeleted)});
  platform::TestFolder outside;
  const std::string photo = outside / "gun.PNG";  // JPEG bytes, named otherwise
  Write(photo, Jpeg(640, 480));
  platform::Picture png_picture;
  png_picture.width = png_picture.height = 8;
  png_picture.pixels.assign(64, 0xFFFFFF);
  Write(outside / "side.png", platform::EncodePng(png_picture));
  std::vector<std::uint8_t> damaged = Jpeg(640, 480);
  // The first third keeps the header with the width and height but loses picture data. The listing
  // below therefore still shows 640 x 480, while adding it and the check, which decode it, call it
  // damaged.
  damaged.resize(damaged.size() / 3);
  Write(outside / "damaged.jpg", damaged);
  std::ofstream(outside / "notes.jpg") << "not a picture";
  // Taken before the command runs, to show afterwards that the original kept its size.
  const std::uintmax_t photo_size = Size(photo);

  const Ran first = RunArgs(cat.dos_names, {"photo-add", "1", photo});
  EXPECT_EQ(first.status, 0) << first.err;
  // The file is called gun.PNG but is added as 1.JPG: the extension follows the content, not the
  // source's name.
  EXPECT_EQ(first.out, "ADDED GUNS.PIC/1.JPG: 640 x 480 JPEG, " + std::to_string(photo_size) + " BYTES\n");
  EXPECT_EQ(Size(photo), photo_size);
  EXPECT_EQ(Size(cat.folder / "GUNS.PIC/1.JPG"), photo_size);
  // The first 26 characters end after the width, so the test does not depend on how many bytes the
  // PNG encoder makes.
  EXPECT_EQ(RunArgs(cat.dos_names, {"photo-add", "1", outside / "side.png"}).out.substr(0, 26),
            "ADDED GUNS.PIC/1-2.PNG: 8 ");

  const struct {
    std::string entry, file, err;
  } refused[] = {
      {"3", photo, "IS NOT ADDED: ENTRY 3 IS NOT A STORED ENTRY"},
      {"4", photo, "IS NOT ADDED: ENTRY 4 IS NOT A STORED ENTRY"},
      {"2", outside / "damaged.jpg", "IS NOT ADDED: damaged JPEG data"},
      {"2", outside / "notes.jpg", "IS NOT ADDED: not a JPEG or PNG picture"},
      {"2", outside / "none.jpg", "IS NOT ADDED: cannot be read: No such file or directory"},
  };
  // Entry 3 is refused for its deleted status and entry 4 for having no record; the other three
  // are asked of entry 2, which is stored, so that only the file can be the reason.
  for (const auto& r : refused) {
    const Ran ran = RunArgs(cat.dos_names, {"photo-add", r.entry, r.file});
    EXPECT_EQ(ran.status, 1) << r.file;
    EXPECT_NE(ran.err.find(r.err), std::string::npos) << ran.err;
  }
  EXPECT_FALSE(fs::exists(cat.folder / "GUNS.PIC/2.jpg"));

  // Pictures put there by hand: of the deleted entry, of no entry, a
  // damaged one, and a file that is none.
  fs::copy_file(photo, cat.folder / "GUNS.PIC/3.jpg");
  // No record 9 exists. Copying past photo-add is the way to get such a picture, since the command
  // would refuse it.
  fs::copy_file(photo, cat.folder / "GUNS.PIC/9.jpg");
  Write(cat.folder / "GUNS.PIC/2.jpg", damaged);
  std::ofstream(cat.folder / "GUNS.PIC/list.txt") << "x";
  const Ran list = RunArgs(cat.dos_names, {"photo-list"});
  EXPECT_EQ(list.status, 0);
  const std::string size = std::to_string(photo_size);
  // Entry 1 has its pictures in sequence order, and the count of 5 leaves out list.txt, which is
  // named on a line of its own. The damaged 2.jpg is listed without a remark.
  EXPECT_EQ(list.out, "ENTRY 1: GUNS.PIC/1.JPG  640 x 480 JPEG, " + size + " BYTES\n"
                      "ENTRY 1: GUNS.PIC/1-2.PNG  8 x 8 PNG, " + std::to_string(Size(cat.folder / "GUNS.PIC/1-2.PNG")) +
                      " BYTES\n"
                      "ENTRY 2: GUNS.PIC/2.jpg  640 x 480 JPEG, " + std::to_string(damaged.size()) + " BYTES\n"
                      "ENTRY 3: GUNS.PIC/3.jpg  640 x 480 JPEG, " + size + " BYTES  (ENTRY DELETED)\n"
                      "ENTRY 9: GUNS.PIC/9.jpg  640 x 480 JPEG, " + size + " BYTES  (NO SUCH ENTRY)\n"
                      "GUNS.PIC/list.txt: NOT A PICTURE OF AN ENTRY\n"
                      "PICTURES: 5\n");
  EXPECT_EQ(RunArgs(cat.dos_names, {"photo-list", "3"}).out.substr(0, 24), "ENTRY 3: GUNS.PIC/3.jpg ");

  const Ran check = RunArgs(cat.dos_names, {"check"});
  // Unlike the listing, the check ends with status 1 when it finds problems.
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("PICTURE GUNS.PIC/2.jpg CANNOT BE READ: damaged JPEG data"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("PICTURE GUNS.PIC/9.jpg: NO ENTRY 9\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("GUNS.PIC/list.txt IS NOT A PICTURE OF AN ENTRY"), std::string::npos);
  EXPECT_EQ(check.out.find("3.jpg"), std::string::npos) << "a deleted entry keeps its pictures";
  // The three are the damaged 2.jpg, 9.jpg without an entry, and list.txt; 3.jpg is not counted.
  EXPECT_NE(check.out.find("     3 PICTURES     REMOVE: UTILITY photo-remove N FILE, OR BY HAND"), std::string::npos)
      << check.out;

  // Asked for in lower case, found as 1-2.PNG and reported in the folder's spelling.
  const Ran one = RunArgs(cat.dos_names, {"photo-remove", "1", "1-2.png"});
  EXPECT_EQ(one.out, "REMOVED GUNS.PIC/1-2.PNG\n");
  // 9.jpg is in the folder, but it is entry 9's, so it cannot be removed through entry 1.
  const Ran wrong = RunArgs(cat.dos_names, {"photo-remove", "1", "9.jpg"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.err, "UTILITY photo-remove: GUNS.PIC/9.jpg IS NOT A PICTURE OF ENTRY 1\n");
  // With no name given, whatever the entry still has goes; by now that is 1.JPG alone.
  EXPECT_EQ(RunArgs(cat.dos_names, {"photo-remove", "1"}).out, "REMOVED GUNS.PIC/1.JPG\n");
  const Ran none = RunArgs(cat.dos_names, {"photo-remove", "1"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "UTILITY photo-remove: ENTRY 1 HAS NO PICTURES\n");
  EXPECT_TRUE(fs::exists(cat.folder / "GUNS.PIC/9.jpg"));
}

using Pictures = std::map<std::string, std::vector<std::uint8_t>>;

// Gives each file's bytes under its name, so two folders compare equal only with the same names
// and contents, in whatever order the directory is read. Files that are no pictures are included,
// which is why notes.txt is erased from some expectations below. A folder that does not exist
// gives an empty map.
Pictures PicturesIn(const fs::path& folder) {
  Pictures pictures;
  if (!fs::exists(folder)) return pictures;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    pictures[e.path().filename()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return pictures;
}

// The backup carries the pictures as a folder of its own and checks each
// copy; the restore puts the backup's back, removes those it lacks (in any
// letter case) and saves the ones it replaces in the backup it makes first;
// copies left by a restore cut short before its journal go at the next load.
TEST(PhotoBackups, TheBackupCarriesThePicturesAndTheRestorePutsThemBack) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE"), Keyed("PISTOL")});
  const fs::path pictures = fs::path(cat.folder.path()) / "GUNS.PIC";
  fs::create_directory(pictures);
  Write(pictures / "1.JPG", Jpeg(64, 48));
  // JPEG bytes under a PNG name: the backup must carry them unchanged all the same.
  Write(pictures / "1-2.PNG", Jpeg(32, 24));
  Write(pictures / "2.jpg", Jpeg(16, 12));  // named by hand, in lower case
  std::ofstream(pictures / "notes.txt") << "not carried";
  const Pictures backed_up = PicturesIn(pictures);

  const Ran backup = RunArgs(cat.dos_names, {"backup"});
  ASSERT_EQ(backup.status, 0) << backup.err;
  Pictures in_backup = PicturesIn(fs::path(cat.folder.path()) / "19991231.001/GUNS.PIC");
  Pictures expected = backed_up;
  expected.erase("notes.txt");
  EXPECT_EQ(in_backup, expected);

  // One change of each kind for the restore to undo: a picture gone, one with other contents, and
  // one the backup does not have.
  fs::remove(pictures / "1-2.PNG");
  Write(pictures / "1.JPG", Jpeg(100, 100));
  Write(pictures / "2-2.jpg", Jpeg(8, 8));
  const Pictures changed = PicturesIn(pictures);
  const Ran restore = RunArgs(cat.dos_names, {"restore", "19991231.001"});
  ASSERT_EQ(restore.status, 0) << restore.err;
  EXPECT_NE(restore.out.find("RESTORED GUNS.PIC\\1-2.PNG\n"), std::string::npos) << restore.out;
  EXPECT_NE(restore.out.find("REMOVED GUNS.PIC\\2-2.jpg (NOT IN THE BACKUP)\n"), std::string::npos) << restore.out;
  Pictures now = PicturesIn(pictures);
  // Compared with notes.txt still in it: the restore leaves alone a file that is no picture.
  EXPECT_EQ(now, backed_up);
  // The restore's own backup takes the next number, 002, and must hold the pictures as they were
  // just before it, 2-2.jpg among them.
  Pictures saved = PicturesIn(fs::path(cat.folder.path()) / "19991231.002/GUNS.PIC");
  Pictures changed_pictures = changed;
  changed_pictures.erase("notes.txt");
  EXPECT_EQ(saved, changed_pictures);

  // Its last extension is RESTORE, so it is no picture's name and would be listed among the other
  // files if loading the catalogue did not remove it first.
  std::ofstream(pictures / "1.JPG.RESTORE") << "a copy of a restore cut short";
  EXPECT_EQ(RunArgs(cat.dos_names, {"photo-list"}).out.find("RESTORE"), std::string::npos);
  EXPECT_FALSE(fs::exists(pictures / "1.JPG.RESTORE"));
}

}  // namespace
}  // namespace utility
