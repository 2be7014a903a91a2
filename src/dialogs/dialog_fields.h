#pragma once

// Field helpers the action dialogs share: rows of widgets side by side, radio groups, counts,
// the time-unit box, multi-line texts that come back unchanged when nobody edited them, and
// the opener that checks the object's class.

#include "dialogs/dialog_widgets.h"
#include "dialogs/object_dialog.h"

#include <initializer_list>
#include <span>
#include <string>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace ravelin {

class Catalogue;
class OBJECT;

// The widgets side by side in one row (a stretch after them keeps them at their natural size).
// The row is parented by whoever lays it out.
QWidget* fieldRow(std::initializer_list<QWidget*> widgets);

// A group box titled title with one radio button per entry, filled column by column with rows
// buttons each; the buttons join group with their entry's value as id. The box is parented by
// whoever lays it out.
QGroupBox* radioGroup(const QString& title, QButtonGroup& group,
                      std::span<const ChoiceEntry> entries, const Catalogue& catalogue, int rows);
// Checks the button of value. A value no button stands for (written by hand into a file)
// leaves every button unchecked, and checkedValue() then gives back the stored value.
void checkRadio(QButtonGroup& group, int value);
// The id of the checked button, or stored when none is checked.
int checkedValue(const QButtonGroup& group, int stored);

// Any non-negative count; a negative value a file holds stays possible, so that OK keeps it.
void setCount(QSpinBox& field, int value);

// The units seconds to days the dialogs offer, with unit selected. A longer unit a file holds
// is added as an entry of its own, so that OK keeps it; an unknown code selects no entry.
void fillUnits(QComboBox& box, const Catalogue& catalogue, int unit);

// Shows text in field (line feeds as line breaks).
void setMultiLineText(QPlainTextEdit& field, const std::string& text);
// The field's text when it differs from what setMultiLineText showed, else original: an edit
// control does not keep every line-break form a file may hold, and an untouched text must not
// change on OK.
std::string multiLineText(const QPlainTextEdit& field, const std::string& original);

// Opens Dialog on object when it is a Kind: true when the dialog was accepted.
template <class Dialog, class Kind>
bool openActionDialog(QWidget* parent, OBJECT& object, const DialogContext& context) {
    auto* typed = dynamic_cast<Kind*>(&object);
    if (typed == nullptr) {
        return false;
    }
    Dialog dialog(parent, *typed, context);
    return runObjectDialog(dialog);
}

} // namespace ravelin
