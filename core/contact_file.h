#pragma once
// The one open contact data file: its store (engine context, table and operations) and
// what the program keeps beside it.

#include <QString>
#include <string>

#include "core/contact_store.h"
#include "core/file_state.h"
#include "engine/dbengine.h"

namespace tv {

/// The contact file. Invariant: data() is null or an open table of code(); while it is
/// open, `readOnly` tells whether it could only be opened read-only.
struct ContactFile : ContactStore {
    QString path;           // the path to open (command line, default, file dialogs)
    bool readOnly = false;  // opened read-only: writing commands are greyed
    /// The view state of the open file, loaded from the state file when it is opened and
    /// saved there when it is closed: current sort tag, speed-search tag, columns, number
    /// choice, speed-search history.
    FileViewState view;
    db::Tag4* sortTagHandle = nullptr;  // handle of sortTag after the last selection

    /// The full path the engine reports for the open file ("" when none is open). It keys
    /// the per-file state and is what reopening uses.
    std::string openPath() const {
        return data() ? std::string(db::D4FILE_NAME(data())) : std::string();
    }
};

/// Engine path text of a path the user gave.
std::string EnginePath(const QString& path);
/// A path the engine reports, as the user sees it.
QString UserPath(const std::string& enginePath);

}  // namespace tv
