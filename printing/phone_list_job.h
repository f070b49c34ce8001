#pragma once
// The printed phone list: the contacts of a walk in one of two layouts, a header with the
// page number on every page, any number of copies.

#include <string>

#include "core/contact_record.h"
#include "printing/contact_source.h"
#include "printing/page_device.h"
#include "printing/print_monitor.h"

namespace tv::print {

enum class ListLayout {
    NamesAndNumbers,  // three lines an entry: name, business number, residence number
    AllFields,        // eleven lines an entry
};

inline constexpr const char* kPhoneListDocument = "Telvora Phone List";

/// Lines of one entry in each layout.
inline constexpr int kNamesEntryLines = 3;
inline constexpr int kAllFieldsEntryLines = 11;

/// Entries a page of `lines` text lines holds in `layout` (may be below 1).
/// Names and numbers: lines / 3 - 2 (the header takes a line, the rest stays free).
/// All fields: (lines - 2) / 11 (the header line and one blank line before the first entry).
int EntriesPerPage(ListLayout layout, int lines);

/// The name line of an entry: LNAME, then ", " and FNAME when FNAME is not empty.
std::string NameLine(const ContactRecord& rec);
/// The lines of one entry of `layout`, in print order (3 or 11 lines).
void EntryLines(ListLayout layout, const ContactRecord& rec, std::string out[]);

/// Prints the contacts of `source` on `device` in `layout`, `copies` times (at least once),
/// each copy from the first contact. The document is "Telvora Phone List". Each page has
/// the header "Telvora Phone List Page p of P" at (5 lh, 0) and the entries at x = lh.
/// `monitor` is asked before every page; when it says stop, the device's document is
/// dropped (abort) and kCancelled is returned.
/// Returns kPrinted, kNoEntryFits (checked before the document starts: nothing printed),
/// kCancelled, or the device's failure code (kStartDocFailed, kEndDocFailed).
[[nodiscard]] int PrintPhoneList(PageDevice& device, ContactSource& source, ListLayout layout,
                                 int copies, PrintMonitor& monitor);

}  // namespace tv::print
