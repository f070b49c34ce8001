// The phone list job on the recording device: page counts, header and entry positions,
// the Ext. and Fax. rules, copies, Cancel, and pages too small for one entry.
#include "printing/phone_list_job.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "printing/print_result.h"
#include "printing/recording_page_device.h"
#include "tests/printing/print_fixture.h"

using namespace tv::print;
using printtest::ListSource;
using printtest::MakeContacts;
using printtest::StopBefore;

namespace {

// Collects the headers of all pages in print order. rfind with position 0 matches at the start of
// the text only, so this is a prefix test.
std::vector<std::string> Headers(const RecordingPageDevice& dev) {
    std::vector<std::string> out;
    for (const RecordedText& t : dev.texts)
        if (t.text.rfind("Telvora Phone List Page", 0) == 0)
            out.push_back(t.text);
    return out;
}

// The name lines (the entries) of page `p`, in order.
std::vector<std::string> Names(const RecordingPageDevice& dev, int p) {
    // Relies on the names MakeContacts gives, such as "Last001, First001"; no other line of an
    // entry starts with "Last". Pages count from 1.
    std::vector<std::string> out;
    for (const RecordedText& t : dev.page(p))
        if (t.text.rfind("Last", 0) == 0)
            out.push_back(t.text);
    return out;
}

}  // namespace

TEST(PhoneListJob, PageCountsOfBothLayouts) {
    // Entries a page are lines / 3 - 2 for names and numbers and (lines - 2) / 11 for all fields.
    // With 60 lines that is 18 and 5, so 100 contacts take 6 pages with 100 - 5 * 18 = 10 on the
    // last, or 20 full pages. The rows with 18 and 19 contacts stand on both sides of a page
    // break.
    struct Case {
        ListLayout layout;
        int contacts;
        int lineHeight, pageHeight;
        int pages;
        int lastPageEntries;
    } cases[] = {
        {ListLayout::NamesAndNumbers, 100, 10, 600, 6, 10},  // 18 a page
        {ListLayout::AllFields, 100, 10, 600, 20, 5},        // 5 a page
        {ListLayout::NamesAndNumbers, 18, 10, 600, 1, 18},
        {ListLayout::NamesAndNumbers, 19, 10, 600, 2, 1},
        {ListLayout::AllFields, 1, 1, 13, 1, 1},  // the smallest page that holds one
        {ListLayout::NamesAndNumbers, 1, 1, 9, 1, 1},
        {ListLayout::NamesAndNumbers, 7, 7, 600, 1, 7},  // 85 lines: 26 entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contacts << " contacts, page " << c.pageHeight);
        RecordingPageDevice dev(c.lineHeight, c.pageHeight);
        ListSource source(MakeContacts(c.contacts));
        NoMonitor go;
        ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, c.layout, 1, go));
        EXPECT_EQ(dev.pages, c.pages);
        EXPECT_EQ(dev.pagesEnded, c.pages);
        EXPECT_EQ(dev.documentsStarted, 1);
        EXPECT_EQ(dev.documentsEnded, 1);
        EXPECT_EQ(dev.documentName, "Telvora Phone List");
        const std::vector<std::string> headers = Headers(dev);
        // This has to be an assertion that stops the test, since front() and back() on an empty
        // vector are undefined.
        ASSERT_EQ(headers.size(), static_cast<std::size_t>(c.pages));
        EXPECT_EQ(headers.front(), "Telvora Phone List Page 1 of " + std::to_string(c.pages));
        EXPECT_EQ(headers.back(), "Telvora Phone List Page " + std::to_string(c.pages) + " of " +
                                      std::to_string(c.pages));
        EXPECT_EQ(Names(dev, c.pages).size(), static_cast<std::size_t>(c.lastPageEntries));
    }
}

TEST(PhoneListJob, EveryContactOnceInOrder) {
    for (ListLayout layout : {ListLayout::NamesAndNumbers, ListLayout::AllFields}) {
        RecordingPageDevice dev(10, 600);
        ListSource source(MakeContacts(100));
        NoMonitor go;
        ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, layout, 1, go));
        std::vector<std::string> all;
        // Joins the entries of all pages, so a contact lost or repeated at a page break changes
        // the total. The numbers in the names have three digits, which makes text order the same
        // as contact order: Last002 sorts before Last010.
        for (int p = 1; p <= dev.pages; ++p)
            for (const std::string& n : Names(dev, p))
                all.push_back(n);
        ASSERT_EQ(all.size(), 100u);
        EXPECT_EQ(all.front(), "Last001, First001");
        EXPECT_EQ(all.back(), "Last100, First100");
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    }
}

