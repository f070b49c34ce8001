/*
 * Builds the delimited import dialog and turns what its boxes hold into import settings. The
 * constructor fills the field numbers from the caller's settings; the buttons all lead to
 * IMPORTMSGPROC, which on OK gathers the boxes into plain texts and indexes and hands them to
 * ReadDelimitedDialog. That function touches no widget, so the reading rules stand apart from the
 * window. The caller's settings change only when the reading succeeds, just before the dialog is
 * accepted.
 */
#include "exchange/import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "core/app.h"
#include "listview/dialog_buttons.h"
#include "platform/ansi_text.h"
#include "resources/strings.h"

namespace tv::exchange {
namespace {

// Only the first character counts, though the box takes up to three: ";x" gives ';'. The empty
// check has to come first, because at(0) needs at least one encoded byte.
char firstByte(const QString& text) {
    if (text.isEmpty())
        return 0;
    return ansi::Encode(QStringView(text).left(1)).at(0);
}

// The controlId property carries the dialog's control number on the widget; the parent given here
// owns the box.
QLineEdit* smallEdit(QWidget* parent, int id, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(3);
    e->setFixedWidth(40);
    e->setProperty("controlId", id);
    e->setAccessibleName(name);
    return e;
}

}  // namespace

// Spaces around the number are dropped and the sign is kept: " 7 " gives 7 and "-5" gives -5. A
// number outside 16 bits gives 0 instead of being cut down, so "40000" does not turn into -25536.
std::int16_t FieldNumberOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < std::numeric_limits<std::int16_t>::min() ||
        n > std::numeric_limits<std::int16_t>::max())
        return 0;
    return std::int16_t(n);
}

// The field numbers are stored before the required boxes are checked, so a non-zero return leaves
// out partly changed. Pass a copy when the old settings must survive, as IMPORTMSGPROC does.
int ReadDelimitedDialog(const DelimitedDialogTexts& t, DelimitedImportSettings& out) {
    for (size_t i = 0; i < kDelimitedTargetCount; ++i)
        out.fieldNumbers[i] = FieldNumberOf(t.numbers[i]);
    if (t.end.isEmpty())
        return ImportDialog::kEnd;
    out.end = firstByte(t.end);
    if (t.quote.isEmpty())
        return ImportDialog::kQuote;
    out.quote = firstByte(t.quote);
    // A combo box without a selection reports -1, which becomes 0, the same value as the "No
    // Prefix" or "No Suffix" entry.
    const auto choice = [](int index) { return index < 0 ? 0 : index; };
    out.businessPrefix = choice(t.businessPrefix);
    out.businessSuffix = choice(t.businessSuffix);
    out.homePrefix = choice(t.homePrefix);
    out.homeSuffix = choice(t.homeSuffix);
    return 0;
}

