#pragma once

// What a property dialog needs besides its object: the texts of the current language, the box
// channel, the settings in which file choosers remember their folders, and the global variable
// stores it offers for insertion.

namespace ravelin {

class Catalogue;
class GlobalVariables;
class SettingsStore;
class UserInterface;

struct DialogContext {
    const Catalogue& catalogue;
    UserInterface& ui;
    SettingsStore& settings;
    GlobalVariables& globals;
};

} // namespace ravelin
