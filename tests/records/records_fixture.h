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
    /// The texts of the message boxes shown so far.
    std::vector<QString> boxTexts() const;

  private:
    std::filesystem::path dir_;
};

}  // namespace testenv
