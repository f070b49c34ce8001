#pragma once
// Control ids of the LOG and LOGDATE dialogs and the viewer's help context. The numbers are
// part of the program: the dialogs' dispatch members take them and tests press them.

namespace logctl {

// LOG, the log viewer.
inline constexpr int Frame = 101;
inline constexpr int Calls = 102;   // list of call lines
inline constexpr int Note = 103;    // note of the selected call (editable, never stored)
inline constexpr int Report = 104;  // report, read-only
inline constexpr int Ok = 1;
inline constexpr int View = 105;
inline constexpr int Flush = 106;
inline constexpr int Help = 107;
inline constexpr int Print = 108;
inline constexpr int Delete = 1016;
inline constexpr int CallsLabel = 109;
inline constexpr int NotesLabel = 110;
inline constexpr int ReportLabel = 111;
inline constexpr int LogViewLabel = 112;

// LOGDATE, the period and name of a query.
inline constexpr int StartDate = 101;
inline constexpr int EndDate = 102;
inline constexpr int StartBack = 105;       // "<"  one day
inline constexpr int StartBack30 = 106;     // "<<" thirty days
inline constexpr int StartForward30 = 110;  // ">>"
inline constexpr int StartForward = 111;    // ">"
inline constexpr int EndBack = 107;
inline constexpr int EndBack30 = 108;
inline constexpr int EndForward30 = 112;
inline constexpr int EndForward = 113;
inline constexpr int DateHelp = 114;  // does nothing, as in the original
inline constexpr int LastName = 115;
inline constexpr int DateOk = 1;
inline constexpr int DateCancel = 2;

// Help context of the viewer (its &Help button and F1).
inline constexpr int HelpContext = 2415;

}  // namespace logctl
