/*
 * Keeps the program's message texts, captions and file filters in one table keyed by number. Both
 * public functions go through the same lazily built map: one turns an id into a QString, the other
 * tells whether the id exists. The map never changes after its first use, so lookups can come in
 * any order and leave nothing behind.
 */
#include "resources/strings.h"

#include <map>

namespace res {
namespace {

// Wrapping the map in a function delays its construction until the first lookup, so code that runs
// during static initialization can already ask for a string. The values are pointers to literals,
// which need no freeing.
const std::map<int, const char*>& table() {
    // Numbers may have gaps, such as 5, 7 and 8, but must not repeat: a map keeps one entry per
    // key, so a second text under a used id would be lost without a compile error. Texts may
    // repeat, as 4 and 14 do. The filter entries alternate a label and its pattern, each closed by
    // a bar, and are stored as one string; splitting them is left to the caller.
    static const std::map<int, const char*> t = {
        {1, "Error registering window class"},
        {2, "Window creation failed!"},
        {3, "A required field has not been completed"},
        {4, "Telvora Files(*.DBF)|*.DBF|All Files(*.*)|*.*|"},
        {6, "Unable to load 3D controls\\Telvora Error 100"},
        {9, "Please correct problem and restart Telvora.\nTelvora will now terminate ! "},
        {10,
         "Unknown data file ERROR.\nData file Not a Telvora file or file corruption, "
         "etc.!\nTelvora is unable to continue!\n"},
        {12, "No Record Selected"},
        {14, "Telvora Files(*.DBF)|*.DBF|All Files(*.*)|*.*|"},
        {15, "Import File(*.TXT)|*.TXT|All Files(*.*)|*.*|"},
        {16, "Export File(*.TXT)|*.TXT|All Files(*.*)|*.*|"},
        {17,
         "This action will permanently remove all deleted records from the data base \nand "
         "dependant upon data base size and computer speed etc. will tie up your \ncomputer a "
         "while  \" 486-66 and 50,000 records approx. 10 minutes \"."},
        {18, "Unable to display all matches\nNarrow search spec."},
        {19, "Unable to display all deleted records."},
        {21, "I Need a Number to dial!"},
        {22,
         "Record locked by other user.\nYou will not be able to edit record.\nonly view "
         "record."},
        {24, "This action will permanently remove all calls logged. \n Continue!"},
        {25, "End date must be greater than or equal to start data."},
        {26, "No Log in use"},
        {27, "Unable to display entire call log.\nNarrow search spec."},
        {33, "Cannot create printer DEVICE CONTENT!"},
        {34, "The Abort function failed."},
        {35, "EndDoc function problem"},
        {36, "STARTDOC escape problem"},
        {37, "Unable to get current working directory"},
        {38, "Out of Memory.\nClose some programs and try again! "},
        {39, "Memo file locked by another task or user.\nWait and try again!"},
        {40, "Telvora will now try to reconstruct the index file"},
        {41, "Unable to reconstruct index file"},
        {43, "Telvora was not able to locate the file or file is in use\n"},
        {44, "Telvora Information"},
        {45, "Telvora Error"},
        {46, "Error writing to communication port!."},
        {47,
         "Communication Port in use by other program \n or hardware is non existing!\nIf no "
         "modem is connected to this computer,\nselect the NO MODEM option under the\nMenu "
         "item Setup/Modem Settings."},
        {48, "Error Setting Communication State!"},
        {50, "Telvora encountered an ERROR while attempting to open the data file.\n"},
        {51,
         "Unknown data file!\nData file Not a Telvora C.E version 2.0 file!\nIf this file is a "
         "dBase file or a Telvora C.E file\nprior to version 2.0, use the dBase import "
         "function."},
        {52,
         "Unable to gain exclusive right to data file!\nTry when no other users have the file "
         "open!"},
        {53, "Unable to open data file.\nThe data file is locked by another task or user!\n"},
        {54,
         "Unable to create data file.\nThe cause of this could be disk problems or the\n data "
         "file is locked by another task or user!\n"},
        {55,
         "The data file is open in READ ONLY mode!\nYou will not be able to make changes to "
         "any records in this data file!"},
        {56,
         "No Communication port selected!\nSelect Menu item \"Setup\" then \"Modem "
         "Settings\"\nto select a Communication port for Modem."},
        {57, "This record is locked by another user!\nUnable to delete."},
        {59, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {60, "Invalid Clipboard data format for dialing,\nor Clipboard is empty!"},
        {61, "Unable to retrieve Clipboard Data!"},
        {62, "Clipboard data is not all Numeric!\n\n\tContinue!"},
    };
    return t;
}

}  // namespace

// An unknown id is not an error: LoadString(5) finds no entry and returns a null QString, which
// would show as blank text. The result is a fresh copy with its line breaks and tabs intact, so
// callers may alter it freely. Latin-1 decoding maps each byte to one character, so an accented
// letter saved here as two UTF-8 bytes would come out as two wrong characters; plain ASCII is
// unaffected.
QString LoadString(int id) {
    auto it = table().find(id);
    return it == table().end() ? QString() : QString::fromLatin1(it->second);
}

// Lets a caller tell a missing id from a present one without building a QString. The count is 0 or
// 1, since map keys are unique.
bool HasString(int id) {
    return table().count(id) != 0;
}

}  // namespace res
