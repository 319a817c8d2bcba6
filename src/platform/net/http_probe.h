// The connectivity probe's one HTTP request, in a module of its own (libtinyphone-probe.so):
// cpp-httplib, with the TLS and compression libraries it brings, is loaded with the first check
// rather than bound before the first frame. The module has a C entry point, found by name.
#pragma once

#include <string>

extern "C" {

struct TpProbeAnswer {
  int status;              // the answer's status code, 0 when none came
  int connectionTimedOut;  // the connection itself timed out (a read that did reads as failed)
};

// Called with the request's socket as soon as it exists, so that it can be shut down from
// another thread.
using TpAdoptSocket = void (*)(void* context, int socket);

// GET http://host:port/target without following redirects or reading the body, each step
// within `limitSeconds`.
using TpHttpProbe = TpProbeAnswer (*)(const char* host, int port, const char* target,
                                      double limitSeconds, TpAdoptSocket adopt, void* context);
}

namespace net {

// The module's entry point, loaded once for the process (beside the binary in a build folder,
// PREFIX/LIBDIR/tinyphone when installed); null with the reason in `error` when it is missing.
TpHttpProbe LoadHttpProbe(std::string* error);

}  // namespace net
