#pragma once

class QWidget;

namespace ravelin {

class OBJECT;
struct DialogContext;

// The stop object's dialog: name, Active and the variables the preceding objects leave (for
// reference only: a stop has no text to insert them into). True when accepted.
bool openStopDialog(QWidget* parent, OBJECT& object, const DialogContext& context);

} // namespace ravelin