ImportDialog::ImportDialog(App& app, DelimitedImportSettings& settings, QWidget* owner)
    : listview::FramedDialog(owner), app_(app), settings_(settings) {
    setWindowTitle(QStringLiteral("Delimited ASCII Import "));
    setProperty("helpContext", kImportHelpContext);
    auto* layout = new QHBoxLayout(this);

    auto* order = new QGroupBox(QStringLiteral("Field order "), this);
    order->setProperty("controlId", 125);
    order->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    auto* grid = new QGridLayout(order);
    grid->addWidget(new QLabel(QStringLiteral("Field No."), order), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Field No."), order), 0, 3);
    for (size_t i = 0; i < kDelimitedTargetCount; ++i) {
        const DelimitedTarget& t = kDelimitedTargets[i];
        const QString label = QString::fromLatin1(t.label);
        numbers_[i] = smallEdit(order, t.control, label + QStringLiteral(" field number"));
        auto* l = new QLabel(label, order);
        l->setBuddy(numbers_[i]);
        // Eight targets go in each pair of columns, below the heading row: index 9 gives row 2 and
        // column 2, with the label in column 2 and its box in column 3.
        const int row = 1 + int(i % 8), col = int(i / 8) * 2;
        grid->addWidget(l, row, col);
        grid->addWidget(numbers_[i], row, col + 1);
        // An unset number is shown as an empty box, and FieldNumberOf reads an empty box back as
        // 0, so the value survives an OK unchanged.
        if (settings_.fieldNumbers[i] != 0)
            numbers_[i]->setText(QString::number(settings_.fieldNumbers[i]));
    }
    layout->addWidget(order);

    auto* layoutBox = new QGroupBox(QStringLiteral("Delimited ASCII Import Spec."), this);
    layoutBox->setProperty("controlId", 129);
    layoutBox->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    auto* form = new QGridLayout(layoutBox);
    const AppSettings& cfg = app_.settings;
    // The order matters, because the selected index itself is stored as the choice: 0 is no prefix
    // and 1 to 3 are the configured ones. Sorting the list or dropping an empty entry would shift
    // the stored choices.
    const QStringList prefixes = {QStringLiteral("No Prefix"), cfg.DialPrefix1, cfg.DialPrefix2,
                                  cfg.DialPrefix3};
    const QStringList suffixes = {QStringLiteral("No Suffix"), cfg.DialSuffix1, cfg.DialSuffix2};
    // The position in this table is the index into choices_. The grid placement below, choiceBox
    // and the OK handling all rely on this order, so a change here has to be made in each of them.
    const struct {
        int id;
        const char* name;
        bool prefix;
    } combos[4] = {{kBusinessPrefix, "Business prefix", true},
                   {kBusinessSuffix, "Business suffix", false},
                   {kHomePrefix, "Residence prefix", true},
                   {kHomeSuffix, "Residence suffix", false}};
    for (int k = 0; k < 4; ++k) {
        auto* c = new QComboBox(layoutBox);
        c->addItems(combos[k].prefix ? prefixes : suffixes);
        c->setCurrentIndex(0);
        c->setProperty("controlId", combos[k].id);
        c->setAccessibleName(QString::fromLatin1(combos[k].name));
        choices_[k] = c;
    }
    form->addWidget(new QLabel(QStringLiteral("Business Ph."), layoutBox), 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Prefix"), layoutBox), 1, 0);
    form->addWidget(new QLabel(QStringLiteral("Suffix"), layoutBox), 1, 1);
    form->addWidget(choices_[0], 2, 0);
    form->addWidget(choices_[1], 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Residence Ph."), layoutBox), 3, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Prefix"), layoutBox), 4, 0);
    form->addWidget(new QLabel(QStringLiteral("Suffix"), layoutBox), 4, 1);
    form->addWidget(choices_[2], 5, 0);
    form->addWidget(choices_[3], 5, 1);
    quote_ = smallEdit(layoutBox, kQuote, QStringLiteral("Quote character"));
    end_ = smallEdit(layoutBox, kEnd, QStringLiteral("End of field character"));
    auto* ql = new QLabel(QStringLiteral("Quote character"), layoutBox);
    ql->setBuddy(quote_);
    auto* el = new QLabel(QStringLiteral("End of field character"), layoutBox);
    el->setBuddy(end_);
    form->addWidget(ql, 6, 0);
    form->addWidget(quote_, 6, 1);
    form->addWidget(el, 7, 0);
    form->addWidget(end_, 7, 1);
    // The case rules always apply: the box that would turn them off stays hidden.
    ignoreCase_ = new QCheckBox(QStringLiteral("Ignore Case"), layoutBox);
    ignoreCase_->setProperty("controlId", kIgnoreCase);
    ignoreCase_->setAccessibleName(QStringLiteral("Ignore Case"));
    ignoreCase_->hide();
    auto* buttons = new QHBoxLayout;
    listview::AddDialogButtons(buttons, layoutBox,
                               {{kOk, "&OK"}, {kHelp, "&Help"}, {kCancel, "Cancel"}}, kOk,
                               [this](int id) { IMPORTMSGPROC(id); });
    form->addLayout(buttons, 8, 0, 1, 2);
    layout->addWidget(layoutBox);

    // These two boxes start with a double quote and a comma each time the dialog is built, and the
    // combo boxes start at entry 0; only the field numbers are taken over from settings_.
    quote_->setText(QStringLiteral("\""));
    end_->setText(QStringLiteral(","));
    numbers_[0]->setFocus();
}

// Returns null for an id that is not one of the four combo boxes, so a caller has to check.
QComboBox* ImportDialog::choiceBox(int id) const {
    const int ids[4] = {kBusinessPrefix, kBusinessSuffix, kHomePrefix, kHomeSuffix};
    for (int k = 0; k < 4; ++k)
        if (ids[k] == id)
            return choices_[k];
    return nullptr;
}

void ImportDialog::IMPORTMSGPROC(int id) {
    switch (id) {
        case kOk: {
            DelimitedDialogTexts t;
            for (size_t i = 0; i < kDelimitedTargetCount; ++i)
                t.numbers[i] = numbers_[i]->text();
            t.quote = quote_->text();
            t.end = end_->text();
            t.businessPrefix = choices_[0]->currentIndex();
            t.businessSuffix = choices_[1]->currentIndex();
            t.homePrefix = choices_[2]->currentIndex();
            t.homeSuffix = choices_[3]->currentIndex();
            // Starting from a copy keeps members that no box covers, and a failed reading leaves
            // settings_ as it was.
            DelimitedImportSettings read = settings_;
            const int empty = ReadDelimitedDialog(t, read);
            // The dialog stays open with all entries kept. When both required boxes are empty the
            // focus goes to the end-of-field box, since that one is checked first.
            if (empty != 0) {
                app_.ui().beep();
                app_.ui().messageBox(this, res::LoadString(3), QString(),
                                     ui::MB_OK | ui::MB_ICONINFORMATION);
                (empty == kEnd ? end_ : quote_)->setFocus();
                return;
            }
            settings_ = read;
            accept();
            break;
        }
        case kCancel:
            reject();
            break;
        case kHelp:
            app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                              kImportHelpContext);
            break;
        default:
            break;
    }
}

// A left press that reaches the dialog itself, not one taken by a box or button, puts the focus on
// the first field number; the base class still gets every press.
void ImportDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        numbers_[0]->setFocus();
    listview::FramedDialog::mousePressEvent(e);
}

}  // namespace tv::exchange
