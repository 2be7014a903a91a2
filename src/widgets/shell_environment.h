#pragma once

// What every window of the desktop program shares: the branding, the settings, the catalogue of
// the current language (switched in place, so references to it stay valid), the global variable
// stores and the user interface for boxes outside runs.

#include "admin/model/admin_model.h"
#include "core/branding.h"
#include "core/catalogue.h"
#include "core/clock.h"
#include "core/global_variables.h"
#include "platform/settings_store.h"
#include "widgets/gui_user_interface.h"

#include <QString>
#include <QTranslator>
#include <filesystem>
#include <string_view>

namespace ravelin {

class KindTable;

class ShellEnvironment {
public:
    // programDir is where the catalogues and resource-string tables are installed. Loads the
    // catalogue of the chosen language ("Settings"/"ApplicationLanguage", the user's before the
    // machine's) or, while none is chosen, the locale's; never fails.
    ShellEnvironment(std::filesystem::path programDir, Branding branding, SettingsStore settings);
    ShellEnvironment(const ShellEnvironment&) = delete;
    ShellEnvironment& operator=(const ShellEnvironment&) = delete;

    const std::filesystem::path& programDir() const { return m_programDir; }
    const Branding& branding() const { return m_branding; }
    SettingsStore& settings() { return m_settings; }
    const Catalogue& catalogue() const { return m_catalogue; }
    GuiUserInterface& ui() { return m_ui; }
    GlobalVariables& globals() { return m_globals; }
    const Clock& clock() const { return m_clock; }
    const KindTable& kinds() const;
    // The language code in use: the chosen one, or the locale's while none is chosen.
    int languageCode() const { return m_languageCode; }

    // Loads the catalogue and resource strings of code, and Qt's own texts (the standard buttons
    // of boxes and dialogs) in that language where they are installed. Stores nothing.
    void loadLanguage(int code);
    // A resource string of the current language; the German one when the language lacks it, the
    // fallback (or else the number) when no table has it.
    QString text(int id, std::string_view fallback = {}) const;
    // The collaborators of an administration model, texts in the current language.
    AdminServices adminServices();

private:
    std::filesystem::path m_programDir;
    Branding m_branding;
    SettingsStore m_settings;
    SystemClock m_clock;
    GlobalVariables m_globals;
    Catalogue m_catalogue;
    GuiUserInterface m_ui;
    QTranslator m_qtTexts;
    int m_languageCode = 0;
};

} // namespace ravelin
