// The QPrinter device on PDF files (offscreen), read back with poppler's pdftotext,
// pdfinfo and pdffonts; the printer font's size at the printer's resolution.
#include "printing/printer_page_device.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QPrinter>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "printing/phone_list_job.h"
#include "printing/print_result.h"
#include "printing/printer_font.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace tv::print;
using printtest::ListSource;
using printtest::MakeContacts;
using printtest::PdfPages;
using printtest::PdfPageTexts;
using printtest::RunTool;
using printtest::StopBefore;
using tv::DefaultPrinterFont;

namespace {

// The tests below pass different file names, so none of them reads back or checks the PDF of
// another.
QString PdfPath(const char* name) {
    return QString::fromStdString((testenv::testDir() / name).string());
}

/// Sends what `printer` prints to a PDF file at `path`.
void PrintToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

}  // namespace

// The height is whole points times dpi over 72, cut to an integer and negated. 11 points at 600
// dpi give 91.67, so -91. 10.5 points at 300 dpi are cut to 10 first and give 41.67, so -41, where
// 10.5 itself would give -43.
TEST(PrinterFont, HeightAtThePrinterResolution) {
    struct Case {
        int tenths, dpi, height;
    } cases[] = {
        {110, 300, -45},   {110, 600, -91},
        {110, 1200, -183}, {105, 300, -41},  // tenths of a point are cut before the multiplication
        {80, 72, -8},      {240, 300, -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrinterFontHeight(c.tenths, c.dpi), c.height) << c.tenths << " " << c.dpi;
    // FontForResolution carries the same size as a positive pixel size: the default font at 300
    // dpi gives 45, the first row of the table without its sign.
    const QFont f = FontForResolution(DefaultPrinterFont(), 300);
    EXPECT_EQ(f.pixelSize(), 45);
    EXPECT_EQ(f.family(), "Arial");
}

TEST(PdfDevice, PhoneListOf300Contacts) {
    const QString pdf = PdfPath("list.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, pdf);
    // PrintPhoneList is asked for one copy below, so the PDF must hold `pages` pages and not three
    // times as many, whatever count is set on the QPrinter.
    printer.setCopyCount(3);  // the job prints its copies itself
    PrinterPageDevice dev(printer, DefaultPrinterFont());
    const int lines = dev.pageHeight() / dev.lineHeight();
    // An entry takes three lines, and the room of two entries is kept back for the header and the
    // bottom. A page of 60 lines would hold 60 / 3 - 2 = 18 entries.
    const int perPage = lines / 3 - 2;
    ASSERT_GT(perPage, 10) << "line " << dev.lineHeight() << " page " << dev.pageHeight();
    // This division rounds up, so a partly filled last page counts. With 18 entries a page it
    // would be 317 / 18 = 17 pages.
    const int pages = (300 + perPage - 1) / perPage;

    ListSource source(MakeContacts(300));
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, go));
    EXPECT_EQ(PdfPages(pdf), pages);
    const QStringList texts = PdfPageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Telvora Phone List Page 1 of %1").arg(pages)));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Last001, First001")));
    // The job writes two blanks before "Ext."; the page text is compared with single blanks, so
    // spacing is left to the tests on the recording device.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Buss. Ph. 555-0001 Ext. 12")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Res. Ph. 555-9999 Fax. 555-0000")));
    // The contact number is padded to three digits, as in Last018. This pair of checks pins the
    // page break: contact `perPage` is still on the first page, and the one after it is not.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Last%1,").arg(perPage, 3, 10, QChar(u'0'))));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("Last%1,").arg(perPage + 1, 3, 10, QChar(u'0'))));
    EXPECT_TRUE(
        texts.back().contains(QStringLiteral("Telvora Phone List Page %1 of %1").arg(pages)));
    EXPECT_TRUE(texts.back().contains(QStringLiteral("Last300, First300")));

    // Arial prints with real Arial metrics (Liberation Sans stands in for it).
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("Arial")) ||
                fonts.contains(QStringLiteral("LiberationSans")))
        << fonts.toStdString();
}

