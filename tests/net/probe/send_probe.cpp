// Sends the same request a number of times through the libcurl client and prints one line
// per answer: the status, a space and the error text. The client tests run it with stand-in
// libcurl files on LD_LIBRARY_PATH.
#include <cstdio>
#include <cstdlib>

#include "net/http_client.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: send_probe <url> <count>\n");
        return 2;
    }
    const auto client = chess::net::makeHttpClient();
    chess::net::HttpRequest request;
    request.url = argv[1];
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) {
        const chess::net::HttpResponse response = client->send(request);
        std::printf("%d %s\n", response.status, response.error.c_str());
    }
    return 0;
}
