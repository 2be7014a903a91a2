#pragma once

// Resource string numbers of the desktop's own windows, with the German wording a missing table
// falls back to. The strings of commands follow from their ids (core/command_id.h).

namespace ravelin::shellstring {

// Break-point dialog.
inline constexpr int kBreakCaption = 14001;
inline constexpr int kBreakObject = 14002;
inline constexpr int kBreakReturnCode = 14003;
inline constexpr int kBreakContinue = 14004;
inline constexpr int kBreakSingleStep = 14005;
inline constexpr int kBreakAbort = 14006;

// Execute window.
inline constexpr int kExecuteCaption = 14010;
inline constexpr int kExecuteLevel = 14011;
inline constexpr int kExecuteStart = 14012;
inline constexpr int kExecuteElapsed = 14013;
inline constexpr int kExecuteClose = 14014;
inline constexpr int kLevelCaption = 14015;
inline constexpr int kRunColumns = 3406;
inline constexpr int kVariableColumns = 3408;
inline constexpr int kFirstLevel = 3450;
inline constexpr int kPause = 4206;
inline constexpr int kResume = 4207;

// Frame.
inline constexpr int kProgramTitle = 3010;
inline constexpr int kOpenAdminTitle = 3002;
inline constexpr int kSaveAdminTitle = 3003;
inline constexpr int kOpenAdminFilter = 12012;
inline constexpr int kSaveAdminFilter = 12013;
inline constexpr int kLanguageChoices = 12000;
inline constexpr int kStatusLayout1 = 11000;
inline constexpr int kStatusLayout2 = 11001;
inline constexpr int kMenuFile = 14090;
inline constexpr int kMenuWindow = 14091;
inline constexpr int kMenuOptions = 14092;
inline constexpr int kMenuHelp = 14093;
inline constexpr int kMenuRecent = 14094;
inline constexpr int kMenuAdmin = 14095;
inline constexpr int kSettingsCaption = 14096;
inline constexpr int kLanguageCaption = 14097;

// About box.
inline constexpr int kAboutCaption = 14300;
inline constexpr int kAboutVersion = 14301;
inline constexpr int kAboutSummary = 14302;
inline constexpr int kAboutLicence = 14303;
inline constexpr int kUserGuideLink = 14304;

// User guide window.
inline constexpr int kGuideBack = 14305;
inline constexpr int kGuideForward = 14306;
inline constexpr int kGuideContents = 14307;

} // namespace ravelin::shellstring
