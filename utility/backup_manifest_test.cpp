// The manifest's text read back as written, and every text that is not a
// whole manifest refused.

#include "utility/backup_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utility {
namespace {

// The length is passed along, so a zero byte would not end the text. The span only views the
// string, which must outlive the call.
std::optional<Manifest> Read(const std::string& text) {
  return ReadManifest(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A digest the reader accepts, so that a refusal below comes from another part of the text.
const std::string kDigest(64, 'a');

TEST(BackupManifest, ReadsBackWhatItWrites) {
  // The files are given out of order on purpose: the map puts GUNCAT.KSV first, since C sorts
  // before S. The length 0 also tries the single zero that NumberOf allows.
  const Manifest written{"GUNS.DAT",
                         {{"GUNS.DAT", {196, kDigest}},
                          {"GUNS.PIC/12-2.JPG", {0, std::string(64, '0')}},
                          {"GUNCAT.KSV", {44, std::string(64, 'f')}}}};
  const std::string text = ManifestText(written);
  EXPECT_EQ(text, "ARMOTHEK BACKUP 1\nCATALOG GUNS.DAT\nFILE 44 " + std::string(64, 'f') +
                      " GUNCAT.KSV\nFILE 196 " + kDigest + " GUNS.DAT\nFILE 0 " + std::string(64, '0') +
                      " GUNS.PIC/12-2.JPG\nEND 3\n");
  EXPECT_EQ(Read(text), written);
  // Without files the text has just three lines and ends in "END 0", the shortest form the reader
  // takes.
  EXPECT_EQ(Read(ManifestText(Manifest{"ARMS.DAT", {}})), (Manifest{"ARMS.DAT", {}}));
}

TEST(BackupManifest, RefusesWhatIsNotAWholeManifest) {
  const std::string head = "ARMOTHEK BACKUP 1\nCATALOG GUNS.DAT\n";
  const std::string file = "FILE 196 " + kDigest + " GUNS.DAT\n";
  // Where one FILE line is spoilt, END still says 1, so the count agrees with the lines. The
  // length of twenty nines is one digit too long, and in the last text the carriage return stays
  // behind the 1, where NumberOf refuses it.
  const std::vector<std::string> refused = {
      "",
      head + file,                                   // cut before its end
      head + file + "END 1",                         // the last line unended
      head + file + "END 2\n",                       // counts another number of files
      head + file + "END 1\nFILE 1 " + kDigest + " X\n",  // a line after the end
      head + file + file + "END 2\n",                // a name twice
      "ARMOTHEK BACKUP 2\nCATALOG GUNS.DAT\n" + file + "END 1\n",
      "ARMOTHEK BACKUP 1\nCATALOG \n" + file + "END 1\n",
      "ARMOTHEK BACKUP 1\nCATALOG A/GUNS.DAT\n" + file + "END 1\n",
      head + "FILE 196 " + std::string(63, 'a') + " GUNS.DAT\nEND 1\n",  // a short digest
      head + "FILE 196 " + std::string(64, 'A') + " GUNS.DAT\nEND 1\n",  // upper-case digits
      head + "FILE -1 " + kDigest + " GUNS.DAT\nEND 1\n",
      head + "FILE 0196 " + kDigest + " GUNS.DAT\nEND 1\n",
      head + "FILE 99999999999999999999 " + kDigest + " GUNS.DAT\nEND 1\n",
      head + "FILE 1 " + kDigest + " ../GUNS.DAT\nEND 1\n",  // a name out of the folder
      head + "FILE 1 " + kDigest + " /etc/passwd\nEND 1\n",
      head + "FILE 1 " + kDigest + " GUNS.PIC//1.JPG\nEND 1\n",
      head + "FILE 1 " + kDigest + " A B\nEND 1\n",
      head + "FILE 1 " + kDigest + " A\\B\nEND 1\n",
      head + "FILE 1 " + kDigest + " \nEND 1\n",
      head + "FILE 1 " + kDigest + "\nEND 1\n",
      head + file + "END 1\r\n",
  };
  for (const std::string& text : refused) {
    // Adds the text to a failure's message, which would otherwise not tell which entry was
    // accepted.
    SCOPED_TRACE(text);
    EXPECT_FALSE(Read(text).has_value());
  }
  // One byte over the limit: the size test answers before the bytes are split into millions of
  // empty lines.
  EXPECT_FALSE(ReadManifest(std::vector<std::uint8_t>(kManifestMostBytes + 1, '\n')).has_value());
}

}  // namespace
}  // namespace utility
