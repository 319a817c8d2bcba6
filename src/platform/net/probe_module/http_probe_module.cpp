// libtinyphone-probe.so: the connectivity probe's HTTP request, the one user of cpp-httplib.
#include "platform/net/http_probe.h"
#include "platform/net/probe_module/httplib_abi.h"

namespace {

void SetTimeouts(httplib::Client& client, double seconds) {
  auto sec = static_cast<time_t>(seconds);
  auto usec = static_cast<time_t>((seconds - static_cast<double>(sec)) * 1e6);
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) TpProbeAnswer tinyphone_http_probe(
    const char* host, int port, const char* target, double limitSeconds, TpAdoptSocket adopt,
    void* context) {
  httplib::Client client(host, port);
  SetTimeouts(client, limitSeconds);
  client.set_keep_alive(false);
  client.set_follow_location(false);  // a portal's redirect is the answer we look for
  client.set_socket_options([adopt, context](socket_t sock) { adopt(context, sock); });
  // The status line decides; the body is never read, so a portal's page (or a hostile endless
  // one) costs nothing.
  int status = 0;
  auto result = client.Get(
      target,
      [&status](const httplib::Response& answer) {
        status = answer.status;
        return false;
      },
      [](const char*, size_t) { return false; });
  // An answer without a body (the 204 itself) never reaches the handler.
  if (status == 0 && result) status = result->status;
  return {status, result.error() == httplib::Error::ConnectionTimeout ? 1 : 0};
}
