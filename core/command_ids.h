#pragma once
// Command ids of the main window's menu "TVPX", its accelerators, the top bar and the
// dialing windows; control ids of the main window's children; help context numbers.
// The numbers are part of the program: help topics and other windows address them. Every
// folder uses these names; a number of the main window is spelled here only (the controls
// inside one dialog keep their ids beside that dialog).

namespace cmd {

// File menu.
inline constexpr int RecentFirst = 104;  // 104-107: recent data files 1-4
inline constexpr int RecentLast = 107;
inline constexpr int New = 1010;
inline constexpr int Open = 1025;
inline constexpr int Pack = 1027;        // pack and re-index (no menu item)
inline constexpr int PackHidden = 6000;  // Ctrl+Shift+I
inline constexpr int PrinterFont = 1060;
inline constexpr int PrinterSetup = 1070;
inline constexpr int Exit = 1200;
// File, Import.
inline constexpr int ImportDelimited = 1030;
inline constexpr int ImportDbase = 1031;
inline constexpr int ImportTelvoraDbf = 116;
inline constexpr int ImportTelvoraTvb = 118;
inline constexpr int ImportDirektoDbf = 108;
inline constexpr int ImportDirektoDbs = 109;
inline constexpr int ImportVCard = 1032;
// File, Export.
inline constexpr int ExportDelimited = 1072;
inline constexpr int ExportFixed = 1071;
inline constexpr int ExportVCard = 1073;
// File, Print.
inline constexpr int PrintNames = 1050;
inline constexpr int PrintAll = 1051;

// Edit menu.
inline constexpr int AddRecord = 2350;
inline constexpr int EditRecord = 2150;
inline constexpr int DeleteRecord = 2100;
inline constexpr int AttachNote = 2400;
inline constexpr int Copy = 2050;
inline constexpr int Find = 2250;

// View menu.
inline constexpr int RecordInfo = 600;
inline constexpr int ViewLog = 2415;
inline constexpr int DeletedRecords = 2417;
inline constexpr int SortByName = 2430;
inline constexpr int SortByCompany = 2442;
inline constexpr int SortByCity = 2444;
inline constexpr int SortByState = 2446;
inline constexpr int SortByDepartment = 2448;
inline constexpr int SortByLocation = 2449;
inline constexpr int SortFirst = 2430;  // 2430-2449: the Sort submenu
inline constexpr int SortLast = 2449;

// Setup menu.
inline constexpr int ModemSettings = 3050;
inline constexpr int RedialSettings = 3080;
inline constexpr int SpeedSearchSetting = 110;

// Options menu.
inline constexpr int Display = 4050;
inline constexpr int FieldNames = 4070;
inline constexpr int Colors = 4075;
inline constexpr int ListView = 4077;
inline constexpr int ChangeAlphabet = 532;
inline constexpr int ManualDial = 5400;
inline constexpr int ClipboardDialing = 114;

// Help menu.
inline constexpr int HelpOnHelpFromMenuHelp = 5000;  // only sent by menu help
inline constexpr int HelpForHelp = 5050;
inline constexpr int ExtendedHelp = 5100;
inline constexpr int KeysHelp = 5150;
inline constexpr int HelpIndex = 5200;
inline constexpr int About = 5250;

// Number choice (F5, F6, F7 and the top bar's check boxes).
inline constexpr int NumberBusiness = 111;
inline constexpr int NumberResidence = 112;
inline constexpr int NumberExt = 113;

// Dial the selected row (list double-click, top bar, manual and clipboard dialing); the
// same number is the record list's control id.
inline constexpr int Dial = 4016;

// The top bar's picture buttons: their child ids are the commands they send to the top
// bar's TOPBARWNDPROC (the main window forwards some menu entries to them).
inline constexpr int TopBarAdd = 101;
inline constexpr int TopBarEdit = 102;
inline constexpr int TopBarSearch = 103;
inline constexpr int TopBarDelete = 104;
inline constexpr int TopBarDial = 105;
inline constexpr int TopBarNote = 106;
inline constexpr int TopBarManualDial = 107;
inline constexpr int TopBarClipboardDial = 112;

// Second parameter of the dial command that makes it act: sent by the top bar and the
// dialing dialogs, or the high word of a list double-click notification.
inline constexpr int DialFromWindow = 2;

}  // namespace cmd

namespace ctl {
inline constexpr int StatusStrip = 4011;  // bottom panel across the window
inline constexpr int StatusClock = 4012;  // date and time panel
inline constexpr int StatusText = 4013;   // status text panel
inline constexpr int Heading = 4014;      // column heading
inline constexpr int RecordList = 4016;   // record list (its double-click is cmd::Dial)
// The top bar's other children (its buttons are cmd::TopBarAdd .. cmd::TopBarClipboardDial).
inline constexpr int TopBarSpeedBox = 108;     // speed-search combo box
inline constexpr int TopBarBusinessBox = 109;  // number choice check boxes
inline constexpr int TopBarResidenceBox = 110;
inline constexpr int TopBarExtBox = 111;
}  // namespace ctl

namespace help {
inline constexpr int ExtendedHelpTopic = 5100;
inline constexpr int KeysHelpTopic = 5503;
inline constexpr int OptionsPopupTopic = 5000;  // the Options popup runs help on help
}  // namespace help
