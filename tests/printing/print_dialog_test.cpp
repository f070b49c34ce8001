// File, Print through the print dialog (scripted), onto TV_LIST.TXT, a PDF file or no
// printer at all; Selection, copies, the printer font, Printer setup; the progress dialog
// "Telvora Printing" offscreen.
#include "printing/phone_list_command.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "core/app.h"
#include "printing/print_result.h"
#include "printing/print_with_dialog.h"
#include "printing/printer_page_device.h"
#include "printing/progress_dialog.h"
#include "printing/recording_page_device.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace tv::print;
using printtest::FreshCurrentDir;
using printtest::ListSource;
using printtest::MakeContacts;
using printtest::ReadAll;
using printtest::RunTool;

namespace {

// The scripted ui stands in for every dialog and message box, and it is declared before app
// because app is built on it. choice refers into app, so a font or page setup chosen by one
// command is still there for the next command of the same test. order is the whole list, while one
// holds just the seventh contact and plays the selected row.
struct PrintDialogTest : testing::Test {
    testenv::ScriptedUi ui;
    tv::App app{ui};
    tv::PrinterChoice& choice = app.printerChoice;
    ListSource order{MakeContacts(40)};
    ListSource one{{MakeContacts(7)[6]}};
    fs::path dir;

    void SetUp() override { dir = FreshCurrentDir(); }
    // Queues one accepted dialog answer for the next print command. A test that queues nothing
    // gets a cancelled dialog, and a cancelled answer has to be pushed directly because this
    // helper sets accepted.
    void Answer(ui::PrintChoice c, const QString& pdf = {}) {
        c.accepted = true;
        ui.prints.push_back({c, pdf, {}, {}});
    }
    QString Pdf(const char* name) const { return QString::fromStdString((dir / name).string()); }
    // Counts the entries directly in the test's directory, so 0 means that no output and no
    // temporary file was left there.
    std::size_t FilesHere() const {
        return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    }
};

}  // namespace

TEST_F(PrintDialogTest, CancelPrintsNothing) {
    // No answer was queued, so the dialog counts as cancelled.
    EXPECT_EQ(kCancelled,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, &one));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(FilesHere(), 0u);
}

TEST_F(PrintDialogTest, PrintToFileWritesTvListInTheCurrentDirectory) {
    ui::PrintChoice c;
    c.toTextFile = true;
    Answer(c);
    ASSERT_EQ(kPrinted,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, &one));
    const std::string text = ReadAll(dir / "TV_LIST.TXT");
    // rfind with position 0 can match only at the start, which makes this a prefix check. 40
    // contacts at 18 a page fill pages of 18, 18 and 4, hence "of 3".
    EXPECT_EQ(text.rfind("     Telvora Phone List Page 1 of 3\n Last001, First001\n", 0), 0u);
    // The last contact shows that the walk reached the end of the list and the last page was
    // written.
    EXPECT_NE(text.find("Last040, First040"), std::string::npos);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PrintDialogTest, SelectionPrintsTheSelectedContactOnlyInEveryCopy) {
    ui::PrintChoice c;
    c.toTextFile = true;
    c.selection = true;
    c.copies = 2;
    Answer(c);
    ASSERT_EQ(kPrinted, PrintPhoneListCommand(nullptr, choice, ListLayout::AllFields, order, &one));
    // The heading counts the pages of the selection, not of the 40 contacts: one contact gives "1
    // of 1".
    const std::string page = "     Telvora Phone List Page 1 of 1\n\n Last007, First007\n";
    const std::string text = ReadAll(dir / "TV_LIST.TXT");
    EXPECT_EQ(text.rfind(page, 0), 0u);
    // A form feed stands between copies as it does between pages, so the text after the first one
    // must begin the second copy with page 1 again.
    const std::size_t ff = text.find('\f');
    ASSERT_NE(ff, std::string::npos);
    EXPECT_EQ(text.compare(ff + 1, page.size(), page), 0);
    // The first contact of the full list would show up here if order had been printed instead of
    // one.
    EXPECT_EQ(text.find("Last001"), std::string::npos);
}

TEST_F(PrintDialogTest, SelectionWithoutASelectedRowIsRefused) {
    ui::PrintChoice c;
    c.toTextFile = true;
    c.selection = true;
    Answer(c);
    // A null selection source means that no row is selected. The command refuses before it opens
    // the output, so no TV_LIST.TXT appears.
    EXPECT_EQ(kNoSelection,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, nullptr));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No Record Selected");
    EXPECT_EQ(ui.boxes[0].caption, "Telvora Information");
    EXPECT_EQ(FilesHere(), 0u);
}