TEST(PhoneListJob, NamesAndNumbersPositions) {
    RecordingPageDevice dev(10, 600);
    // Two contacts more than fit on a page, so page 1 is full and its header has to say "1 of 2".
    ListSource source(MakeContacts(20));
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, go));
    const std::vector<RecordedText> page = dev.page(1);
    ASSERT_EQ(page.size(), 1u + 18 * 3);
    EXPECT_EQ(page[0].x, 50);
    EXPECT_EQ(page[0].y, 0);
    EXPECT_EQ(page[0].text, "Telvora Phone List Page 1 of 2");
    for (int k = 0; k < 18; ++k)
        for (int i = 0; i < 3; ++i) {
            // Text 0 is the header, so line i of entry k is text 1 + 3k + i. Entries start on the
            // line right below the header: entry 0 at y 10, and the last line of entry 17 at 10 *
            // (51 + 1 + 2) = 540, inside the 600 of the page.
            const RecordedText& t = page[1 + 3 * k + i];
            EXPECT_EQ(t.x, 10);
            EXPECT_EQ(t.y, 10 * (3 * k + 1 + i));
        }
    EXPECT_EQ(page[1].text, "Last001, First001");
    EXPECT_EQ(page[2].text, "          Buss. Ph. 555-0001  Ext. 12");
    EXPECT_EQ(page[3].text, "          Res. Ph.  555-9999  Fax. 555-0000");
}

TEST(PhoneListJob, AllFieldsPositionsAndLines) {
    RecordingPageDevice dev(10, 600);
    ListSource source(MakeContacts(6));
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::AllFields, 1, go));
    const std::vector<RecordedText> page = dev.page(1);
    ASSERT_EQ(page.size(), 1u + 5 * 11);
    EXPECT_EQ(page[0].x, 50);
    EXPECT_EQ(page[0].y, 0);
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(page[1 + 11 * k + i].x, 10);
            EXPECT_EQ(page[1 + 11 * k + i].y, 10 * (11 * k + 2 + i));
        }
    const char* expected[] = {
        "Last001, First001",
        "Buyer",
        "Acme",
        "1 Main St",
        "Springfield, IL. 62701",
        "Business Ph.: 555-0001   Ext.: 12",
        "Residence Ph.: 555-9999",
        "Fax.: 555-0000",
        "Department: Sales",
        "Location: North",
        "____________________________________________________________",
    };
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(page[1 + i].text, expected[i]);
    // The sixth contact does not fit on page 1 and stands alone on page 2: one header and its 11
    // lines.
    EXPECT_EQ(dev.page(2).size(), 1u + 11);
}

// A number is printed when it is longer than one character: "55" and "12" appear, "5" and "7" do
// not. Both number lines keep their ten leading blanks even when nothing follows. The comma after
// the last name goes away when the first name is empty.
TEST(PhoneListJob, NumberAndNameRules) {
    struct Case {
        const char* last;
        const char* first;
        const char* phone;
        const char* ext;
        const char* home;
        const char* fax;
        const char* line1;
        const char* line2;
        const char* line3;
    } cases[] = {
        {"Smith", "Ann", "555-1", "12", "555-2", "555-3", "Smith, Ann",
         "          Buss. Ph. 555-1  Ext. 12", "          Res. Ph.  555-2  Fax. 555-3"},
        // One-character extension and fax: no "Ext. " / "Fax. " part.
        {"Smith", "", "555-1", "7", "555-2", "9", "Smith", "          Buss. Ph. 555-1",
         "          Res. Ph.  555-2"},
        // One-character numbers are left out, the Ext. and Fax. parts stay.
        {"Lee", "Bo", "5", "123", "6", "555-4", "Lee, Bo", "            Ext. 123",
         "            Fax. 555-4"},
        {"Lee", "Bo", "", "", "", "", "Lee, Bo", "          ", "          "},
        {"O'Neil", "Kim", "55", "", "66", "", "O'Neil, Kim", "          Buss. Ph. 55",
         "          Res. Ph.  66"},
    };
    for (const Case& c : cases) {
        tv::ContactRecord r;
        tv::SetMember(r.LNAME, c.last);
        tv::SetMember(r.FNAME, c.first);
        tv::SetMember(r.PHONE, c.phone);
        tv::SetMember(r.EXT, c.ext);
        tv::SetMember(r.HOMEPH, c.home);
        tv::SetMember(r.FAX, c.fax);
        // The array has to match the layout passed to EntryLines: kNamesEntryLines strings here,
        // kAllFieldsEntryLines for ListLayout::AllFields.
        std::string lines[kNamesEntryLines];
        EntryLines(ListLayout::NamesAndNumbers, r, lines);
        SCOPED_TRACE(c.line1);
        EXPECT_EQ(lines[0], c.line1);
        EXPECT_EQ(lines[1], c.line2);
        EXPECT_EQ(lines[2], c.line3);
    }
}

