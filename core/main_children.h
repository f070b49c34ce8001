#pragma once
// What the main window needs of its child windows. The children are built by the list
// view (CreateMainChildren); the main window only lays them out and calls the list
// operations below, so core does not depend on the list view's classes.

#include <QString>
#include <array>
#include <functional>

class QWidget;
class QIcon;
class QObject;

namespace tv {

class App;
struct FileViewState;

/// The record list's operations that the core calls (implemented by the record list).
/// Rows are numbered from 0 at the top; record numbers are the data file's, 0 = none.
class RecordListOps {
  public:
    virtual ~RecordListOps() = default;
    virtual void FillFromTop() = 0;               // first page of the current order
    virtual void ShowFromRecord(long recno) = 0;  // a page whose top row is `recno`
    virtual void ShowLastPage() = 0;
    virtual void ReadFirst() = 0;  // first and last record of the order
    virtual void ReadLast() = 0;
    virtual long RecordOfRow(int row) = 0;  // 0 when the row does not exist
    virtual void SelectRecordRow(long recno) = 0;
    virtual int selectedRow() const = 0;  // -1 when no row is selected
    virtual void selectRow(int row) = 0;
    virtual int rowCount() const = 0;    // rows the list holds now
    virtual void clear() = 0;            // empty the list
    virtual void RecomputeLayout() = 0;  // rows that fit, after a size change
    virtual void repaint() = 0;
    virtual long CurrentRecNo() const = 0;
    virtual void setCurrentRecNo(long recno) = 0;
    virtual void setEraseOnce(bool on) = 0;
    virtual void setWindowInactive(bool on) = 0;
    virtual void DeleteSelectedRecord() = 0;
};

/// The main window's children as CreateMainChildren makes them. Widgets are children of
/// the main window (Qt parent ownership); a null widget is simply not laid out.
struct MainChildren {
    QWidget* topBar = nullptr;
    QWidget* alphaBar = nullptr;             // shown only with the alphabet bar on
    QWidget* heading = nullptr;              // control 4014
    QWidget* list = nullptr;                 // control 4016, gets the focus
    std::array<QWidget*, 3> panels{};        // controls 4011, 4012, 4013
    RecordListOps* listOps = nullptr;        // owned by the children
    std::function<void(int)> topBarCommand;  // TOPBARWNDPROC for 101..112
    // Gives top bar button `button` (101..112) the action it runs when clicked.
    std::function<void(int button, std::function<void()> action)> setTopBarAction;
    std::function<bool(int)> topBarServes;  // whether a top bar command has its action now
    // Calls `changed` whenever a top bar command gains or loses its action, until `receiver`
    // or the top bar goes (a Qt connection with `receiver` as its context).
    std::function<void(QObject* receiver, std::function<void(int topBarCommand)> changed)>
        watchTopBarServes;
    std::function<void()> clockUpdate;                // renew the clock texts and panels
    std::function<QIcon(bool withTime)> windowIcon;   // the minimised window's icon
    std::function<void()> repaintStatus;              // repaint the status panel 4013
    std::function<bool(int command)> optionsCommand;  // 4050, 4075, 532, 111-113, 4077, 4070, 110
    std::function<void(FileViewState&)> collectViewState;      // windows -> per-file state
    std::function<void(const FileViewState&)> applyViewState;  // per-file state -> windows
};

/// Builds the children of `mainWindow`; set by the program's entry point (and by tests)
/// to the list view's CreateMainChildren. Without one the main window has no children.
using MainChildrenFactory = std::function<MainChildren(App&, QWidget* mainWindow)>;

}  // namespace tv