TEST_F(PrintDialogTest, NoPrinterAndNoFileSaysSo) {
    ui::PrintChoice c;
    Answer(c);  // OK without a PDF file: no printer is installed here
    // The outcome depends on the machine: with a printer installed, the accepted dialog would have
    // somewhere to print.
    if (QPrinterInfo::availablePrinterNames().size() > 0)
        GTEST_SKIP() << "a printer is installed";
    EXPECT_EQ(kNoPrinter,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, &one));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Cannot create printer DEVICE CONTENT!");
    EXPECT_EQ(ui.boxes[0].caption, "Telvora Error");
    // The mask keeps just the icon bits, so the box's button flags don't affect the comparison.
    EXPECT_EQ(ui.boxes[0].flags & ui::MB_ICONMASK, unsigned(ui::MB_ICONHAND));
}

TEST_F(PrintDialogTest, PdfWithTheChosenFontAndCopies) {
    ui.fonts.push_back(QFont(QStringLiteral("DejaVu Serif"), 20));
    ASSERT_TRUE(ChoosePrinterFont(nullptr, choice));
    // fontRequests records the font each dialog opened with, here the default that choice holds
    // before anything was picked.
    EXPECT_EQ(ui.fontRequests.at(0).family(), "Arial");
    EXPECT_EQ(ui.fontRequests.at(0).pointSize(), 11);
    EXPECT_EQ(choice.font.family(), "DejaVu Serif");

    ui::PrintChoice c;
    c.copies = 2;
    Answer(c, Pdf("list.pdf"));
    ASSERT_EQ(kPrinted,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, &one));
    // The pages a copy takes, from the same font on the same printer.
    std::unique_ptr<QPrinter> printer = MakePrinter(choice);
    // The format is set before the probe is built so that the probe measures the page and the font
    // as the PDF job does.
    printer->setOutputFormat(QPrinter::PdfFormat);
    PrinterPageDevice probe(*printer, choice.font);
    // Integer steps from left to right: the rows on the page, then groups of three rows for an
    // entry, less two groups. A page of 40 rows gives 40 / 3 = 13, and 13 - 2 = 11 entries.
    const int perPage = probe.pageHeight() / probe.lineHeight() / 3 - 2;
    // Rounds up, since a partly filled last page is still a page. With 11 entries a page, (40 +
    // 10) / 11 = 4, where plain 40 / 11 = 3 would lose the last seven contacts.
    const int pages = (40 + perPage - 1) / perPage;
    EXPECT_GT(pages, 2);  // 20 points: fewer entries a page than 11 points would give
    const QString info = RunTool(QStringLiteral("pdfinfo"), {Pdf("list.pdf")});
    // Both copies are in the one PDF, hence twice the pages. The newline in the pattern ends the
    // number, so an expected 8 can't match 80.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(2 * pages))))
        << info.toStdString();
    // The PDF names the font without its space. Finding it shows that the chosen font was used and
    // not a substitute.
    EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {Pdf("list.pdf")}).contains("DejaVuSerif"));
    EXPECT_TRUE(ui.boxes.empty());

    // A cancelled font dialog keeps the font.
    ui.fonts.push_back(std::nullopt);
    EXPECT_FALSE(ChoosePrinterFont(nullptr, choice));
    EXPECT_EQ(choice.font.family(), "DejaVu Serif");
    // The second dialog opened with the font picked before, not with the default.
    EXPECT_EQ(ui.fontRequests.at(1).family(), "DejaVu Serif");
}

TEST_F(PrintDialogTest, FontTooLargeForOneEntryIsRefusedBeforePrinting) {
    // Two rows at 400 points already come to 800 of the 842 points of an A4 page's height, and an
    // entry with all fields has many more rows than two.
    ui.fonts.push_back(QFont(QStringLiteral("Arial"), 400));
    ASSERT_TRUE(ChoosePrinterFont(nullptr, choice));
    Answer({}, Pdf("huge.pdf"));
    EXPECT_EQ(kNoEntryFits,
              PrintPhoneListCommand(nullptr, choice, ListLayout::AllFields, order, &one));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Telvora Information");
    // The missing file shows that the size check comes before the document is started.
    EXPECT_FALSE(fs::exists(dir / "huge.pdf"));
}