// The city brings its own ", " and the state its own ". ", so a missing part takes its punctuation
// with it. A city alone therefore ends in ", ", and three empty fields give an empty line.
TEST(PhoneListJob, AllFieldsAddressLine) {
    struct Case {
        const char* city;
        const char* state;
        const char* zip;
        const char* line;
    } cases[] = {
        {"Springfield", "IL", "62701", "Springfield, IL. 62701"},
        {"", "IL", "62701", "IL. 62701"},
        {"", "", "62701", "62701"},
        {"Paris", "", "75001", "Paris, 75001"},
        {"Paris", "", "", "Paris, "},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        tv::ContactRecord r;
        tv::SetMember(r.CITY, c.city);
        tv::SetMember(r.STATE, c.state);
        tv::SetMember(r.ZIP, c.zip);
        std::string lines[kAllFieldsEntryLines];
        EntryLines(ListLayout::AllFields, r, lines);
        EXPECT_EQ(lines[4], c.line);
        // PHONE and EXT are not set in this test. Unlike the names and numbers layout, this one
        // prints its labels even when the values are empty.
        EXPECT_EQ(lines[5], "Business Ph.:    Ext.: ");
    }
}

// Every line of a page lies inside it, whatever the number of lines a page holds (the last
// entry of an all-fields page was cut when the lines of a page left 0 or 1 over 11).
TEST(PhoneListJob, EveryLineFitsOnItsPage) {
    for (ListLayout layout : {ListLayout::NamesAndNumbers, ListLayout::AllFields})
        for (int lines = 9; lines <= 80; ++lines) {
            // The extra 5 is half a line, which must not count as a line: a height of 95 still
            // holds 9 lines.
            RecordingPageDevice dev(10, 10 * lines + 5);
            ListSource source(MakeContacts(40));
            NoMonitor go;
            const int r = PrintPhoneList(dev, source, layout, 1, go);
            // With all fields, 9 to 12 lines hold no entry, as (12 - 2) / 11 is 0. The job has to
            // agree with EntriesPerPage and refuse such a page.
            if (EntriesPerPage(layout, lines) < 1) {
                EXPECT_EQ(r, kNoEntryFits);
                continue;
            }
            ASSERT_EQ(r, kPrinted);
            for (const RecordedText& t : dev.texts)
                ASSERT_LE(t.y + 10, dev.pageHeight()) << lines << " lines, " << t.text;
            std::size_t names = 0;
            for (int p = 1; p <= dev.pages; ++p)
                names += Names(dev, p).size();
            EXPECT_EQ(names, 40u) << lines << " lines";
        }
}

TEST(PhoneListJob, PageTooSmallForOneEntryPrintsNothing) {
    struct Case {
        ListLayout layout;
        int pageHeight;
    } cases[] = {
        {ListLayout::NamesAndNumbers, 89},  // 8 lines: 8/3 - 2 = 0
        {ListLayout::AllFields, 129},       // 12 lines: (12 - 2)/11 = 0
        {ListLayout::AllFields, 5},         // not one line
    };
    for (const Case& c : cases) {
        RecordingPageDevice dev(10, c.pageHeight);
        ListSource source(MakeContacts(5));
        NoMonitor go;
        EXPECT_EQ(kNoEntryFits, PrintPhoneList(dev, source, c.layout, 1, go));
        // The page size is checked before the document starts, so a refused job sends nothing to
        // the device and there is nothing to abort.
        EXPECT_EQ(dev.documentsStarted, 0);
        EXPECT_TRUE(dev.texts.empty());
    }
}

