// The reference of the HTTP benchmark: COUNT GETs of one address through one libcurl handle,
// kept between requests so that the connection is reused, the body read and dropped.
//   http_get_loop URL COUNT
// Exits 1 at the first request that fails or answers other than 200.

#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>

namespace {

std::size_t dropBody(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: http_get_loop URL COUNT\n");
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, argv[1]);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &dropBody);
    int failed = 0;
    for (long request = 0; request < count && failed == 0; ++request) {
        long status = 0;
        if (curl_easy_perform(handle) != CURLE_OK ||
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
            status != 200) {
            std::fprintf(stderr, "request %ld failed (status %ld)\n", request + 1, status);
            failed = 1;
        }
    }
    curl_easy_cleanup(handle);
    curl_global_cleanup();
    return failed;
}
