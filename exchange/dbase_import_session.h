#pragma once
// One run of the dBase import: the source file held open from its choice to the end of
// the dialog, the mapping the user builds, and the copy into the open contact file.

#include <QString>
#include <memory>

#include "engine/dbengine.h"
#include "exchange/dbase_mapping.h"

namespace tv::exchange {

/// The source choices of the Import menu: which filter the file dialog starts with.
enum DbaseFilter { kFilterDbf = 1, kFilterDbs = 2, kFilterTvb = 3 };

class DbaseImportSession {
  public:
    DbaseImportSession();
    ~DbaseImportSession();
    DbaseImportSession(const DbaseImportSession&) = delete;
    DbaseImportSession& operator=(const DbaseImportSession&) = delete;

    /// Opens `path` as the source. Refused, with its message, when it is the call log
    /// (its name, in any letter case and directory, or the log file itself), when it is the
    /// open contact file or one of its companions, or when the engine cannot read it ("Do not
    /// know how to handle this data file!"). True when the source is open.
    bool open(const QString& path);

    db::Data4* source() const { return source_; }
    DbaseMapping& mapping() { return mapping_; }
    /// Builds the mapping afresh for the open contact file (after File, New).
    void resetMapping();
    /// The names shown beside "Import To File :" and "Import From File :".
    QString targetName() const;
    QString sourceName() const;

    /// OK: reopens the contact file exclusively (refused: message 52, the file shared again,
    /// returns db::r4locked and the dialog stays), copies the records, packs, reopens shared
    /// and refills the list. Returns 0 when every record was stored and indexed and the file
    /// is open again; else the code of what failed, told to the user (db::r4noOpen: the file
    /// could not be opened again, the window shows no file).
    int copy();
    /// Cancel: closes the source; refills the list when an OK was refused before.
    void cancel();

  private:
    void closeSource();
    db::Code4 code_;
    db::Data4* source_ = nullptr;
    QString sourcePath_;
    DbaseMapping mapping_;
    bool okPressed_ = false;
};

/// The source chooser's file dialog ("dBase File Open", `filter` selected). The chosen
/// path, or empty on Cancel.
QString ChooseDbaseSource(int filter);

}  // namespace tv::exchange
