// The names the guide's shell reads and writes in tables: settings, application-table entries,
// the globals, the system options, form properties, control identifiers and the classes it
// opens. Each is written once here, so a misspelt name fails to compile instead of reading nil.
#pragma once

namespace guidekey {

// Settings and application preferences.
inline constexpr const char* kSourceDisk = "SourceDisk";
inline constexpr const char* kMediaPath = "MediaPath";
inline constexpr const char* kResourcePath = "ResourcePath";
inline constexpr const char* kFullInstall = "FullInstall";
inline constexpr const char* kUseCompiledResources = "UseCompiledResources";
inline constexpr const char* kShowIntro = "ShowIntro";
inline constexpr const char* kNonCommerce = "NonCommerce";
// The stored name is upper-case "MPEG", whatever the constant is called.
inline constexpr const char* kMpeg = "MPEG";
inline constexpr const char* kDebug = "Debug";
inline constexpr const char* kHelpPath = "HelpPath";
inline constexpr const char* kAudioPath = "AudioPath";
inline constexpr const char* kVideoPath = "VideoPath";
inline constexpr const char* kDatabasePath = "DatabasePath";
inline constexpr const char* kVideoExtension = "VideoExtension";
inline constexpr const char* kAudioExtension = "AudioExtension";
inline constexpr const char* kAudioClipExtension = "AudioClipExtension";
inline constexpr const char* kSystemPlatform = "SystemPlatform";
// PrintPageHeader reads this preference under the same spelling and prints it under the banner. A
// value that is not a string leaves that line empty.
inline constexpr const char* kUrlHomePage = "URLHomePage";
// The name ends in upper-case "ID".
inline constexpr const char* kUploadStringFromId = "UploadStringFromID";
inline constexpr const char* kMasterVolume = "MasterVolume";
inline constexpr const char* kMuted = "Muted";

// The application table and its entries.
inline constexpr const char* kAppTable = "AppTable";
inline constexpr const char* kDatabaseTable = "DatabaseTable";
inline constexpr const char* kAppPrefs = "AppPrefs";
inline constexpr const char* kGenreMap = "GenreMap";
inline constexpr const char* kErrorInvalidSystemDate = "ErrorInvalidSystemDate";
// The name stored is "ErrorScreenNotAvailable", longer than the constant's name suggests.
inline constexpr const char* kErrorNotAvailable = "ErrorScreenNotAvailable";
inline constexpr const char* kNoticeGlobalsDamaged = "NoticeGlobalsDamaged";
inline constexpr const char* kMsgOnLineNotOpen = "MsgOnLineNotOpen";
inline constexpr const char* kMsgNoBrowserInstalled = "MsgNoBrowserInstalled";
inline constexpr const char* kTempUrlFileName = "TempUrlFileName";
inline constexpr const char* kTempHtmlFileName = "TempHtmlFileName";

// The globals and the system options.
inline constexpr const char* kSystemOptions = "System Options";
inline constexpr const char* kWindowFullScreen = "Window Full Screen";
inline constexpr const char* kWindowScale = "Window Scale";
inline constexpr const char* kSoundMuted = "Sound Muted";
inline constexpr const char* kSoundVolume = "Sound Volume";
inline constexpr const char* kFullWindowVideo = "Full Window Video";
inline constexpr const char* kShowProgramExitDialog = "Show Program Exit Dialog";
inline constexpr const char* kShowThisDayInMusic = "Show This Day In Music";
inline constexpr const char* kPlayAudioTutorial = "Play Audio Tutorial";
inline constexpr const char* kMpegAudioQuality = "MPEG Audio Quality";
inline constexpr const char* kMpegUseFloatingPoint = "MPEG Use Floating Point";
// Reading aloud: an espeak-ng voice name and words a minute.
inline constexpr const char* kSpeechVoice = "Speech Voice";
inline constexpr const char* kSpeechRate = "Speech Rate";

// Form properties and dialog results.
inline constexpr const char* kIdentifier = "Identifier";
inline constexpr const char* kHelpContextId = "Help Context ID";
// HistoryDlg captions each entry first from this key in the entry's state table, then from the
// form's property of this name, and otherwise from the form's name.
inline constexpr const char* kHistoryText = "History Text";
// NowPrintingDlg looks up "Origin X" and "Origin Y" to restore the screen's drawing origin after
// each printed page. A value that is not an int gives 0.
inline constexpr const char* kOriginX = "Origin X";
inline constexpr const char* kOriginY = "Origin Y";
inline constexpr const char* kBackgroundImage = "Background Image";
inline constexpr const char* kBackgroundMaskImage = "Background Mask Image";
inline constexpr const char* kPaletteImage = "Palette Image";
inline constexpr const char* kDialog = "Dialog";
// ShowPrintDialog reads this same spelling from PrintDlg's result. Only a true value counts as
// acceptance.
inline constexpr const char* kAccepted = "Accepted";
inline constexpr const char* kSelection = "Selection";
inline constexpr const char* kDisabledList = "Disabled List";
inline constexpr const char* kSearchInfo = "Search Info";
inline constexpr const char* kCameFromMovieForm = "Came From MovieForm";
inline constexpr const char* kIntroAudioFilename = "Intro Audio Filename";
inline constexpr const char* kDeadAir = "Dead Air";
// HistoryDlg::result writes the chosen entry's form name here.
inline constexpr const char* kJumpForm = "Jump Form";
// Holds the state table stored with that history entry.
inline constexpr const char* kJumpTable = "Jump Table";
// The history position written here counts from the oldest entry, while the list shows the newest
// first. With 5 entries, the top row is position 4.
inline constexpr const char* kJumpIndex = "Jump Index";
// The list viewer HistoryDlg fills and reads. If no list viewer has this name, the dialog shows
// nothing and no jump is written.
inline constexpr const char* kHistoryList = "History List";
inline constexpr const char* kCatalogPath = "Catalog Path";
inline constexpr const char* kDontShowAgainCheckbox = "Don't Show This Again Checkbox";

// Classes the shell opens by name.
inline constexpr const char* kTocForm = "TocForm";
inline constexpr const char* kAlbumForm = "AlbumForm";
inline constexpr const char* kBandForm = "BandForm";
inline constexpr const char* kCategoryForm = "CategoryForm";
inline constexpr const char* kGenreGridForm = "GenreGridForm";
// The stored class name is "QKChartForm", not the constant's name; it is this string that is
// looked up.
inline constexpr const char* kChartForm = "QKChartForm";
inline constexpr const char* kShopListForm = "ShopListForm";
inline constexpr const char* kFavouritesForm = "FavouritesForm";
inline constexpr const char* kSearchDlg = "SearchDlg";
inline constexpr const char* kSystemDlg = "SystemDlg";
// Matches the name registerGuideShell registers SystemOptionsDlg under. A different string here
// would not find that class.
inline constexpr const char* kSystemOptionsDlg = "SystemOptionsDlg";
// Matches ExitDlg's registered name.
inline constexpr const char* kExitDlg = "ExitDlg";
// Matches HistoryDlg's registered name.
inline constexpr const char* kHistoryDlg = "HistoryDlg";
inline constexpr const char* kCreditsDlg = "CreditsDlg";
inline constexpr const char* kThisDayDlg = "ThisDayDlg";

}  // namespace guidekey
