#pragma once
// The small valued catalogue of the reports' tests: six records, stored
// entries 1, 2, 5 and 6 (6 without a purchase record), 3 deleted with a
// price that must not count, 4 empty; the labels CALIBRE and INSURED; a
// detail record for entry 1, CP437 letters and drawing characters.

#include <string>
#include <vector>

#include "catalogue/files/entry_store.h"
#include "utility/label_records.h"
#include "utility/test_catalogue.h"

namespace utility {

struct Purchase {
  float number;
  std::string from, address, date, price, value, misc;
};

inline void SeedValuedCatalogue(TestCatalogue& cat) {
  cat.Seed({SeedEntry{"RIFLE", "BOLT ACTION", "MAUSER, OBERNDORF", "98K", "", "X1"},
            SeedEntry{"PISTOL", "SEMI", "COLT", "1911", "", "12345"},
            Keyed("RIFLE", "BOLT ACTION", "", catalogue::StatusDeleted),
            Keyed("GONE", "", "", catalogue::StatusEmpty),
            Keyed("RIFLE", "LEVER", "H\x8eMMERLI"),
            Keyed("", "SHOTGUN", "H\x82LIX ARMS")});
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  labels[1] = "CALIBRE";
  labels[10] = "INSURED";
  WriteFieldLabels(cat.files, labels);
  cat.files.OpenDataFile();
  cat.files.OpenDetailFile();
  catalogue::DetailRecord d;
  d.caliber_gauge = "8MM";
  catalogue::WriteDetailRecord(cat.files, 1, d);
  cat.files.UseAcquisitionFile();
  for (const Purchase& p : std::vector<Purchase>{
           {1, "SMITH & SONS", "1 MAIN ST", "01/02/1990", "  450.50", "1200", "\xb2\xb2 KEPT \xe1"},
           {2, "", "", "", "1,250", "N/A", ""},
           {3, "", "", "", "999", "999", ""},
           {5, "", "", "", "99.99", "80", ""}}) {
    catalogue::AcquisitionRecord a;
    a.purch_from = p.from;
    a.address = p.address;
    a.purch_date = p.date;
    a.purch_price = p.price;
    a.current_value = p.value;
    a.misc = p.misc;
    catalogue::WriteAcquisitionRecord(cat.files, p.number, a);
  }
  cat.files.CloseAll();
}

}  // namespace utility
