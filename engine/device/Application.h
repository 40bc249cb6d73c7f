#pragma once
#include <string>
#include <string_view>

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    Unknown
};

// Facts about the running program and the requests it makes of the platform.
// Product name and version come from the settings "application.productName" and
// "application.version"; "application.mobilePlatform" and "application.editor" say whether to
// behave as on a phone and as inside the development editor (both false by default).
class Application {
public:
    static std::string ProductName();
    static std::string Version();
    static RuntimePlatform Platform();
    static std::string_view PlatformName();  // "LinuxPlayer", ...
    static bool IsMobilePlatform();
    static bool IsEditor();

    // From LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8" -> German); English when unset or "C".
    static SystemLanguage GetSystemLanguage();
    static std::string_view SystemLanguageName(SystemLanguage language);  // "German"

    // Frames per second the frame loop aims at; <= 0 means as fast as the platform goes.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Asks the frame loop to stop after the current frame; QuitRequested tells whether it was asked.
    static void Quit();
    static bool QuitRequested();

    // Settings re-read and flags cleared (tests).
    static void Reset();
};
