// The endpoint used when the settings name none.
#include "api/default_endpoint.h"

namespace cirrun::api {

std::string DefaultEndpoint(std::string_view region) {
  std::string endpoint = "http://vxo.";
  endpoint += region;
  endpoint += '.';
  endpoint += CIRRUN_API_DOMAIN;
  return endpoint;
}

}  // namespace cirrun::api
