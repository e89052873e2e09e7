/*
 * Puts a paper prompt and a retry around another printer's calls. Send and EndJob each pass their
 * call to WithPaperRecovery, which repeats it until it succeeds, and any failure other than
 * missing paper goes on to the caller.
 */
#include "catalogue/errors/paper_recovery.h"

#include "catalogue/errors/error_report.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// Runs `call` until it gets past the paper running out, with the paper
// prompt between the tries.
template <typename Call>
void WithPaperRecovery(Catalogue& cat, const ShowFormPage1& show, Call call) {
  for (;;) {
    try {
      call();
      return;
    } catch (const platform::DosError& e) {
      if (e.number != platform::kErrOutOfPaper) throw;
    }
    // Reached only after a paper failure. There is no limit on the tries, and a failure thrown by
    // the prompt itself leaves the loop.
    PaperPrompt(cat, show);
  }
}

}  // namespace

void PaperPrompt(Catalogue& cat, const ShowFormPage1& show_form_page_1) {
  DiscardPendingKeys(cat);
  WriteGeneralReport(cat, platform::kErrOutOfPaper);
  console::Screen& s = cat.screen;
  s.MoveCursor(8, 1);
  s.WriteLine("PRINTER OUT OF PAPER.  LOAD MORE PAPER and");
  s.WriteLine();
  s.WriteText("push any key to continue... ");
  cat.keys.WaitAnyKey();
  cat.display.page_drawn[1] = false;
  show_form_page_1(cat);
}

void PaperRecoveringPrinter::Send(std::string_view bytes) {
  WithPaperRecovery(cat_, show_form_page_1_, [&] { printer_.Send(bytes); });
}

void PaperRecoveringPrinter::EndJob() {
  WithPaperRecovery(cat_, show_form_page_1_, [&] { printer_.EndJob(); });
}

}  // namespace catalogue
