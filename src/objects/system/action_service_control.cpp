/*
 * Defines the stored form and info rows of a service control action, and hands a copy of its
 * settings to runServiceControl on a worker thread. Mode is stored as an attribute; the other four
 * settings are stored as child elements. The displayed mode and time unit are looked up as INFO
 * texts only when their codes are known.
 */
#include "objects/system/action_service_control.h"

#include "core/catalogue.h"
#include "objects/system/service_control_run.h"

namespace ravelin {

namespace {

using namespace service_mode;
using S = ServiceControlSettings;
using enum ACTION_SERVICE_CONTROL::PropertyId;
using enum PropertyStorage;

constexpr KeywordCode kModes[] = {
    {"start", kStart},
    {"stop", kStop},
    {"status", kStatus},
};

constexpr auto kServiceControlTable = settingsTable<S>({
    {"DisplayName", kPropDisplayName, ChildElement, codec::text<&S::displayName>()},
    {"Mode", kPropMode, Attribute, codec::keyword<&S::mode>(kModes)},
    {"ServiceName", kPropServiceName, ChildElement, codec::text<&S::serviceName>()},
    {"TimeoutTime", kPropTimeoutTime, ChildElement, codec::integer<&S::timeoutTime>()},
    {"TimeoutUnit", kPropTimeoutUnit, ChildElement, codec::timeUnit<&S::timeoutUnit>()},
});
static_assert(isSortedByName(kServiceControlTable));

// An unknown mode code gives an empty key, which FillInfoList turns into an empty mode text
// without a catalogue lookup.
std::string_view modeInfoKey(int mode) {
    switch (mode) {
    case kStart:
        return "SvcStart";
    case kStop:
        return "SvcStop";
    case kStatus:
        return "SvcStatus";
    default:
        return {};
    }
}

} // namespace

PropertyTable ACTION_SERVICE_CONTROL::ownProperties() const {
    return kServiceControlTable;
}

std::string ACTION_SERVICE_CONTROL::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "ServiceState", DataType::Text);
    return declarations;
}

std::vector<InfoRow> ACTION_SERVICE_CONTROL::FillInfoList(const Catalogue& catalogue) const {
    const ServiceControlSettings& s = settings();
    const std::string_view modeKey = modeInfoKey(s.mode);
    const std::string_view unitKey = timeUnitDisplayKey(s.timeoutUnit);
    return infoList(catalogue)
        .textUnlessBlank("SvcDisplayName", s.displayName)
        .textUnlessBlank("SvcServiceName", s.serviceName)
        .text("SvcMode", modeKey.empty() ? std::string{} : catalogue.text("INFO", modeKey))
        .info("SvcTimeout", "SvcTimeout",
              {std::to_string(s.timeoutTime),
               unitKey.empty() ? std::string{} : catalogue.text("INFO", unitKey)});
}

WorkerBody ACTION_SERVICE_CONTROL::makeWorkerBody() {
    // The job is a copy, so later changes to the action's settings do not reach a body already
    // built.
    ServiceControlJob job{settings(), std::string(qualifier()), clearVars(), createVars()};
    return [job = std::move(job)](WorkerContext& context) { runServiceControl(job, context); };
}

} // namespace ravelin
