#pragma once

// The property dialogs by object kind. The editor opens one on Enter or a double click; a kind
// without a dialog is simply not editable.

#include "core/kind_table.h"
#include "dialogs/dialog_context.h"

#include <map>

class QWidget;

namespace ravelin {

class OBJECT;

// Shows the modal dialog for object. True when it was accepted and the object took the values.
using PropertyDialogOpener = bool (*)(QWidget* parent, OBJECT& object,
                                      const DialogContext& context);

class PropertyDialogs {
public:
    void add(KindCode kind, PropertyDialogOpener opener) { m_openers[kind] = opener; }
    bool has(KindCode kind) const { return m_openers.contains(kind); }
    // False when the kind has no dialog or the dialog was cancelled.
    bool open(QWidget* parent, OBJECT& object, const DialogContext& context) const;

private:
    std::map<KindCode, PropertyDialogOpener> m_openers;
};

// Every dialog of this program, one row per kind (property_dialogs.cpp).
const PropertyDialogs& standardPropertyDialogs();

} // namespace ravelin
