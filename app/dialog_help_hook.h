#pragma once
// F1 in a dialog asks that dialog for its help topic (the original's message hook posted
// it the help request message). A dialog, or any other window of the program such as the
// dial box, answers in one of two ways:
//  - it has the integer property "helpContext": topic of that number of TVPX.HLP opens;
//  - it has an invokable method helpRequested(): that runs (for dialogs whose topic
//    depends on their state).
// Installed on the application by the main window while it exists.

#include <QObject>

namespace tv {

class App;

class DialogHelpHook : public QObject {
    Q_OBJECT
  public:
    explicit DialogHelpHook(App& app, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    App& app_;
};

}  // namespace tv
