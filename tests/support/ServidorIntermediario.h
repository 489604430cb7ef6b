#pragma once
// A loopback server in front of another one (the web server application):
// every POST meets a filter first, which may answer it itself with a failure
// status, after holding it back as long as it likes; the others are passed
// on as they came and their answers sent back as they were.
#include <httplib.h>

#include <functional>
#include <string>
#include <utility>

#include "ServidorFixo.h"

namespace quodrel::teste {

class ServidorIntermediario {
public:
    // The status to answer a request with instead of passing it on; 0 passes it on.
    using Filtro = std::function<int(const httplib::Request&)>;

    ServidorIntermediario(int portaDestino, Filtro filtro)
        : servidor_([portaDestino, filtro = std::move(filtro)](const httplib::Request& req, httplib::Response& res) {
              if (const int status = filtro(req)) {
                  res.status = status;
                  return;
              }
              httplib::Client destino("127.0.0.1", portaDestino);
              destino.set_read_timeout(300, 0);
              const auto r = destino.Post(req.path, req.body, "application/x-www-form-urlencoded");
              if (!r) {
                  res.status = 504;
                  return;
              }
              res.status = r->status;
              res.set_content(r->body, "text/html");
          }) {}

    std::string Url() const { return servidor_.Url(); }

private:
    ServidorFixo servidor_;
};

}  // namespace quodrel::teste
