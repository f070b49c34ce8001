/*
 * Lets the user switch the display options on a copy of the settings and stores them when Save is
 * pressed. The dialog's constructor fills a DisplayOptionsForm from the settings, and each click
 * on a check box goes through SIZEMSGPROC to the form and back to the boxes through showForm().
 * Save writes the form into the shared settings and the settings file, runs the saved callback and
 * closes the dialog. Until then the settings are untouched, so Cancel has nothing to undo.
 */
#include "listview/display_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/status.h"
#include "listview/dialog_buttons.h"
#include "platform/ui.h"

namespace listview {

DisplayOptions DisplayOptionsOf(const tv::AppSettings& s) {
    DisplayOptions o;
    o.Userdefined = s.Userdefined != 0;
    o.Windowsdefault = s.Windowsdefault != 0;
    o.Max = s.Max != 0;
    o.Min = s.Min != 0;
    o.Ontop = s.Ontop != 0;
    o.Scroll = s.Scroll != 0;
    o.Alpha = s.Alpha != 0;
    o.Sound = s.Sound != 0;
    return o;
}

// The marks start out false even when the placement is corrected here, since they record clicks on
// their own boxes.
DisplayOptionsForm::DisplayOptionsForm(const DisplayOptions& start) : options_(start) {
    // A hand-edited file may hold both or neither; the default placement wins.
    if (options_.Userdefined == options_.Windowsdefault) {
        // Equal values mean both or neither is on; setting the two apart here establishes the
        // invariant that click() then keeps.
        options_.Windowsdefault = true;
        options_.Userdefined = false;
    }
}

// Changes the form alone; neither the settings nor the widgets are touched. An id that belongs to
// no switch is ignored.
void DisplayOptionsForm::click(int id, bool checked) {
    switch (id) {
        case kUserDefinedBox:
            options_.Userdefined = checked;
            // The partner takes the opposite value, so unticking a placement box ticks the other
            // one: with User Defined on, clicking it off turns Windows Default on.
            options_.Windowsdefault = !checked;
            break;
        case kWindowsDefaultBox:
            options_.Windowsdefault = checked;
            options_.Userdefined = !checked;
            break;
        case kTimeDateBox:
            options_.Max = checked;
            break;
        case kScrollBarBox:
            options_.Scroll = checked;
            // The mark is never cleared: ticking the box and unticking it again still counts as a
            // change, although the value is back where it began.
            scrollMark_ = true;
            break;
        case kOnTopBox:
            options_.Ontop = checked;
            break;
        case kTimeMinimisedBox:
            options_.Min = checked;
            break;
        case kSoundBox:
            options_.Sound = checked;
            break;
        case kAlphabetBox:
            options_.Alpha = checked;
            alphaMark_ = true;
            break;
        default:
            break;
    }
}

// Stores each switch in memory before writing its key, and goes on after a failure so that the
// remaining switches are still stored and tried. The result is the first error met.
int DisplayOptionsForm::save(tv::AppSettings& s) const {
    using tv::AppSettings;
    // One member pointer serves both steps: it selects the field to assign and tells WriteSetting
    // which setting to write.
    const std::pair<int AppSettings::*, bool> options[] = {
        {&AppSettings::Userdefined, options_.Userdefined},
        {&AppSettings::Windowsdefault, options_.Windowsdefault},
        {&AppSettings::Max, options_.Max},
        {&AppSettings::Min, options_.Min},
        {&AppSettings::Ontop, options_.Ontop},
        {&AppSettings::Scroll, options_.Scroll},
        {&AppSettings::Alpha, options_.Alpha},
        {&AppSettings::Sound, options_.Sound},
    };
    int rc = 0;
    for (auto [member, on] : options) {
        s.*member = on ? 1 : 0;
        // The write stands in the initialiser, so it runs on every pass; the test of rc merely
        // keeps a later error from replacing the first.
        if (const int w = tv::WriteSetting(s, member); w != 0 && rc == 0)
            rc = w;
    }
    return rc;
}

int HeightAfterAlphabetSwitch(int height) {
    // A height of 220 gives 221, while 219 gives 0.
    return height >= 220 ? height + 1 : 0;
}

namespace {

struct CheckBoxEntry {
    int id;
    const char* text;
};

// Builds one captioned group of check boxes. Each box is named "box" plus its id, the name box()
// looks it up by, so ids must be unique within the dialog.
QGroupBox* group(int id, const QString& title, std::initializer_list<CheckBoxEntry> boxes,
                 DisplayOptionsDialog* d) {
    auto* g = new QGroupBox(title, d);
    g->setProperty("controlId", id);
    QPalette pal = g->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);  // group captions in blue
    g->setPalette(pal);
    auto* l = new QVBoxLayout(g);
    for (const CheckBoxEntry& b : boxes) {
        auto* c = new QCheckBox(QString::fromLatin1(b.text), g);
        c->setObjectName(QStringLiteral("box%1").arg(b.id));
        c->setProperty("controlId", b.id);
        QPalette cp = c->palette();
        // A child widget inherits its parent's palette, so without this the check box texts would
        // turn blue with the caption.
        cp.setColor(QPalette::WindowText, Qt::black);
        c->setPalette(cp);
        l->addWidget(c);
        // The clicked signal is sent for user clicks but not by setChecked(), so showForm() can
        // update the boxes without coming back here. The id is copied because the entry list is
        // gone by the time of a click.
        QObject::connect(c, &QCheckBox::clicked, d, [d, id = b.id] { d->SIZEMSGPROC(id); });
    }
    return g;
}

}  // namespace