TEST_F(PrintDialogTest, PrinterSetupWithoutAnInstalledPrinterSaysSo) {
    if (QPrinterInfo::availablePrinterNames().size() > 0)
        GTEST_SKIP() << "a printer is installed";
    EXPECT_FALSE(PrinterSetup(nullptr, choice));
    // The check for a printer comes first, so the setup dialog is never opened.
    EXPECT_EQ(ui.printerSetups, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Cannot create printer DEVICE CONTENT!");
}

TEST_F(PrintDialogTest, TheNextDialogStartsWithThePageSetupOfTheLast) {
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                         QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    // Left unaccepted, so the command sees a cancel but still receives the changed layout.
    testenv::PrintAnswer cancelled;  // page setup changed, then Cancel
    cancelled.pageLayout = a5;
    ui.prints.push_back(cancelled);
    EXPECT_EQ(kCancelled,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, &one));
    ui::PrintChoice c;
    c.toTextFile = true;
    Answer(c);
    EXPECT_EQ(kPrinted,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, &one));
    // Each entry is the layout a print dialog started with. The first is not A5 and the second is,
    // so the page setup outlives the cancelled dialog.
    ASSERT_EQ(ui.printDialogLayouts.size(), 2u);
    EXPECT_NE(ui.printDialogLayouts[0].pageSize().id(), QPageSize::A5);
    EXPECT_EQ(ui.printDialogLayouts[1].pageSize().id(), QPageSize::A5);
    EXPECT_EQ(ui.printDialogLayouts[1].orientation(), QPageLayout::Landscape);

    // The page setup is what a PDF then prints on: A5 landscape, 595 x 420 points.
    Answer({}, Pdf("a5.pdf"));
    EXPECT_EQ(kPrinted,
              PrintPhoneListCommand(nullptr, choice, ListLayout::NamesAndNumbers, order, &one));
    // A5 is 210 x 148 mm in landscape: 210 / 25.4 * 72 is about 595 and 148 / 25.4 * 72 about 420.
    // The larger number first confirms the orientation.
    EXPECT_TRUE(
        RunTool(QStringLiteral("pdfinfo"), {Pdf("a5.pdf")}).contains(QStringLiteral("595 x 420")));
}

// The progress dialog on a real job: its texts, Cancel between pages, Escape, no close.
TEST(ProgressDialog, CancelStopsTheJobBeforeTheNextPage) {
    QWidget owner;
    owner.show();
    PrintProgressDialog progress(&owner, "Telvora Phone List", "A very long printer name here",
                                 "/tmp/x.pdf");
    EXPECT_EQ(progress.windowTitle(), "Telvora Printing");
    EXPECT_EQ(progress.windowModality(), Qt::WindowModal);
    EXPECT_EQ(progress.pageText(), "Now printing Page 1 of");
    EXPECT_EQ(progress.documentText(), "'Telvora Phone List' on the");
    // The printer name is cut to 20 characters, the last of which is the blank after "printer".
    // With the blank of " on" that makes two.
    EXPECT_EQ(progress.deviceText(), "A very long printer  on /tmp/x.pdf");
    // Window modality blocks input to the owner without clearing its enabled flag.
    EXPECT_TRUE(owner.isEnabled());

    RecordingPageDevice dev(10, 600);
    std::vector<QString> shown;
    // Runs inside the job as each page ends. The click on page 2 only marks the dialog as
    // cancelled; the job finds out when it asks before page 3.
    dev.onEndPage = [&](int page) {
        shown.push_back(progress.pageText());
        if (page == 2)
            QTest::mouseClick(progress.cancelButton(), Qt::LeftButton);
    };
    ListSource source(MakeContacts(100));
    EXPECT_EQ(kCancelled, PrintPhoneList(dev, source, ListLayout::AllFields, 1, progress));
    // The two finished pages stay counted, and the document is aborted once instead of being
    // ended.
    EXPECT_EQ(dev.pages, 2);
    EXPECT_EQ(dev.aborts, 1);
    EXPECT_EQ(dev.documentsEnded, 0);
    EXPECT_EQ(shown, (std::vector<QString>{"Now printing Page 1 of", "Now printing Page 2 of"}));
    // Asking about page 3 changes the text even though the answer then stops the job.
    EXPECT_EQ(progress.pageText(), "Now printing Page 3 of");
}

TEST(ProgressDialog, EscapeCancelsAndClosingDoesNot) {
    PrintProgressDialog progress(nullptr, "Telvora Phone List", "PDF", "a.pdf");
    progress.close();
    // Nothing here calls show(), so the dialog shows itself on construction, and close() must
    // neither hide it nor count as Cancel.
    EXPECT_TRUE(progress.isVisible());
    EXPECT_FALSE(progress.cancelled());
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(progress.cancelled());
    // Once cancelled, the dialog refuses whatever page it is asked about.
    EXPECT_FALSE(progress.beforePage(1));
    // Screen readers need a name for each child widget; the class name tells which one lacks it.
    for (QWidget* w : progress.findChildren<QWidget*>())
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
}
