#pragma once

class QWidget;

namespace ravelin {

class OBJECT;
struct DialogContext;

// The restart action's dialog: the common fields only. True when accepted.
bool openBootDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