DisplayOptionsDialog::DisplayOptionsDialog(tv::App& app, QWidget* owner)
    : FramedDialog(owner), app_(app), form_(DisplayOptionsOf(app.settings)) {
    setWindowTitle(QStringLiteral("Display Options"));
    setProperty("helpContext", kDisplayHelpContext);  // F1 opens the same topic as &Help
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->addWidget(
        group(101, QStringLiteral("Window Size and Location"),
              {{kUserDefinedBox, "&User Defined"}, {kWindowsDefaultBox, "&Windows Default"}}, this),
        0, 0);
    grid->addWidget(group(102, QStringLiteral("Time"),
                          {{kTimeDateBox, "Display &Time and Date"},
                           {kTimeMinimisedBox, "Display Time when Minimized"}},
                          this),
                    0, 1);
    grid->addWidget(group(107, QStringLiteral("Stay on top"), {{kOnTopBox, "&Enable"}}, this), 1,
                    0);
    grid->addWidget(group(111, QStringLiteral("Sound "), {{kSoundBox, "&Enable"}}, this), 1, 1);
    grid->addWidget(
        group(114, QStringLiteral("Record List"),
              {{kScrollBarBox, "&Horizontal scrollbar"}, {kAlphabetBox, "&Alphabet buttons"}},
              this),
        2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    AddDialogButtons(
        buttons, this,
        {{kDisplaySave, "&Save"}, {kDisplayCancel, "&Cancel"}, {kDisplayHelp, "&Help"}},
        kDisplaySave, [this](int id) { SIZEMSGPROC(id); });
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Comes last because it needs all eight check boxes to exist.
    showForm();
}

// Searches nested children too, since the boxes belong to their groups and not directly to the
// dialog. Null when no check box has this id.
QCheckBox* DisplayOptionsDialog::box(int id) const {
    return findChild<QCheckBox*>(QStringLiteral("box%1").arg(id));
}

void DisplayOptionsDialog::showForm() {
    const DisplayOptions& o = form_.options();
    const std::pair<int, bool> states[] = {
        {kUserDefinedBox, o.Userdefined},
        {kWindowsDefaultBox, o.Windowsdefault},
        {kTimeDateBox, o.Max},
        {kTimeMinimisedBox, o.Min},
        {kOnTopBox, o.Ontop},
        {kScrollBarBox, o.Scroll},
        {kAlphabetBox, o.Alpha},
        {kSoundBox, o.Sound},
    };
    // The result of box() is not tested, so every id in this table needs a check box made in the
    // constructor.
    for (const auto& [id, on] : states)
        box(id)->setChecked(on);
}

void DisplayOptionsDialog::SIZEMSGPROC(int id) {
    switch (id) {
        case kDisplaySave:
            app_.ui().setCursor(ui::Cursor::Wait);
            if (const int rc = form_.save(app_.settings); rc != 0)
                tv::ReportWriteFailure(this, QStringLiteral("The display options were not saved."),
                                       rc, QStringLiteral("TVPX.INI could not be written."));
            // Runs after a failed write as well: the settings in memory already hold the new
            // switches, and the callback can read the change marks from the form.
            if (saved)
                saved(form_);
            app_.ui().setCursor(ui::Cursor::Arrow);
            accept();
            break;
        case kDisplayCancel:
            reject();
            break;
        case kDisplayHelp:
            app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                              kDisplayHelpContext);
            break;
        default:
            // A check box: it has toggled itself already; the form follows its state.
            if (QCheckBox* b = box(id)) {
                form_.click(id, b->isChecked());
                // Showing the whole form again moves the other placement box, which the click
                // itself did not toggle.
                showForm();
            }
            break;
    }
}

}  // namespace listview
