#pragma once

#include <cstddef>
#include <string>

namespace ravelin::bench {

// A document of file-pair records, like the folder lists of copy jobs, of about the given size.
std::string recordDocument(std::size_t bytes);

// A job of objects with plugs and own settings and links between them, like the ones people draw.
std::string typicalJob(int objects, int links);

} // namespace ravelin::bench
