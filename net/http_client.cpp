#include "net/http_client.h"

namespace chess::net {

HttpResponse HttpClient::send(const HttpRequest&) {
    HttpResponse response;
    response.error = "this client sends no API requests";
    return response;
}

}  // namespace chess::net
