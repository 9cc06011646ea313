/*
 * Builds the request for an encoded form post, and gives the base client's answer to API requests:
 * an error with status 0, sent without using the network.
 */
#include "net/http_client.h"

namespace chess::net {

HttpRequest formRequest(const std::string& url, const std::string& formBody) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = formBody;
    request.contentType = "application/x-www-form-urlencoded";
    return request;
}

HttpResponse HttpClient::send(const HttpRequest&) {
    HttpResponse response;
    response.error = "this client sends no API requests";
    return response;
}

}  // namespace chess::net
