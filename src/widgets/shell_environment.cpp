/*
 * Builds the shared environment and switches its language. Members initialise in declaration
 * order, so the clock exists before the globals that take it, and the catalogue exists before the
 * user interface keeps a reference to it. The constructor then loads the start language into that
 * same catalogue object. loadLanguage replaces the catalogue by assignment, so the user
 * interface's reference stays valid.
 */
#include "widgets/shell_environment.h"

#include "admin/model/folder_places.h"
#include "core/language_choice.h"
#include "objects/kind_registry.h"
#include "servicepicker/service_picker.h"
#include "widgets/qt_text.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <utility>

namespace ravelin {

namespace {

SystemIdentity identityOf(const Branding& branding) {
    // The identity combines this computer's name, the build's version and the branding's service
    // names.
    return {localComputerName(), RAVELIN_VERSION, branding.serviceName,
            branding.serviceDisplayName};
}

} // namespace

ShellEnvironment::ShellEnvironment(std::filesystem::path programDir, Branding branding,
                                   SettingsStore settings)
    : m_programDir(std::move(programDir)), m_branding(std::move(branding)),
      m_settings(std::move(settings)),
      m_globals(m_clock, identityOf(m_branding), processEnvironment()),
      m_ui(m_catalogue, m_branding.windowTitle) {
    loadLanguage(startLanguage(m_settings));
}

const KindTable& ShellEnvironment::kinds() const {
    return standardKinds();
}

void ShellEnvironment::loadLanguage(int code) {
    // Assigning into the existing member keeps its address, which m_ui holds.
    m_catalogue = Catalogue::load(m_programDir, code);
    m_languageCode = code;
    // The service picker speaks the program's language.
    Tarnis2000_SetLtsLanguageCode(code);
    // Dates and numbers that Qt writes (file dialogs, date and number fields) follow the
    // program's language, not the desktop's. The English texts write dates the American way.
    QLocale::setDefault(code == kLanguageEnglish ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                 : QLocale(QLocale::German, QLocale::Germany));
    // Without an application object, translators cannot be installed, but the catalogue and the
    // locale are already set.
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    // The old translation is removed first, so a switch does not leave it in place; the call has
    // no effect when none was installed.
    QCoreApplication::removeTranslator(&m_qtTexts);
    // Without Qt's translations installed the buttons keep Qt's English words.
    const QString locale = code == kLanguageEnglish ? QStringLiteral("en") : QStringLiteral("de");
    // If the file cannot be loaded, the translator stays uninstalled.
    if (m_qtTexts.load(QStringLiteral("qtbase_") + locale,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&m_qtTexts);
    }
}

QString ShellEnvironment::text(int id, std::string_view fallback) const {
    return resourceText(m_catalogue, id, fallback);
}

AdminServices ShellEnvironment::adminServices() {
    const ResourceStrings& strings = m_catalogue.resourceStrings();
    AdminTexts texts;
    // Each text keeps AdminTexts' own default when the resource table lacks its id.
    texts.newServer = strings.text(4204, texts.newServer);
    texts.newJobPattern = strings.text(4205, texts.newJobPattern);
    texts.copyPattern = strings.text(4203, texts.copyPattern);
    // The data directory is read from the settings again on each call.
    return AdminServices{m_ui,           m_catalogue,
                         m_settings,     standardKinds(),
                         m_globals,      dataDirectoryFromEnvironment(m_settings),
                         m_languageCode, std::move(texts)};
}

} // namespace ravelin
