#pragma once

// The question that guards unsaved work before something closes.

#include <string_view>

namespace ravelin {

class ShellEnvironment;

enum class SaveAnswer { Save, Discard, Cancel };

// Asks the "QUESTIONS" text of key with Yes (save), No (discard) and Cancel (keep it open);
// Escape and closing the box are Cancel, and so is a call from another thread than the
// interface's.
SaveAnswer askToSave(ShellEnvironment& env, std::string_view key);

} // namespace ravelin
