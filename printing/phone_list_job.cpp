/*
 * Formats contacts as entries of a fixed number of lines and prints them page by page.
 * PrintPhoneList works out the entries per page and the page count before it opens the document,
 * then walks the source once per copy, with EntryLines filling one shared array for each contact.
 * The source is read one contact ahead, so a page is started only when there is an entry to put on
 * it.
 */
#include "printing/phone_list_job.h"

#include <cstdio>
#include <cstring>

#include "printing/print_result.h"

namespace tv::print {
namespace {

constexpr const char* kTenBlanks = "          ";

void Append(std::string& line, const char* a, const char* b) {
    line += a;
    line += b;
}

// The three lines of a names-and-numbers entry.
void NamesEntry(const ContactRecord& r, std::string out[]) {
    out[0] = NameLine(r);
    out[1] = kTenBlanks;
    // A number of a single character counts as none; the blanks stay, so an extension can stand
    // alone on the line.
    if (std::strlen(r.PHONE) > 1)
        Append(out[1], "Buss. Ph. ", r.PHONE);
    if (std::strlen(r.EXT) >= 2)
        Append(out[1], "  Ext. ", r.EXT);
    out[2] = kTenBlanks;
    if (std::strlen(r.HOMEPH) > 1)
        Append(out[2], "Res. Ph.  ", r.HOMEPH);
    if (std::strlen(r.FAX) >= 2)
        Append(out[2], "  Fax. ", r.FAX);
}

// The eleven lines of an all-fields entry.
void AllFieldsEntry(const ContactRecord& r, std::string out[]) {
    out[0] = NameLine(r);
    out[1] = r.TITLE;
    out[2] = r.COMPANY;
    out[3] = r.ADDRESS;
    // The array is reused from entry to entry and this line is built by appending, so the previous
    // contact's text must go first.
    out[4].clear();
    if (r.CITY[0])
        Append(out[4], r.CITY, ", ");
    if (r.STATE[0])
        Append(out[4], r.STATE, ". ");
    out[4] += r.ZIP;
    out[5] = std::string("Business Ph.: ") + r.PHONE + "   Ext.: " + r.EXT;
    out[6] = std::string("Residence Ph.: ") + r.HOMEPH;
    out[7] = std::string("Fax.: ") + r.FAX;
    out[8] = std::string("Department: ") + r.DEPART;
    out[9] = std::string("Location: ") + r.LOCAL;
    out[10] = std::string(60, '_');
}

}  // namespace

int EntriesPerPage(ListLayout layout, int lines) {
    // 60 lines give 60 / 3 - 2 = 18 entries here, and (60 - 2) / 11 = 5 in the other layout.
    if (layout == ListLayout::NamesAndNumbers)
        return lines / kNamesEntryLines - 2;
    return (lines - 2) / kAllFieldsEntryLines;
}

std::string NameLine(const ContactRecord& rec) {
    std::string line = rec.LNAME;
    line.erase(line.find_last_not_of(' ') + 1);
    if (rec.FNAME[0])
        Append(line, ", ", rec.FNAME);
    return line;
}

void EntryLines(ListLayout layout, const ContactRecord& rec, std::string out[]) {
    if (layout == ListLayout::NamesAndNumbers)
        NamesEntry(rec, out);
    else
        AllFieldsEntry(rec, out);
}

int PrintPhoneList(PageDevice& device, ContactSource& source, ListLayout layout, int copies,
                   PrintMonitor& monitor) {
    const int lh = device.lineHeight();
    const int perPage = EntriesPerPage(layout, device.pageHeight() / lh);
    // Leaving here also keeps a zero perPage out of the division below.
    if (perPage < 1)
        return kNoEntryFits;
    const unsigned long total = source.count();
    // Rounds up: 40 contacts at 18 a page give 57 / 18 = 3 pages. No contacts give 0, and the
    // document is then opened and ended without a page.
    const unsigned long pageCount = (total + perPage - 1) / perPage;
    // Names and numbers: entry k at lines 3k+1..3k+3. All fields: line c (from 1) of the
    // page at y = lh (c + 1), so entry k's first line is at lh (11k + 2).
    const int entryLines =
        layout == ListLayout::NamesAndNumbers ? kNamesEntryLines : kAllFieldsEntryLines;
    const int firstLine = layout == ListLayout::NamesAndNumbers ? 1 : 2;

    if (int r = device.startDocument(QString::fromLatin1(kPhoneListDocument)); r != kPrinted)
        return r;
    ContactRecord rec;
    std::string lines[kAllFieldsEntryLines];
    char header[96];
    for (int copy = 0; copy < (copies < 1 ? 1 : copies); ++copy) {
        bool more = source.first(rec);
        // pageCount bounds the walk too, so contacts added meanwhile cannot push the page number
        // past the total in the header.
        for (unsigned long page = 1; page <= pageCount && more; ++page) {
            if (!monitor.beforePage(static_cast<int>(page))) {
                device.abort();
                return kCancelled;
            }
            device.startPage();
            std::snprintf(header, sizeof header, "Telvora Phone List Page %lu of %lu", page,
                          pageCount);
            device.textOut(5 * lh, 0, header);
            for (int k = 0; k < perPage && more; ++k) {
                EntryLines(layout, rec, lines);
                for (int i = 0; i < entryLines; ++i)
                    device.textOut(lh, lh * (firstLine + entryLines * k + i), lines[i]);
                // After the last entry of a full page, rec already holds the first contact of the
                // next one.
                more = source.next(rec);
            }
            device.endPage();
        }
    }
    return device.endDocument();
}

}  // namespace tv::print
