// Any bytes given as a job must load or fail cleanly. A job that loads must save to text that
// loads again, and saving must settle: the first rounds may drop what the file cannot carry (a
// monthly day list of only zeros reads back as day 1), after that the text must stay the same.

#include "core/job_file.h"
#include "core/taskpool.h"
#include "objects/kind_registry.h"
#include "xml/xml_document.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kSettlingRounds = 4;

bool load(ravelin::TASKPOOL& job, std::string_view text) {
    ravelin::XmlCtlDocument doc;
    if (!doc.ParseText(text).ok() || !doc.Root().NameIs("TASKPOOL")) {
        return false;
    }
    ravelin::readJobElement(job, doc.Root());
    return true;
}

// The text the job settles on after a few rounds of saving and loading; aborts when a saved job
// does not load or the text keeps changing.
std::string settledText(const ravelin::TASKPOOL& job) {
    std::string text = ravelin::jobText(job, false);
    for (int round = 0; round < kSettlingRounds; ++round) {
        ravelin::TASKPOOL again(ravelin::standardKinds());
        if (!load(again, text)) {
            std::abort();
        }
        std::string next = ravelin::jobText(again, false);
        if (next == text) {
            return text;
        }
        text = std::move(next);
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ravelin::TASKPOOL job(ravelin::standardKinds());
    if (!load(job, input)) {
        return 0;
    }
    const std::string saved = settledText(job);
    ravelin::TASKPOOL pasted(ravelin::standardKinds());
    ravelin::pasteJobText(pasted, saved);
    ravelin::pasteJobText(pasted, saved);
    return 0;
}
