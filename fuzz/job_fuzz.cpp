// Any bytes given as a job must load or fail cleanly; a job that loads must save to text that
// loads again into the same job.

#include "core/job_file.h"
#include "core/taskpool.h"
#include "objects/kind_registry.h"
#include "xml/xml_document.h"

#include <cstdlib>
#include <string_view>

namespace {

bool load(ravelin::TASKPOOL& job, std::string_view text) {
    ravelin::XmlCtlDocument doc;
    return doc.ParseText(text).ok() && doc.Root().NameIs("TASKPOOL") &&
           ravelin::readJobElement(job, doc.Root()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ravelin::TASKPOOL job(ravelin::standardKinds());
    if (!load(job, input)) {
        return 0;
    }
    const std::string saved = ravelin::jobText(job, false);
    ravelin::TASKPOOL again(ravelin::standardKinds());
    if (!load(again, saved) || ravelin::jobText(again, false) != saved) {
        std::abort();
    }
    ravelin::TASKPOOL pasted(ravelin::standardKinds());
    ravelin::pasteJobText(pasted, saved);
    ravelin::pasteJobText(pasted, saved);
    return 0;
}
