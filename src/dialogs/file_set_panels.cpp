/*
 * Builds the lower part of a file-set dialog into a layout the caller supplies: include and
 * exclude name lists side by side, then an options group beside an age filter. The constructor
 * fills both lists from their line-feed separated texts. addOption then appends check boxes to the
 * options group. The accessors return the editors and the age box, so the owning dialog can read
 * them back when it applies its values.
 */
#include "dialogs/file_set_panels.h"

#include "dialogs/age_filter_box.h"
#include "dialogs/name_list_editor.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ravelin {

FileSetPanels::FileSetPanels(QVBoxLayout& body, QWidget* folderList, const DialogContext& context,
                             std::string_view includes, std::string_view excludes,
                             const AgeFilter& age)
    : m_context(context) {
    const Catalogue& catalogue = context.catalogue;
    m_includes = new NameListEditor(context, resourceText(catalogue, 3401,
                                                          "Einschlie\xDF"
                                                          "en|200"));
    m_includes->setRows(includes);
    m_excludes = new NameListEditor(context, resourceText(catalogue, 3402,
                                                          "Ausschlie\xDF"
                                                          "en|200"));
    m_excludes->setRows(excludes);
    auto* patterns = new QHBoxLayout;
    patterns->addWidget(m_includes);
    patterns->addWidget(m_excludes);

    auto* group = new QGroupBox(resourceText(catalogue, 21026, "Optionen"));
    m_options = new QVBoxLayout(group);
    // The stretch goes in first and stays last. addOption inserts above it, so the check boxes
    // gather at the top of the group in the order of the calls.
    m_options->addStretch();
    m_age = new AgeFilterBox(context, age);
    auto* options = new QHBoxLayout;
    options->addWidget(group);
    options->addWidget(m_age);

    // The folder list grows most when the dialog is enlarged, the patterns a little.
    body.addWidget(folderList, 2);
    body.addLayout(patterns, 1);
    body.addLayout(options);
}

QCheckBox* FileSetPanels::addOption(int id, std::string_view fallback, bool checked) {
    auto* box = new QCheckBox(resourceText(m_context.catalogue, id, fallback));
    box->setChecked(checked);
    m_options->insertWidget(m_options->count() - 1, box); // above the closing stretch
    return box;
}

} // namespace ravelin
