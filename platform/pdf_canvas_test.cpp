// The paper of a locale: the first of LC_ALL, LC_PAPER and LANG that is set
// decides, by its territory.

#include "platform/pdf_canvas.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PaperOfLocale, LetterInTheAmericasAndThePhilippinesElseA4) {
  const struct {
    const char *lc_all, *lc_paper, *lang;
    Paper paper;
  } cases[] = {
      {"", "", "", Paper::kA4},
      {"", "", "C.UTF-8", Paper::kA4},
      {"", "", "en_US.UTF-8", Paper::kLetter},
      {"", "", "fr_CA", Paper::kLetter},
      {"", "", "es_MX.UTF-8@euro", Paper::kLetter},
      {"", "", "en_GB.UTF-8", Paper::kA4},
      {"", "de_DE.UTF-8", "en_US.UTF-8", Paper::kA4},
      {"", "en_PH.UTF-8", "de_DE.UTF-8", Paper::kLetter},
      {"de_AT.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Paper::kA4},
      {"", "", "USA", Paper::kA4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaperOfLocale(c.lc_all, c.lc_paper, c.lang), c.paper)
        << c.lc_all << " / " << c.lc_paper << " / " << c.lang;
  }
}

}  // namespace
}  // namespace platform
