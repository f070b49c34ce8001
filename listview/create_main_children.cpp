#include "listview/create_main_children.h"
#include "core/command_ids.h"
#include "listview/accessibility.h"

#include <QComboBox>
#include <QPointer>
#include <memory>
#include <vector>

#include "core/app.h"
#include "listview/alphabet_bar.h"
#include "listview/app_list_host.h"
#include "listview/column_heading.h"
#include "listview/list_colour.h"
#include "listview/list_input.h"
#include "listview/list_ops_adapter.h"
#include "listview/options_commands.h"
#include "listview/picture_button.h"
#include "listview/record_list.h"
#include "listview/record_list_widget.h"
#include "listview/speed_search.h"
#include "listview/status_strip.h"
#include "listview/top_bar.h"

namespace listview {
namespace {

// The logic behind the main window's children. It lives as long as the main window (a Qt
// child of it) and deletes the children it made before its own parts go, so no widget
// outlives the logic it refers to.
class MainChildrenState : public QObject {
  public:
    MainChildrenState(tv::App& app, QWidget* main)
        : QObject(main),
          host(app),
          list(host),
          search(app.contactFile, app.ui()),
          input(list, search),
          ops(list) {}
    ~MainChildrenState() override {
        commands.reset();
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
            delete it->data();
        strip.reset();
    }
    template <class W>
    W* keep(W* w) {
        widgets.emplace_back(w);
        return w;
    }

    AppListHost host;
    RecordList list;
    SpeedSearch search;
    ListInput input;
    ListOpsAdapter ops;
    std::unique_ptr<StatusStrip> strip;
    std::unique_ptr<OptionsCommands> commands;
    std::vector<QPointer<QWidget>> widgets;
};

}  // namespace

tv::MainChildren CreateMainChildren(tv::App& app, QWidget* mainWindow) {
    InstallAccessibility();
    auto* state = new MainChildrenState(app, mainWindow);  // owned by the main window
    tv::MainWindowLink* link = &app.mainWindowLink;
    auto toMain = [link](int command, long lParam) { link->requestCommand(command, lParam); };

    // In the order the main window expects: top bar, alphabet bar, list, heading, panels.
    auto* topBar = state->keep(new TopBar(app, state->search, state->list, mainWindow));
    auto* alpha = state->keep(new AlphabetBar(app, mainWindow));
    auto* list = state->keep(new RecordListWidget(state->list, state->input, mainWindow));
    auto* heading =
        state->keep(new ColumnHeading(app, state->host.columns(), state->list, mainWindow));
    state->strip = std::make_unique<StatusStrip>(app, mainWindow);
    for (QWidget* pane : state->strip->panes())
        state->keep(pane);
    state->commands =
        std::make_unique<OptionsCommands>(app, state->list, *heading, *alpha, *topBar);

    list->setBackground([&app] { return ListBackground(app.settings); });
    state->host.owner = list;
    // The logic (host, input) lives in the state and outlives the widgets it reaches, so
    // what it calls on a widget is guarded: a widget that went first is simply not called.
    QPointer<ColumnHeading> headingAlive(heading);
    QPointer<TopBar> bar(topBar);
    state->host.headingRepaint = [headingAlive] {
        if (headingAlive)
            headingAlive->repaint();
    };
    state->input.dial = [toMain] { toMain(ctl::RecordList, 2); };
    state->input.recordInfo = [toMain] { toMain(cmd::RecordInfo, 0); };
    state->input.addRecord = [bar] {
        if (bar)
            bar->TOPBARWNDPROC(cmd::TopBarAdd);
    };
    state->input.focusSpeedSearch = [bar] {
        if (bar)
            bar->speedBox()->setFocus();
    };

    ListInput* input = &state->input;
    const auto typeAhead = [input](QChar c) { input->TypeAhead(c); };
    topBar->typeAhead = typeAhead;
    topBar->sendToMain = toMain;
    topBar->setListWidget(list);
    alpha->typeAhead = typeAhead;
    alpha->setListWidget(list);
    heading->sendToMain = toMain;
    heading->setListWidget(list);
    StatusStrip* strip = state->strip.get();
    topBar->repaintStatus = [strip] { strip->repaintStatus(); };
    state->commands->listWidget = list;

    tv::MainChildren c;
    c.topBar = topBar;
    c.alphaBar = alpha;
    c.heading = heading;
    c.list = list;
    const auto panes = strip->panes();
    for (size_t i = 0; i < panes.size(); ++i)
        c.panels[i] = panes[i];
    c.listOps = &state->ops;
    // The main window calls these for as long as it lives; without the top bar they do
    // nothing (and serve nothing).
    c.topBarCommand = [bar](int id) {
        if (bar)
            bar->TOPBARWNDPROC(id);
    };
    c.setTopBarAction = [bar](int id, std::function<void()> action) {
        if (bar)
            bar->setAction(id, std::move(action));
    };
    // A picture button is enabled exactly when its command has something to run (and, for
    // add, while the file is writable).
    c.topBarServes = [bar](int id) {
        const PictureButton* b = bar ? bar->button(id) : nullptr;
        return b && b->isEnabled();
    };
    c.watchTopBarServes = [bar](QObject* receiver, std::function<void(int)> changed) {
        if (bar)
            QObject::connect(bar, &TopBar::actionChanged, receiver,
                             [changed = std::move(changed)](int id, bool) { changed(id); });
    };
    c.clockUpdate = [strip] { strip->ClockUpdate(); };
    c.windowIcon = [strip](bool withTime) { return strip->windowIcon(withTime); };
    c.repaintStatus = [strip] { strip->repaintStatus(); };
    OptionsCommands* commands = state->commands.get();
    c.optionsCommand = [commands](int command) { return commands->run(command); };
    c.collectViewState = [bar](tv::FileViewState& s) {
        if (bar)
            bar->collectViewState(s);
    };
    c.applyViewState = [bar, headingAlive](const tv::FileViewState& s) {
        if (bar)
            bar->applyViewState(s);
        if (headingAlive)
            headingAlive->update();  // the columns come with the state
    };
    return c;
}

}  // namespace listview
