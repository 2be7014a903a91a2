#pragma once

// The desktop's UserInterface outside of runs: boxes as modal message boxes with the catalogue's
// texts, shown over the active window. It is meant for the interface thread; a call from any other
// thread shows nothing and gets the cautious answer (no, Cancel, abort), because waiting for the
// interface thread from there can dead-lock. Runs use RunUserInterface, which hands such calls
// over safely.

#include "core/user_interface.h"

#include <string>

namespace ravelin {

class Catalogue;

class GuiUserInterface : public UserInterface {
public:
    // catalogue must outlive this object; its content may change (language switch).
    GuiUserInterface(const Catalogue& catalogue, std::string title);

    void errorBox(BoxKind kind, std::string_view key,
                  const std::vector<std::string>& params = {}) override;
    bool questionBox(std::string_view key, const std::vector<std::string>& params = {}) override;
    // Lines outside a run have nowhere to go: dropped.
    void runInfo(const RunInfoLine& line) override;
    // The break-point dialog, modal.
    BreakDecision breakPoint(const BreakPointRequest& request) override;
    PopupAnswer popup(const PopupRequest& request) override;

private:
    const Catalogue& m_catalogue;
    std::string m_title;
};

// Whether the calling thread is the one the application's widgets live on.
bool onInterfaceThread();

} // namespace ravelin
