#pragma once
// Printing that survives the paper running out. When the printer reports
// that it is out of paper, the user is asked to load more; after a key,
// entry form page 1 is shown again (the prompt covered it) and the bytes
// that were interrupted are sent once more, so the report goes on where it
// stopped and nothing of it is lost or printed twice (the printer takes
// none of a Send's bytes when it fails). Other printer failures go to the
// error handler as usual.

#include <functional>
#include <string_view>
#include <utility>

#include "catalogue/state/catalogue.h"
#include "platform/printer.h"

namespace catalogue {

// Shows entry form page 1 again after the prompt covered it (the form's
// own drawing routine, which draws the page afresh because its page_drawn
// flag is cleared first).
using ShowFormPage1 = std::function<void(Catalogue&)>;

// The general report for number 27 with "PRINTER OUT OF PAPER." at row 8,
// a wait for any key, then form page 1 shown afresh.
void PaperPrompt(Catalogue& cat, const ShowFormPage1& show_form_page_1);

class PaperRecoveringPrinter final : public platform::Printer {
 public:
  // The printer and the catalogue must outlive this printer.
  PaperRecoveringPrinter(platform::Printer& printer, Catalogue& cat, ShowFormPage1 show)
      : printer_(printer), cat_(cat), show_form_page_1_(std::move(show)) {}

  void Send(std::string_view bytes) override;
  void EndJob() override;

 private:
  platform::Printer& printer_;
  Catalogue& cat_;
  ShowFormPage1 show_form_page_1_;
};

}  // namespace catalogue
