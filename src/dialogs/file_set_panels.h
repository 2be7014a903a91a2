#pragma once

// What the copy and delete dialogs share below their list of folders: the include and exclude
// patterns side by side, then the options group beside the age filter.

#include "dialogs/dialog_context.h"

#include <string_view>

class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace ravelin {

class AgeFilterBox;
class NameListEditor;
struct AgeFilter;

class FileSetPanels {
public:
    // Adds folderList, the pattern lists and the options row to body; the widgets belong to the
    // dialog that owns body.
    FileSetPanels(QVBoxLayout& body, QWidget* folderList, const DialogContext& context,
                  std::string_view includes, std::string_view excludes, const AgeFilter& age);

    // A check box of the options group (resource string id, German fallback), in call order.
    QCheckBox* addOption(int id, std::string_view fallback, bool checked);

    NameListEditor* includes() const { return m_includes; }
    NameListEditor* excludes() const { return m_excludes; }
    AgeFilterBox* age() const { return m_age; }

private:
    DialogContext m_context;
    NameListEditor* m_includes = nullptr;
    NameListEditor* m_excludes = nullptr;
    QVBoxLayout* m_options = nullptr;
    AgeFilterBox* m_age = nullptr;
};

} // namespace ravelin