TEST(PhoneListJob, NoContactsStartsAndEndsAnEmptyDocument) {
    RecordingPageDevice dev(10, 600);
    ListSource source({});
    NoMonitor go;
    // No contacts is a success and not an error: the document is opened and closed without a page,
    // and asking for two copies changes nothing.
    EXPECT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 2, go));
    EXPECT_EQ(dev.documentsStarted, 1);
    EXPECT_EQ(dev.documentsEnded, 1);
    EXPECT_EQ(dev.pages, 0);
}

TEST(PhoneListJob, EveryCopyStartsAtTheFirstContact) {
    RecordingPageDevice dev(10, 600);
    ListSource source(MakeContacts(100));
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 3, go));
    EXPECT_EQ(dev.pages, 18);
    EXPECT_EQ(dev.documentsStarted, 1);
    // The source goes back to its first contact once for each copy. Working out the number of
    // pages must not add another rewind.
    EXPECT_EQ(source.firsts, 3);
    // A copy has 6 pages, so copy c covers pages 6c + 1 to 6c + 6 of the one document. The headers
    // count within the copy: "1 of 6" and not "7 of 18".
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(Names(dev, 6 * copy + 1).front(), "Last001, First001");
        EXPECT_EQ(Names(dev, 6 * copy + 6).back(), "Last100, First100");
        EXPECT_EQ(dev.page(6 * copy + 1)[0].text, "Telvora Phone List Page 1 of 6");
    }
}

TEST(PhoneListJob, CancelStopsBeforeTheNextPageWithoutEndingTheDocument) {
    RecordingPageDevice dev(10, 600);
    ListSource source(MakeContacts(100));
    StopBefore monitor(3);
    // 100 contacts with all fields make 20 pages a copy, so the job is stopped well inside the
    // first of two copies. Pages 1 and 2 are finished, then the document is aborted once and not
    // ended.
    EXPECT_EQ(kCancelled, PrintPhoneList(dev, source, ListLayout::AllFields, 2, monitor));
    EXPECT_EQ(dev.pages, 2);
    EXPECT_EQ(dev.pagesEnded, 2);
    EXPECT_EQ(dev.aborts, 1);
    EXPECT_EQ(dev.documentsEnded, 0);
    // The monitor is asked before each page with the number of that page, and not again after it
    // has said stop.
    EXPECT_EQ(monitor.asked, (std::vector<int>{1, 2, 3}));
}

TEST(PhoneListJob, DeviceFailuresComeBack) {
    RecordingPageDevice refuses(10, 600);
    refuses.startResult = kStartDocFailed;
    ListSource source(MakeContacts(3));
    NoMonitor go;
    EXPECT_EQ(kStartDocFailed, PrintPhoneList(refuses, source, ListLayout::NamesAndNumbers, 1, go));
    EXPECT_EQ(refuses.pages, 0);

    RecordingPageDevice cannotEnd(10, 600);
    cannotEnd.endResult = kEndDocFailed;
    // The same source serves a second job, which works because a job starts from the first contact
    // itself. Here the page is printed, and the failure to end the document still becomes the
    // result of the job.
    EXPECT_EQ(kEndDocFailed, PrintPhoneList(cannotEnd, source, ListLayout::NamesAndNumbers, 1, go));
    EXPECT_EQ(cannotEnd.pages, 1);
}

// More contacts than a signed 16-bit count holds still print, every one of them.
TEST(PhoneListJob, MoreThan32767ContactsPrint) {
    RecordingPageDevice dev(10, 600);
    // As a signed 16-bit number 40000 would turn into -25536. At 18 a page, 2222 pages hold 39996
    // contacts, so page 2223 carries the last 4.
    ListSource source(MakeContacts(40000));
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, go));
    EXPECT_EQ(dev.pages, 2223);  // 18 a page
    EXPECT_EQ(dev.page(1)[0].text, "Telvora Phone List Page 1 of 2223");
    EXPECT_EQ(dev.page(2223)[0].text, "Telvora Phone List Page 2223 of 2223");
    EXPECT_EQ(Names(dev, 2223).size(), 40000u - 2222 * 18);
}
