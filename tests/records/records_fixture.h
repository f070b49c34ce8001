#pragma once
// What the record dialog tests share: real contact files made through the engine, an
// application object with a scripted Ui and the file opened as the program opens it.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/app.h"
#include "tests/support/scripted_ui.h"

namespace testenv {

/// One record: field name -> text (MEMO for the note); "*" = "1" marks it deleted.
using Fields = std::map<std::string, std::string>;

/// Creates a contact file as the program creates it, holding `records`.
void MakeContacts(const std::filesystem::path& path, const std::vector<Fields>& records);

/// The field `name` of record `recno` of `path`, trailing blanks cut (own engine context);
/// "MEMO" gives the note, "*" gives "1" when the record is marked deleted, else "0".
std::string FieldOf(const std::filesystem::path& path, long recno, const char* name);

/// A test with its own directory and program directory, an App with a scripted Ui.
class RecordsTest : public ::testing::Test {
  protected:
    ScriptedUi ui;
    tv::App app{ui};

    RecordsTest();
    ~RecordsTest() override;

    std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    /// Opens `p` shared as the program does. True when it is open.
    bool open(const std::filesystem::path& p);
    /// Closes the open file and opens `p` instead.
    bool reopen(const std::filesystem::path& p);
    /// The texts of the message boxes shown so far.
    std::vector<QString> boxTexts() const;

  private:
    std::filesystem::path dir_;
};

}  // namespace testenv

namespace testenv {

/// A second process on a file: records_peer (holds locks, writes records) or second_copy
/// (the program's window and list).
class RecordsPeer {
  public:
    /// Starts the peer (`program` of the build tree) on `path` and waits for it to be ready.
    explicit RecordsPeer(const std::filesystem::path& path,
                         const std::string& program = "records_peer");
    ~RecordsPeer();
    RecordsPeer(const RecordsPeer&) = delete;
    RecordsPeer& operator=(const RecordsPeer&) = delete;

    /// Sends one command line and returns the peer's answer line ("" when it ended).
    std::string ask(const std::string& line);
    bool ready() const { return ready_; }

  private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool ready_ = false;
    std::string readLine();
};

}  // namespace testenv
