/*
 * Turns one macro list of text keys into two compile-time forms: a named string_view constant for
 * each key and an array that holds them all. The list is expanded twice inside the class, first to
 * define the constants and then to name them as array entries, so the two forms cannot drift
 * apart. A misspelt key in code is therefore a compile error and not a lookup that fails at run
 * time. The loaders are separate from the keys: the constants exist whether or not a table has
 * been loaded, while the texts behind them come from LocalizedDict.
 */
#pragma once
// The text keys that code and screen templates look up in the text tables, each equal to its own
// name, and the loaders of the three tables. Code reads a text with LocalizedUtil::T(LString::X).

#include <array>
#include <string_view>

// One entry per key, in declaration order.
#define PARKLINE_LSTRING_KEYS(X)                                                                             \
  X(TarvoAdDialog_Content_BtnReward_Text)                                                                    \
  X(TRPass_Login_Title)                                                                                      \
  X(TRPass_Login_UserName_UserNameInit)                                                                      \
  X(TRPass_Login_Password_PasswordInit)                                                                      \
  X(TRPass_Login_LoginButton_Text)                                                                           \
  X(TRPass_Login_QuickLoginButton_Text)                                                                      \
  X(TRPass_Login_FindPasswordButton)                                                                         \
  X(TRPass_Login_RegisterButton_Text)                                                                        \
  X(TRPass_Register_Title)                                                                                   \
  X(TRPass_Register_UserName_UserNameInit)                                                                   \
  X(TRPass_Register_Password_PasswordInit)                                                                   \
  X(TRPass_Register_Check_PasswordInit)                                                                      \
  X(TRPass_Register_UserAgreement)                                                                           \
  X(TRPass_FindPassword_Tip)                                                                                 \
  X(QRCodeDialog_Pos_Tip)                                                                                    \
  X(TRPass_About_Title)                                                                                      \
  X(TRPass_About_FeedBackButton_Text)                                                                        \
  X(TRPass_About_TermsButton_Text)                                                                           \
  X(TRPass_About_PrivacyButton_Text)                                                                         \
  X(GAMECLIENT_TRPASSLOGIN_REQUESTCALLBACK)                                                                  \
  X(GAMECLIENT_TRPASSLOGIN_REQUESTCALLBACK_1)                                                                \
  X(UI_TRPASSUI_DOLOGIN)                                                                                     \
  X(UI_TRPASSUI_DOLOGIN_1)                                                                                   \
  X(UI_TRPASSUI_DOREGISTER)                                                                                  \
  X(UI_TRPASSUI_DOREGISTER_1)                                                                                \
  X(UI_TRPASSUI_DOREGISTER_2)                                                                                \
  X(UI_TRPASSUI_DOREGISTER_3)                                                                                \
  X(UI_LOCALIZATIONBOARD_ONUISHOW)                                                                           \
  X(UI_LOCALIZATIONBOARD_ONUISHOW_1)                                                                         \
  X(UI_LOCALIZATIONBOARD_ONUISHOW_2)                                                                         \
  X(UI_LOCALIZATIONBOARD_ONUISHOW_3)                                                                         \
  X(UI_LOCALIZATIONBOARD_ONUISHOW_4)                                                                         \
  X(UI_LOCALIZATIONBOARD_ONUISHOW_5)                                                                         \
  X(UI_LOCALIZATIONBOARD_ONUISHOW_6)                                                                         \
  X(UI_GAMEMODULE_ADSSHOW_FAIL)                                                                              \
  X(UI_GAMEMODULE_ADSSHOW_NOREADY)                                                                           \
  X(UI_PERSONALBOARD_NOTENOUGHCOIN)                                                                          \
  X(UI_REWARDITEM_FILP)                                                                                      \
  X(UI_PERSONALBOARD_NOGOODSLEFT)                                                                            \
  X(UI_NEWPARKBOARD_NOPARK)                                                                                  \
  X(UI_BIGREWARDBOARD_REWARDCOIN)                                                                            \
  X(UI_BIGREWARDBOARD_REWARDCAR)                                                                             \
  X(LocalizationBoard_Text)                                                                                  \
  X(LocalizationBoard_Text_4)                                                                                \
  X(MainBoard_Button_Text)                                                                                   \
  X(BigRewardBoard_Content_BackGround_TxtOpenBox)                                                            \
  X(DoubleCoinBoard_NotNowBtn)                                                                               \
  X(GameBoard_BottomBtn_SettingBtn)                                                                          \
  X(GameBoard_BottomBtn_PersonaliyBtn)                                                                       \
  X(GameBoard_BottomBtn_Tips)                                                                                \
  X(GameBoard_BottomBtn_Undo)                                                                                \
  X(NewParkBoard_Content_GetRewardBtn)                                                                       \
  X(PersonalBoard_Content_Mid_Img_Bottom_MidBtn_Btn_MidBtn1_Text)                                            \
  X(PersonalBoard_Content_Mid_Img_Bottom_MidBtn_Btn_MidBtn2_Text)                                            \
  X(PersonalBoard_Content_Mid_Img_Bottom_MidBtn_Btn_MidBtn3_Text)                                            \
  X(PersonalBoard_Content_Bottom_Img_Shadow_Btn_GetReward_Txt_GetTxt)                                        \
  X(RewardBoard_Content_Mid_Txt_TipsTxt)                                                                     \
  X(RewardBoard_Content_Bottom_Img_Shadow_Btn_NotNow)                                                        \
  X(RewardBoard_Content_Bottom_Img_Shadow_Btn_GetReward_Txt_GetKeyTxt)

// Holds no data per object; everything in it is static and is reached as LString::X. To add a key,
// add one X(...) line to the list: its constant and its entry in All follow from that, and the
// count asserted in lstring.cpp must change with it, from 59 to 60 for one more key. A key has to
// be a valid C++ identifier because it becomes a member name, so one with a dot, a space or a
// hyphen cannot be listed. The same key listed twice would declare a member twice and not compile.
class LString {
public:
// The # operator turns the identifier into text, so UI_REWARDITEM_FILP becomes a constant with the
// value "UI_REWARDITEM_FILP". That value is the key to look up, not the text a player sees.
// Renaming a member thus renames the key as well, and the text tables must then use the same
// spelling. Each view points at a string literal, which lives as long as the program, so copies of
// it can be kept freely.
#define PARKLINE_LSTRING_CONSTANT(name) static constexpr std::string_view name = #name;
  // Has to stand before All, because the initializer of a static member can name only members
  // already declared above it. The helper macro is undefined straight afterwards, but
  // PARKLINE_LSTRING_KEYS stays defined for files that include this header.
  PARKLINE_LSTRING_KEYS(PARKLINE_LSTRING_CONSTANT)
#undef PARKLINE_LSTRING_CONSTANT

  // Every key, in declaration order.
#define PARKLINE_LSTRING_ENTRY(name) name,
  static constexpr std::array All{PARKLINE_LSTRING_KEYS(PARKLINE_LSTRING_ENTRY)};
#undef PARKLINE_LSTRING_ENTRY

  // Each loads its table into LocalizedDict (the current language's folder first).
  static void Load_TarvoText();
  // Localization::Init should have set the language before this or another loader runs, as the
  // start-up in mod_menu.cpp does, because the current language decides which folder is tried
  // first.
  static void Load_ScriptText();
  // Comes last at start-up, so a key found both here and in "ScriptText" ends up with the text
  // from here. Calling the loaders in another order changes which text wins.
  static void Load_UIPrefabText();
};
