#pragma once

class QWidget;

namespace ravelin {

class OBJECT;
struct DialogContext;

// The immediate start's dialog: its name and whether it is active. True when accepted.
bool openImmediateDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
