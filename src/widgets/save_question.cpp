/*
 * Asks the three-way save question in a modal box over the active window, titled with the
 * branding's window title, and maps the clicked button to a SaveAnswer.
 */
#include "widgets/save_question.h"

#include "core/catalogue.h"
#include "widgets/qt_text.h"
#include "widgets/shell_environment.h"

#include <QApplication>
#include <QMessageBox>

namespace ravelin {

SaveAnswer askToSave(ShellEnvironment& env, std::string_view key) {
    if (!onInterfaceThread()) {
        return SaveAnswer::Cancel;
    }
    QMessageBox box(QMessageBox::Question, toQString(env.branding().windowTitle),
                    toQString(env.catalogue().text("QUESTIONS", key, {})),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    // Yes is the default, so Enter saves, and Escape is tied to Cancel, so closing the box keeps
    // the work open.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveAnswer::Save;
    case QMessageBox::No:
        return SaveAnswer::Discard;
    // Any other result, including Cancel, counts as Cancel.
    default:
        return SaveAnswer::Cancel;
    }
}

} // namespace ravelin
