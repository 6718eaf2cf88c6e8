// One HTTP POST of form fields over libcurl, for the desktop's Graph client. Runs on the
// caller's thread and blocks until the answer, a timeout or a cancel.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravelle::net {

/// Form fields, url-encoded in this order.
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// What came back: the HTTP status and body, or a transport failure with a short reason.
struct HttpAnswer {
  bool reached = false;  ///< false when no HTTP answer arrived (no route, timeout, cancel)
  long status = 0;
  std::string body;
  std::string failure;  ///< curl's short reason when not reached; names no address or field
};

/// How one request may go.
struct HttpLimits {
  std::chrono::milliseconds timeout{30'000};
  /// Plain http is refused unless the address is on the loopback interface and this is set.
  bool allow_loopback_http = false;
};

/// Whether `url` may be used under `limits`: https anywhere, plain http only on loopback.
[[nodiscard]] bool url_allowed(std::string_view url, const HttpLimits& limits);

/// POSTs `fields` as application/x-www-form-urlencoded to `url`. `cancel` aborts the transfer
/// once it turns true. Redirects are not followed; the peer's certificate is checked.
[[nodiscard]] HttpAnswer http_post(const std::string& url, const FormFields& fields,
                                   const HttpLimits& limits, const std::atomic<bool>& cancel);

}  // namespace dravelle::net