TEST(PdfDevice, AllFieldsAndTwoCopies) {
    const QString pdf = PdfPath("all.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, pdf);
    PrinterPageDevice dev(printer, DefaultPrinterFont());
    // Two lines go to the header and the blank line under it, and an entry takes 11. With 60 lines
    // that makes 58 / 11 = 5 entries. The assertion that follows also keeps the rounding-up
    // division from dividing by zero.
    const int perPage = (dev.pageHeight() / dev.lineHeight() - 2) / 11;
    ASSERT_GE(perPage, 1);
    const int pages = (12 + perPage - 1) / perPage;
    ListSource source(MakeContacts(12));
    NoMonitor go;
    ASSERT_EQ(kPrinted, PrintPhoneList(dev, source, ListLayout::AllFields, 2, go));
    EXPECT_EQ(PdfPages(pdf), 2 * pages);
    const QStringList texts = PdfPageTexts(pdf);
    ASSERT_EQ(texts.size(), 2 * pages);
    // Both copies go into one PDF, one after the other. `texts` counts from 0, so texts[pages] is
    // the first page of the second copy, where page numbers and contacts start over.
    EXPECT_TRUE(
        texts[pages].contains(QStringLiteral("Telvora Phone List Page 1 of %1").arg(pages)));
    EXPECT_TRUE(texts[pages].contains(QStringLiteral("Last001, First001")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Springfield, IL. 62701")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Business Ph.: 555-0001 Ext.: 12")));
}

// The same point size prints the same size at any resolution.
TEST(PdfDevice, LineHeightFollowsTheResolution) {
    QPrinter low(QPrinter::ScreenResolution);
    low.setOutputFormat(QPrinter::PdfFormat);
    low.setResolution(300);
    QPrinter high(QPrinter::HighResolution);
    high.setOutputFormat(QPrinter::PdfFormat);
    high.setResolution(1200);
    PrinterPageDevice a(low, DefaultPrinterFont());
    PrinterPageDevice b(high, DefaultPrinterFont());
    // Pixels over dots per inch give inches, which makes the two devices comparable. The cast
    // matters: the line height is smaller than the resolution, so an integer division would give
    // 0.
    const double inchA = double(a.lineHeight()) / low.resolution();
    const double inchB = double(b.lineHeight()) / high.resolution();
    // Heights are whole pixels and font sizes are cut to whole pixels, so the two differ slightly:
    // 45 / 300 is 0.15 inch and 183 / 1200 is 0.1525. The tolerance leaves room for that.
    EXPECT_NEAR(inchA, inchB, 0.01);
    EXPECT_NEAR(inchA, 12.5 / 72, 0.03);  // 11 points and a little leading
    EXPECT_EQ(a.font().pixelSize(), 45);
    const double pageA = double(a.pageHeight()) / low.resolution();
    const double pageB = double(b.pageHeight()) / high.resolution();
    EXPECT_NEAR(pageA, pageB, 0.01);
}

TEST(PdfDevice, CancelledJobLeavesNoPdf) {
    const QString pdf = PdfPath("cancelled.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, pdf);
    PrinterPageDevice dev(printer, DefaultPrinterFont());
    ListSource source(MakeContacts(300));
    // The monitor lets page 1 through and stops the job before page 2, so the cancel comes when
    // printing has already begun.
    StopBefore stop(2);
    EXPECT_EQ(kCancelled, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, stop));
    EXPECT_FALSE(fs::exists(pdf.toStdString()));
}

TEST(PdfDevice, UnwritablePdfFailsToStart) {
    // A regular file stands where the PDF path needs a directory, so opening the PDF fails even
    // for a user whom file permissions would not stop.
    const fs::path plain = testenv::testDir() / "plainfile";
    { std::ofstream(plain) << "x"; }
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, QString::fromStdString((plain / "x.pdf").string()));
    PrinterPageDevice dev(printer, DefaultPrinterFont());
    ListSource source(MakeContacts(3));
    NoMonitor go;
    EXPECT_EQ(kStartDocFailed, PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, go));
}

// A disk that fills up while the PDF is written: the job fails (it was reported printed).
TEST(PdfDevice, PdfOnAFullDiskFails) {
    const QString pdf = PdfPath("full.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, pdf);
    PrinterPageDevice dev(printer, DefaultPrinterFont());
    ListSource source(MakeContacts(300));
    NoMonitor go;
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. When it
    // is ignored, the write fails with an error that the job can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft limit again afterwards.
    rlimit full = saved;
    full.rlim_cur = 4096;  // files of this process stop growing at 4 KB
    setrlimit(RLIMIT_FSIZE, &full);
    // The result is kept and the limit put back before anything is checked, because the limit
    // holds for the whole process and would also hit files the test framework writes.
    const int rc = PrintPhoneList(dev, source, ListLayout::NamesAndNumbers, 1, go);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(rc, kEndDocFailed);
    EXPECT_FALSE(fs::exists(pdf.toStdString()));  // no cut-short file is left behind
}
