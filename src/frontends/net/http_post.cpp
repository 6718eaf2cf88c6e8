/*
 * Sends one form through libcurl on a handle made for that call and dropped after it. http_post()
 * checks the address, encodes the fields and hands libcurl two callbacks: one gathers the answer
 * up to a size limit, the other watches the cancel flag. A transfer that breaks off leaves reached
 * false and gives a reason; once one completes, its HTTP status is passed on unjudged.
 */
#include "frontends/net/http_post.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace dravelle::net {
namespace {

constexpr std::size_t kMaxBody = std::size_t{256} * 1024;  // a Graph answer is a few hundred bytes

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string body;
  bool too_long = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // Taking fewer bytes than offered makes libcurl fail the transfer. The limit is 262144 bytes:
  // with 262000 held, a chunk of 144 still fits and one of 145 does not.
  if (sink->body.size() + bytes > kMaxBody) {
    sink->too_long = true;
    return 0;  // aborts the transfer
  }
  sink->body.append(data, bytes);
  return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load() ? 1 : 0;
}

// The fields {"a", "x y"} and {"b", "1&2"} become a=x%20y&b=1%262.
std::string encode(CURL* curl, const FormFields& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    if (!out.empty()) out += '&';
    const auto escape = [curl](const std::string& text) {
      std::unique_ptr<char, decltype(&curl_free)> escaped(
          curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size())), &curl_free);
      return escaped ? std::string(escaped.get()) : std::string();
    };
    out += escape(key);
    out += '=';
    out += escape(value);
  }
  return out;
}

bool is_loopback_http(std::string_view url) {
  for (const std::string_view host : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                      "http://localhost/", "http://[::1]:", "http://[::1]/"}) {
    if (url.starts_with(host)) return true;
  }
  return false;
}

}  // namespace

bool url_allowed(std::string_view url, const HttpLimits& limits) {
  if (url.starts_with("https://")) return url.size() > 8;
  return limits.allow_loopback_http && is_loopback_http(url);
}

HttpAnswer http_post(const std::string& url, const FormFields& fields, const HttpLimits& limits,
                     const std::atomic<bool>& cancel) {
  HttpAnswer answer;
  if (!url_allowed(url, limits)) {
    answer.failure = "address refused";
    return answer;
  }
  global_init();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    answer.failure = "no transfer handle";
    return answer;
  }
  CURL* handle = curl.get();
  std::string body = encode(handle, fields);
  Sink sink;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR,
                   limits.allow_loopback_http ? "https,http" : "https");
  // A 302 is returned as the answer, so the form with its token is not sent on to another address.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // a worker thread must not take signals
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  // libcurl keeps this pointer and does not copy the body, so body must stay unchanged until the
  // transfer ends.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &write_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  // Without this libcurl does not call the progress function, and a cancel would go unnoticed.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));

  const CURLcode code = curl_easy_perform(handle);
  // The body carries a token; leave no copy of it behind in freed memory.
  std::fill(body.begin(), body.end(), '\0');
  if (code != CURLE_OK) {
    answer.failure = sink.too_long ? "answer too long" : curl_easy_strerror(code);
    return answer;
  }
  answer.reached = true;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = std::move(sink.body);
  return answer;
}

}  // namespace dravelle::net
