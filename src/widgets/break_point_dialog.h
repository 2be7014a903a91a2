#pragma once

// The question before an object with a break point starts (and before every object while single
// stepping): the object's name, the previous object's return code and the token's variables,
// with the buttons continue, single step and abort.

#include "core/user_interface.h"

#include <QDialog>

class QPushButton;

namespace ravelin {

class Catalogue;

class BreakPointDialog : public QDialog {
    Q_OBJECT
public:
    BreakPointDialog(const Catalogue& catalogue, const BreakPointRequest& request,
                     QWidget* parent = nullptr);

    // What the user chose; closing the dialog any other way continues.
    BreakDecision decision() const { return m_decision; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* singleStepButton() const { return m_singleStep; }
    QPushButton* abortButton() const { return m_abort; }

private:
    void choose(BreakDecision decision);

    BreakDecision m_decision = BreakDecision::Continue;
    QPushButton* m_continue = nullptr;
    QPushButton* m_singleStep = nullptr;
    QPushButton* m_abort = nullptr;
};

} // namespace ravelin
