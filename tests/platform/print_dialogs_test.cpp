// The printing dialogs of the Qt Ui on real widgets (offscreen): the print dialog with its
// "Print to file (TV_LIST.TXT)" box, no page range, Selection and copies; the printer
// setup dialog; the font dialog offering scalable fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "platform/printer_setup_dialog.h"
#include "platform/qt_ui.h"

using platform::QtUi;

namespace {

// Once a modal dialog of type T is up, runs `act` on it.
template <class T>
void WhenUp(std::function<void(T*)> act) {
    // The zero timer fires once the dialog's own event loop runs, so WhenUp has to be called
    // before the blocking call that opens the dialog. `act` is copied into the timer because
    // WhenUp returns first. If the active modal widget is not a T, `act` is not run and nothing
    // here closes the dialog.
    QTimer::singleShot(0, [act] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget()))
            act(d);
    });
}

}  // namespace

TEST(PrintDialogs, PrintDialogOffersTheTextFileBoxUncheckedEachTime) {
    QtUi ui;
    QPrinter printer(QPrinter::HighResolution);
    // Each flag starts at the opposite of what is expected below, so a callback that did not run
    // fails the test instead of passing it.
    bool sawBox = false, pageRange = true, selection = false;
    WhenUp<QPrintDialog>([&](QPrintDialog* d) {
        auto* box = d->findChild<QCheckBox*>(QStringLiteral("printToTextFile"));
        sawBox = box && !box->isChecked() && box->isVisibleTo(d) &&
                 box->text() == "Print to file (TV_LIST.TXT)" && !box->accessibleName().isEmpty();
        pageRange = d->testOption(QAbstractPrintDialog::PrintPageRange);
        selection = d->testOption(QAbstractPrintDialog::PrintSelection);
        // Ticking the box makes toTextFile come back true and also gives the second dialog a state
        // that it must have forgotten.
        if (box)
            box->setChecked(true);
        d->accept();
    });
    ui::PrintChoice c = ui.printDialog(nullptr, printer);
    EXPECT_TRUE(sawBox);
    EXPECT_FALSE(pageRange);
    EXPECT_TRUE(selection);
    EXPECT_TRUE(c.accepted);
    EXPECT_TRUE(c.toTextFile);
    EXPECT_FALSE(c.selection);
    EXPECT_EQ(c.copies, 1);

    // Unchecked again the next time; Cancel answers Cancel.
    bool uncheckedAgain = false;
    // The same ui and the same printer are used again, so a tick remembered by either would show
    // in this second dialog.
    WhenUp<QPrintDialog>([&](QPrintDialog* d) {
        auto* box = d->findChild<QCheckBox*>(QStringLiteral("printToTextFile"));
        uncheckedAgain = box && !box->isChecked();
        d->reject();
    });
    c = ui.printDialog(nullptr, printer);
    EXPECT_TRUE(uncheckedAgain);
    EXPECT_FALSE(c.accepted);
}

TEST(PrintDialogs, SelectionAndCopiesComeBack) {
    QtUi ui;
    QPrinter printer(QPrinter::HighResolution);
    bool clicked = false, copiesSet = false;
    WhenUp<QPrintDialog>([&](QPrintDialog* d) {
        // The radio buttons are found by label with the mnemonic `&` taken out. text() returns a
        // copy, so the button's own label is unchanged.
        for (QRadioButton* r : d->findChildren<QRadioButton*>())
            if (r->text().remove(u'&') == "Selection" && r->isEnabled()) {
                r->click();
                clicked = true;
            }
        // The spin box is looked up by an object name inside the print dialog. copiesSet tells a
        // box that was not found from a count that got lost on the way back.
        if (auto* copies = d->findChild<QSpinBox*>(QStringLiteral("copies"))) {
            copies->setValue(3);
            copiesSet = true;
        }
        d->accept();
    });
    const ui::PrintChoice c = ui.printDialog(nullptr, printer);
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(c.accepted);
    EXPECT_TRUE(c.selection);
    EXPECT_FALSE(c.toTextFile);
    ASSERT_TRUE(copiesSet);
    EXPECT_EQ(c.copies, 3);
}

TEST(PrintDialogs, PrinterSetupListsTheInstalledPrinters) {
    QPrinter printer(QPrinter::HighResolution);
    platform::PrinterSetupDialog d(printer, nullptr);
    // The list is compared with what Qt reports on this machine, so the test also holds where no
    // printer is installed and both counts are 0.
    EXPECT_EQ(d.printers()->count(), QPrinterInfo::availablePrinterNames().size());
    EXPECT_EQ(d.windowTitle(), "Print Setup");
    // findChildren goes down through nested widgets, so buttons inside a button box are checked as
    // well.
    for (QWidget* w : d.findChildren<QWidget*>())
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    QtUi ui;
    WhenUp<platform::PrinterSetupDialog>([](platform::PrinterSetupDialog* s) { s->reject(); });
    EXPECT_FALSE(ui.printerSetup(nullptr, printer));
}

TEST(PrintDialogs, FontDialogStartsAtTheFontAndKeepsItOnCancel) {
    QtUi ui;
    QFont font(QStringLiteral("DejaVu Sans"), 13);
    QFont seen;
    WhenUp<QFontDialog>([&](QFontDialog* d) {
        // The font must be read before setCurrentFont changes it, since `seen` proves which font
        // the dialog opened with.
        seen = d->currentFont();
        d->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 9));
        d->accept();
    });
    EXPECT_TRUE(ui.chooseFont(nullptr, font));
    EXPECT_EQ(seen.family(), "DejaVu Sans");
    EXPECT_EQ(seen.pointSize(), 13);
    EXPECT_EQ(font.family(), "DejaVu Serif");
    EXPECT_EQ(font.pointSize(), 9);

    // `font` holds DejaVu Serif 9 from the accepted dialog by now, so a cancel must leave that
    // font and not bring back the first one.
    WhenUp<QFontDialog>([](QFontDialog* d) { d->reject(); });
    EXPECT_FALSE(ui.chooseFont(nullptr, font));
    EXPECT_EQ(font.family(), "DejaVu Serif");
}
